/*
 * Turns the ways of asking for a pattern into calls of the loader. The open dialog and the
 * thumbnails hand their OpenChoice to ActOnOpenChoice, which replaces the work, overlays, runs a
 * macro or opens the dialog again. Recent files are read through their entry in RecentFiles, whose
 * last entry is the most recent one, so that the stored format goes along. Whether a file is
 * loaded or overlaid depends on ScanCount() as well as on the placement asked for. Replacing is
 * confirmed before the reading starts, here or by the caller, because the readers themselves do
 * not ask.
 */
#include "engine/workspace/files/opencommands.h"

#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/services/files/datacolumns.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/work/workstate.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/workset.h"
#include "engine/workspace/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <algorithm>

namespace kelo {
namespace {

/// The index in RecentFiles; -1 when the file is not there.
int RecentIndexOf(const QString& path)
{
    const auto found = std::ranges::find_if(RecentFiles, [&](const auto& file) { return SamePath(file.Path(), path); });
    return found == RecentFiles.end() ? -1 : int(found - RecentFiles.begin());
}

void ReadChosenFiles(const OpenChoice& choice, Placement placement)
{
    // One file picked from the recent files is read through its entry, which supplies the stored
    // format. Several files, or a file that has no entry, take the general way.
    const int recent = choice.FromRecentFiles && choice.Files.size() == 1 ? RecentIndexOf(choice.Files[0].Path) : -1;
    if (recent >= 0)
        ReadMRUFile(recent, placement);
    else
        ReadXRDFile(choice.Files, placement);
}

/// Where the current pattern stands in the list. One from another folder counts as the first; -1 when it is missing.
int PlaceOfCurrentPattern(const PatternSources& files)
{
    const auto found =
        std::ranges::find_if(files, [](const PatternSource& file) { return SamePath(file.Path, CurrentScan.Path()); });
    if (found != files.end())
        return int(found - files.begin());
    return SamePath(CurrentScan.Folder, PatternDataFolder()) ? -1 : 0;
}

// Clears the name as well as the file: LoadLastWork goes by LastPattern, and would ask for the
// deleted file again if the name stayed.
void ForgetLastWork()
{
    LastPattern.clear();
    KillFile(ProgFileName("all"));
}

// The preferences count only when no saved work is named. Saved work that cannot be read is
// forgotten, and this start then loads nothing in its place; the next one follows the preferences.
void LoadLastWork()
{
    if (!LastPattern.isEmpty()) {
        if (!ReadSaveFile(LastPattern))
            ForgetLastWork();
    } else if (Prefs.AutoLoadMode == AutoLoad::MostRecentFile) {
        LoadLatestFile();
    } else if (Prefs.AutoLoadMode == AutoLoad::LastFile && !RecentFiles.empty()) {
        ReadMRUFile(RecentFiles.Count() - 1);
    }
}

} // namespace

void ReadPatterns(OpenView view)
{
    ActOnOpenChoice(Command::ChoosePatterns(view));
}

void ReadFromThumbnails()
{
    ActOnOpenChoice(Command::ChooseThumbnails());
}

// ShowOpenDialog comes back here by way of ReadPatterns, with the new choice that the user makes
// there.
void ActOnOpenChoice(const OpenChoice& choice)
{
    switch (choice.What) {
    case OpenAction::None:
        return;
    case OpenAction::Load:
        // A structure chosen alone opens in the structure window, and leaves the work as it is.
        if (choice.Files.size() == 1 && IsStructureCif(choice.Files[0].Path)) {
            ReadDropFile(choice.Files[0].Path, Placement::Replace, UnknownFiles::Ignore);
            return;
        }
        // Asked once for the whole choice, before the first file is read. Overlaying adds to the
        // work, so that case does not ask.
        if (ConfirmErase())
            ReadChosenFiles(choice, Placement::Replace);
        return;
    case OpenAction::Overlay:
        return ReadChosenFiles(choice, Placement::Overlay);
    case OpenAction::RunMacro:
        return Command::RunMacroOnSelection(choice.Files);
    case OpenAction::ShowOpenDialog:
        return ReadPatterns();
    }
}

bool ReadXRDFile(const PatternSources& files, Placement placement)
{
    // Where the user has named the format, another one is not taken unasked.
    const OtherFormats others = PatternDataFormat() == PatternFormat::All ? OtherFormats::Try : OtherFormats::AskFirst;
    bool anyRead = false;
    for (const PatternSource& file : files) {
        // The first file read takes the place of the work, unless there are scans to overlay it
        // on; the later ones are overlaid. Of A, B and C with Placement::Replace and A unreadable,
        // B is loaded and C overlaid.
        const bool overlaid = anyRead || (placement == Placement::Overlay && ScanCount() > 0);
        // A file that fails before anything is loaded is passed over, and one that fails as an
        // overlay ends the reading. When overlaying on loaded scans, even the first failure
        // therefore ends it, and the result is false.
        if (overlaid ? OverlayFile(file) : LoadPatternFile(file, others))
            anyRead = true;
        else if (overlaid)
            break;
    }
    return anyRead;
}

void RecallFile()
{
    if (const std::optional<PatternSource> file = PromptPatternFile())
        LoadPatternFile(*file);
}

bool ReadMRUFile(int index, Placement placement)
{
    const PatternSource file{RecentFiles[index].Path(), RecentFiles[index].FormatCode};
    // Settled before the reading: afterwards ScanCount() would also be above 0 for a file that was
    // loaded as the first scan, and then there need be no last overlay to take the format from.
    const bool overlaid = placement == Placement::Overlay && ScanCount() > 0;
    // Comes before the reading, so the folder is visited even when the file then fails.
    VisitFolderOf(file);
    if (!PlacePatternFile(file, placement))
        return false;
    if (overlaid) // The next reading starts with the format that this one found.
        RecentFiles[index].FormatCode = OverlaidScans.back().FormatCode;
    return true;
}

void ChooseRecentFile(int index, Qt::KeyboardModifiers modifiers)
{
    // The keys count only while a pattern is loaded, since without one there is nothing to keep or
    // to overlay. Shift is tested first and wins when Ctrl is held as well.
    if (ScanCount() > 0 && modifiers.testFlag(Qt::ShiftModifier))
        StartNewCopy(RecentFiles[index].Path());
    else if (ScanCount() > 0 && modifiers.testFlag(Qt::ControlModifier))
        ReadMRUFile(index, Placement::Overlay);
    else if (ConfirmErase())
        ReadMRUFile(index);
    Notify(Changed::Files); // The box shows the most recent file again.
}

// Goes the way of a choice without keys, so the user is asked before the work is replaced. Without
// recent files it does nothing.
void ReloadFile()
{
    if (!RecentFiles.empty())
        ChooseRecentFile(RecentFiles.Count() - 1);
}

void ChangeRecentShown(int delta)
{
    // The limits are 1 and MaxRecentFiles. With 1 shown and a delta of -1 the clamp gives 1 again,
    // so the call beeps and notifies nobody.
    const int shown = std::clamp(OpenOptions.RecentShown + delta, 1, MaxRecentFiles);
    if (shown == OpenOptions.RecentShown)
        return Beep();
    OpenOptions.RecentShown = shown;
    ShowStatus(Status::Plain, GetResText(Str::MoreOrFewerRecent) + " = " + NumText(shown));
    Notify(Changed::Files);
}

void BrowseRecentFiles()
{
    RecentFiles.Count() > 1 ? ReadPatterns(OpenView::RecentFiles) : Beep();
}

bool LoadLatestFile(Placement placement)
{
    if (const std::optional<PatternSource> file = FindLatestFile())
        return PlacePatternFile(*file, placement);
    // An unattended run gets the message but no dialog, which would wait for an answer that nobody
    // gives.
    const bool attended = IsInteractive() && !IsBatchMode();
    ShowMsg(Str::NoFileInDataFolder);
    if (attended)
        ReadPatterns();
    return false;
}

void StepPatternFile(FileStep step)
{
    if (ScanCount() == 0)
        return ReadPatterns();
    // The patterns that the command lists come first; the data folder is read only when that list
    // is empty.
    PatternSources files = Command::ListedPatterns();
    if (files.empty())
        files = DataFolderPatterns();
    if (files.empty())
        return MsgNote(Str::NoFileInDataFolder);
    const int current = PlaceOfCurrentPattern(files);
    if (current < 0)
        return ReadPatterns();

    // The step is added as -1 or 1, and files that cannot be read are passed over. From index 3 of
    // 6 going forward, index 4 is tried and, if it fails, index 5, which is shown as position 6 of
    // 6. Past either end the loop stops without wrapping round, and the status line says so.
    for (int next = current + int(step); next >= 0 && next < CountOf(files); next += int(step)) {
        if (LoadPatternFile(files[std::size_t(next)])) {
            ShowFilePosition(next + 1, CountOf(files));
            return;
        }
    }
    ShowStatus(Status::Logged, step == FileStep::Next ? Str::LastFileOnList : Str::FirstFileOnList);
}

void PastePattern(Placement placement)
{
    if (placement == Placement::Replace && !ConfirmErase())
        return;
    // The clipboard's data arrive as the path of a file, which is then placed like any other
    // pattern file, with its format given. Without a path nothing changes.
    if (const std::optional<QString> path = PastePatternData())
        PlacePatternFile({*path, PatternFormat::QlvAscii}, placement);
}

void AutoLoadFile()
{
    // Files on the command line keep LoadLastWork from running, so the saved work and its name are
    // left as they are.
    if (!Arguments.Files.isEmpty()) {
        ReadDropFiles(Arguments.Files);
    } else if (ErrorOf(LoadLastWork)) { // The next start must not fail in the same way.
        ForgetLastWork();
        // Forgetting the work alone would not do: with LastPattern empty the next start turns to
        // this preference, which may be what failed.
        Prefs.AutoLoadMode = AutoLoad::None;
    }
}

} // namespace kelo
