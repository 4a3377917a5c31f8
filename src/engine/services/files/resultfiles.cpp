/*
 * Reads and writes the files that each keep one kind of result: peaks, fitted profiles, d-I lists,
 * hits and notes. A reader first decodes the whole file into a local value through Decoded, then
 * checks it against the current scan where that matters, and only then replaces the shared lists
 * and notifies the listeners. That order is what leaves everything as it was when a file is
 * refused. Most writers encode the shared lists or the lines they are given inside WriteOutput.
 * PeakDList turns the peak list into a d-I list, which WritePeakDList saves in either of two
 * layouts.
 */
#include "engine/services/files/resultfiles.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/calibration.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/strings.h"
#include "engine/services/formats/dlistfile.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/peakfile.h"
#include "engine/services/view/viewrange.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <algorithm>
#include <functional>

namespace kelo {
namespace {

/// What `decode` makes of the file at a path; nothing when it is missing or damaged.
template <class Decoder>
auto Decoded(const char* tag, const QString& name, Decoder decode)
{
    // The decltype only names the type that `decode` returns; nothing is called here. The value is
    // assigned once `decode` has returned, so a decoder that throws halfway leaves it empty.
    std::optional<decltype(decode(name))> content;
    ReadInput(tag, InOutputFolder(name), [&](const QString& path) { content = decode(path); });
    return content;
}

template <class File>
File DecodeFile(const QString& path)
{
    return Decode<File>(ReadBytes(path));
}

/// The file's point numbers are those of the pattern that was fitted, which may have had another step.
void PlaceOnCurrentScan(FitSetupRec& setup)
{
    // The points are found anew from the angles and numbered from 1. An edge that lies up to half
    // a step outside, which LiesInCurrentScan allows, is clamped to the end point. The scan must
    // have at least one point, since std::clamp needs a lower bound that is not above the upper
    // one.
    setup.FirstPoint = std::clamp(CurrentScan.PointAt(setup.RangeFrom) + 1, 1, CurrentScan.NumPoints());
    setup.LastPoint = std::clamp(CurrentScan.PointAt(setup.RangeTo) + 1, 1, CurrentScan.NumPoints());
    // Reset in every case, even when the file was saved from this very scan.
    setup.RValue = 0;
}

bool LiesInCurrentScan(const FitSetupRec& setup)
{
    // Half a step absorbs rounding of the end angles: with a step of 0.02, a scan from 10.00 takes
    // a range that starts at 9.99.
    const float slack = CurrentScan.StepSize / 2;
    return ScanCount() > 0 && setup.RangeFrom >= CurrentScan.StartAngle - slack &&
           setup.RangeTo <= CurrentScan.EndAngle + slack;
}

/// The peaks at their shown angles, with the strongest at `fullScale`, by falling d. A peak of an overlaid scan of
/// another wavelength has the d-spacing that it was measured at, and the angle of that d at the wavelength in use.
std::vector<LineRec> LinesOfPeaks(int fullScale, PeakScans scans)
{
    // Scans are told apart by address, so ScanOfPeak has to give a reference to the scan itself.
    const auto taken = [scans](const PeakRec& peak) {
        return scans == PeakScans::All || &ScanOfPeak(peak) == &CurrentScan;
    };
    std::vector<LineRec> lines;
    // Starting at 1 keeps the division below from ever being by zero. It also means that areas
    // below 1 are not stretched to full scale: a lone peak of area 0.5 gets 5000 of 10000.
    float strongest = 1;
    for (const PeakRec& peak : PeakList)
        strongest = taken(peak) ? std::max(strongest, PeakAreaOf(peak)) : strongest;
    for (const PeakRec& peak : PeakList) {
        const float d = PeakDSpacing(peak);
        if (d <= 0 || !taken(peak))
            continue;
        // A peak of the current scan takes its own angle plus the zero shift. For the others the
        // angle follows from Bragg's law, sin(theta) = lambda / 2d: at 1.54056 Å a d of 3.0 gives
        // 0.25676, or about 29.76 degrees two-theta.
        const float angle = &ScanOfPeak(peak) == &CurrentScan ? PeakTwoTheta(peak) + PlotState.ZeroShift
                                                              : SinToTwoTheta(HalfLambda() / d);
        // The area is scaled in double precision: 250 beside a strongest of 1000 becomes 2500 at a
        // full scale of 10000.
        lines.push_back(
            {d, angle, ClampToInt(double(PeakAreaOf(peak)) * fullScale / strongest, 0), peak.H, peak.K, peak.L});
    }
    // Being stable, the sort leaves lines of equal d in the order of the peak list.
    std::ranges::stable_sort(lines, std::greater(), &LineRec::D);
    return lines;
}

bool PeaksWithinCurrentScan(const NumberedList<PeakRec>& peaks, const NumberedList<PaintRec>& paints)
{
    // Without a scan there is nothing to compare with, so every file passes.
    if (ScanCount() == 0)
        return true;
    const float slack = CurrentScan.StepSize / 2;
    const auto within = [&](float angle) {
        return angle >= CurrentScan.StartAngle - slack && angle <= CurrentScan.EndAngle + slack;
    };
    // Set once something of the scan's own is found outside. A file with no peaks or areas, or
    // with peaks of overlaid scans only, never sets it and so passes.
    bool beyond = false;
    for (const PeakRec& peak : peaks) {
        if (peak.Tag != 0) // of an overlaid scan
            continue;
        // One peak inside is enough; the others may lie beyond the scan.
        if (within(peak.TwoTheta))
            return true;
        beyond = true;
    }
    for (const PaintRec& paint : paints) {
        if (within(paint.LeftAngle) || within(paint.RightAngle))
            return true;
        beyond = true;
    }
    return !beyond;
}

} // namespace

bool PeaksFitCurrentScan(const QString& name, const NumberedList<PeakRec>& peaks, const NumberedList<PaintRec>& paints)
{
    // The message is shown here, so a caller that gets false need not show its own.
    if (PeaksWithinCurrentScan(peaks, paints))
        return true;
    ShowMsg(ResTextSub(Str::NoPeaksInPatternRange, FilePart(name)), Msg::Exclamation);
    return false;
}

bool ReadPeakFile(const QString& name)
{
    const auto file = Decoded("pks", name, DecodeFile<PeakFile>);
    if (!file)
        return false;
    // The last test before shared state is touched; any further check belongs above the
    // assignments.
    if (!PeaksFitCurrentScan(name, file->Peaks, file->Paints))
        return false;
    PeakHeader = file->Header;
    PeakHeader.PeakPick = 0;
    PeakList = file->Peaks;
    // SavePeakFile stores PeakListKeptFrom here, so peaks that were kept from another pattern do
    // not become the current one's by being saved and read again.
    MarkPeaksFoundOn(file->KeptFrom);
    PaintList = file->Paints;
    CalibSet.MatchCount = 0; // the matches refer to the old peaks by number
    Refl.Clear();
    // Sent after all the lists are replaced, so that no listener sees new peaks beside old areas
    // or matches.
    Notify(Changed::Peaks | Changed::Areas | Changed::Calibration | Changed::Settings);
    return true;
}

bool SavePeakFile(const QString& path)
{
    return WriteOutput(path, [&] {
        SaveBytes(path, Encode(PeakFile{PeakHeader, PeakList, PaintList, PeakListKeptFrom}));
    });
}

bool ReadProfileFile(const QString& name)
{
    auto file = Decoded("pft", name, DecodeFile<FitFile>);
    if (!file)
        return false;
    // Must come before PlaceOnCurrentScan, whose clamping would squeeze a range from elsewhere
    // onto the ends of this scan.
    if (file->Profiles.Empty() || !LiesInCurrentScan(file->Setup)) {
        ShowMsg(ResTextSub(Str::NoProfilesInRange, FilePart(name)), Msg::Exclamation);
        return false;
    }
    PlaceOnCurrentScan(file->Setup);
    FitSetup = file->Setup;
    FitProfile = file->Profiles;
    // What the profiles before brought of their fit, such as a halt short of its minimum, is none of these.
    CurrentScan.ScanFits.ForgetDoubt();
    SetPlotRange(FitSetup.RangeFrom, FitSetup.RangeTo, 0, 0);
    Command::PublishFits();
    Notify(Changed::Fits | Changed::Settings);
    return true;
}

bool SaveProfileFile(const QString& path)
{
    return WriteOutput(path, [&] { SaveBytes(path, Encode(FitFile{FitSetup, FitProfile})); });
}

std::optional<OverlayRec> ReadDIFile(const QString& name)
{
    return Decoded("dsp", name, [](const QString& path) {
        DListLeftOut leftOut;
        OverlayRec list = DecodeDList(ReadLines(path), leftOut);
        // The decoder is given only the lines of text, so the file's name and folder are filled in
        // here.
        list.FileName = FilePart(path);
        list.Folder = FolderPart(path);
        QStringList left;
        if (leftOut.UnreadIntensities > 0)
            left << ResTextSub(Str::DListIntensitiesUnread, list.FileName, NumText(leftOut.UnreadIntensities));
        // The total is the limit plus what lay beyond it: 7 lines too many are reported as the
        // limit plus 7.
        if (leftOut.Beyond > 0)
            left << ResTextSub(Str::DListLinesBeyond, list.FileName, NumText(MaxCardLines + leftOut.Beyond),
                               NumText(MaxCardLines));
        // A message would end a macro that reads the list, as a card list's step or a standard's does.
        if (!left.isEmpty())
            IsInteractive() ? ShowMsg(left.join(u'\n'), Msg::Information) : HeldNote(left.join(u'\n'));
        // Lines left out are only reported; the rest of the list is still returned.
        return list;
    });
}

bool WriteDListFile(const QString& path, const OverlayRec& list, std::span<const LineRec> lines)
{
    return WriteOutput(
        path, [&] { SaveLines(path, EncodeDList(list, lines)); }, "sds");
}

bool WriteAidFile(const QString& path, const QString& title, std::span<const LineRec> lines)
{
    // The top of the intensity scale comes from the peak header, not from the ScaleBase of the
    // list the lines were taken from.
    return WriteOutput(path, [&] { SaveLines(path, EncodeAidList(title, lines, PeakHeader.Scale999 ? 999 : 100)); });
}

std::optional<OverlayRec> PeakDList(PeakScans scans)
{
    OverlayRec list;
    // Peaks kept from another pattern make that pattern's list, which the current one's title would give as its own.
    list.Name = PeakListKeptFrom.isEmpty() ? PatternTitle() : FilePart(PeakListKeptFrom);
    list.ScaleBase = 10000;
    // Needs ScaleBase set first, as the strongest line is scaled to it.
    list.Lines = LinesOfPeaks(list.ScaleBase, scans);
    // Indices of 0 0 0 count as none; a single line with others marks the whole list as indexed.
    list.HasHKL = std::ranges::any_of(list.Lines, [](const LineRec& line) { return line.Hkl() != Miller{}; });
    // Tested on the lines and not on PeakList, since peaks without a positive d or of scans not
    // asked for have dropped out.
    if (list.Lines.empty()) {
        ShowMsg(Str::NoPeaksInRange, Msg::Exclamation);
        return std::nullopt;
    }
    return list;
}

bool WritePeakDList(const QString& path, DListLayout layout)
{
    const std::optional<OverlayRec> list = PeakDList();
    if (list && layout == DListLayout::Duzo)
        return WriteAidFile(path, list->Name, list->Lines);
    return list && WriteDListFile(path, *list, list->Lines);
}

std::optional<NumberedList<CardEntry>> ReadHitFile(const QString& name)
{
    return Decoded("hit", name, [](const QString& path) { return DecodeHitFile(ReadBytes(path)); });
}

namespace {

// A reference to the shared list itself, not a copy of it.
const NumberedList<CardEntry>& ListOf(HitBlock block)
{
    return block == HitBlock::Hits ? SMHits : PhaseIdList;
}

bool WriteHitFile(const QString& path, HitBlock block, const NumberedList<CardEntry>& cards)
{
    return WriteOutput(path, [&] { SaveBytes(path, EncodeHitBlock(block, cards)); });
}

} // namespace

bool SaveHitFile(const QString& path, HitBlock block)
{
    return WriteHitFile(path, block, ListOf(block));
}

bool FileOwnHits(const QString& path, HitBlock block)
{
    const NumberedList<CardEntry> own = OwnEntries(ListOf(block));
    // The test for emptiness comes first, so a list without own entries does not overwrite a hit
    // file with an empty one. False therefore means either nothing to write or a failed write.
    return !own.Empty() && WriteHitFile(path, block, own);
}

bool WriteNotes(const QString& path, const PatternNotesRec& notes)
{
    const bool shipped = path.startsWith(ShippedFolder());
    // Only the file name is kept, so notes of the same name from different shipped folders share
    // one file in the work folder.
    const QString target = shipped ? WorkFolder + FilePart(path) : path;
    return Guarded("not", [&] {
        if (shipped)
            MakeFolder(WorkFolder);
        PatternNotesRec written = notes;
        // The tag and the order of the two texts are the file's layout; whatever reads it must
        // take them in the same order.
        SaveBytes(target, Codec().Tag("G4").Text16(written.Private).Text16(written.Printed).Bytes());
        // These follow the save, so one that throws leaves no log entry and no notice of a changed
        // file.
        WriteLog(ResTextSub(Str::UpdateNote, target));
        Notify(Changed::Files);
    });
}

} // namespace kelo
