/*
 * Keeps the print set-up and the page annotations in files. PresetBytes gathers the set-up from
 * the shared print data, and UsePreset spreads a decoded one over the same data again, each
 * converting page lengths between the unit in use and the stored one. The commands registered here
 * work with the program's own file or a given path, while AskSavePrintPreset lets the user name
 * one. Annotations also have a file format of their own.
 */
#include "engine/services/files/printfiles.h"

#include "engine/core/changes.h"
#include "engine/core/commands/printing.h"
#include "engine/core/commands/settings.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/settings/pagelengths.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/strings.h"
#include "engine/services/formats/printpresetfile.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

namespace kelo {
namespace {

constexpr float NarrowestLockedRange = 1; // degrees

/// A preset does not name its unit, and the unit in use is not kept from one run to the next.
constexpr PageUnit StoredUnit = PageUnit::Inch;

QByteArray PresetBytes(RangeLock lock)
{
    PrintPresetFile preset{int(lock), PlotState.View(), PrintLayout, PrintColors, PageAnnotations, VipZooms, PipZooms};
    // Converts the copy in the preset; PrintLayout itself stays in the unit the user works with.
    ConvertPageLengths(preset.Layout, Prefs.PageUnits, StoredUnit);
    return Encode(preset);
}

void UsePreset(const PrintPresetFile& preset)
{
    PrintLayout = preset.Layout;
    // The reverse of the conversion in PresetBytes. Without it a page in centimetres would get
    // lengths meant as inches.
    ConvertPageLengths(PrintLayout, StoredUnit, Prefs.PageUnits);
    PrintColors = preset.Colors;
    PageAnnotations = preset.Annotations;
    VipZooms = preset.Vips;
    PipZooms = preset.Pips;
    // Labels placed under the former set-up no longer count as placed.
    PrintPage.LabelsPlaced = false;
    // The view is stored in every preset, but taken over from a locked one alone, and only if it
    // is wider than 1 degree: a locked view 0.5 wide leaves the plot where it is.
    if (preset.Lock == int(RangeLock::Locked) && preset.View.ViewWidth() > NarrowestLockedRange) {
        PlotState.View() = preset.View;
        Notify(Changed::View);
    }
    Notify(Changed::PrintSetup);
}

const Registration registration{[] {
    Command::ReadPrintPreset.Handle([] { ReadPrintPreset(ProgFileName("prn"), PresetFault::Silent); });
    // The program's own set-up, which each run keeps at its end: a file that holds it already stays as it is.
    Command::SavePrintPreset.Handle(
        [] { Guarded("prn", [] { UpdateBytes(ProgFileName("prn"), PresetBytes(RangeLock::Free)); }); });
    Command::ReadPrintPresetFile.Handle([](const QString& path) { return ReadPrintPreset(path); });
}};

} // namespace

bool SavePrintPreset(const QString& path, RangeLock lock)
{
    return Guarded("prn", [&] { SaveBytes(path, PresetBytes(lock)); });
}

bool ReadPrintPreset(const QString& path, PresetFault fault)
{
    // Decoded into a local record first, so that a bad file leaves the present set-up whole.
    PrintPresetFile preset;
    if (ErrorOf([&] { preset = Decode<PrintPresetFile>(ReadBytes(path)); })) {
        // A file that is there but gave an error is called obsolete, whatever the error was.
        if (fault == PresetFault::Reported)
            ShowMsg(FileExists(path) ? Str::PrintPresetObsolete : Str::PrintPresetMissing);
        return false;
    }
    UsePreset(preset);
    return true;
}

bool AskSavePrintPreset(const QString& proposal)
{
    const auto path = InputFileName(Str::EnterNameToSave, proposal, "prn");
    if (!path)
        return false;
    // The program's own set-up is always stored free, and the question is not even asked for it;
    // its range would otherwise move the plot when it is read.
    const bool locked = *path != ProgFileName("prn") && AskYesNo(Str::LockPlotRange) == Answer::Yes;
    if (!SavePrintPreset(*path, locked ? RangeLock::Locked : RangeLock::Free))
        return false;
    // Sent here and not in SavePrintPreset, so a direct caller of that function has to tell the
    // lists of presets itself.
    Notify(Changed::Presets);
    return true;
}

bool SaveAnnotationFile(const QString& path)
{
    return WriteOutput(path, [&] { SaveBytes(path, Encode(AnnotationFile{PageAnnotations})); });
}

bool ReadAnnotationFile(const QString& path)
{
    // ReadInput would mention a missing file on the status line alone; here it gets a message box.
    if (!FileExists(path)) {
        ShowMsg(ResTextSub(Str::CantFind, FilePart(path)), Msg::Information);
        return false;
    }
    // The annotations are replaced only once the whole file is decoded, so those on the page
    // survive a bad one.
    if (!ReadInput("box", path,
                   [](const QString& found) { PageAnnotations = Decode<AnnotationFile>(ReadBytes(found)).Items; }))
        return false;
    Notify(Changed::PrintSetup);
    return true;
}

} // namespace kelo
