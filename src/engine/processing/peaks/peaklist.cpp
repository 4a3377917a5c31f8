#include "engine/processing/peaks/peaklist.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/processing.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/signal/kalpha2.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <iterator>
#include <ranges>

namespace kelo {

namespace {

constexpr float SamePeakDistance = 0.05F; // degrees
constexpr int MaxPeaksOfAllScans = 30000;

enum class KeepSearched : bool { No, Yes };

/// Empties the list; with `KeepSearched::Yes` the overlaid scans whose search found no peak are still known to have
/// none.
void EmptyPeakList(KeepSearched searched)
{
    PeakListKeptFrom.clear();
    PeakHeader.LineMatch = 0;
    PeakHeader.PeakPick = 0;
    if (searched == KeepSearched::No)
        PeakHeader.SearchedScans.reset();
    PeakHeader.ListSearch.reset();
    PeakList.Clear();
    UnloadPeakWindows(PeakChange::PeaksErased);
    ResetPeakViews();
    Notify(Changed::Peaks);
}

bool HasDoublet()
{
    return PlotState.AnodeIndex < UserAnode;
}

void DropKa2Peaks(std::vector<PeakRec>& peaks)
{
    peaks.resize(ScreenKa2(std::span(peaks), DoubletOf(CurrentAnode())));
}

std::vector<PeakRec> PeaksAtOverlayLines(float from, float to)
{
    std::vector<PeakRec> peaks;
    for (int i = 1; i <= OverlayCount(); ++i) {
        const OverlayRec& overlay = RefOverlay[i];
        if (i != OverlayIndex && !overlay.IsShown())
            continue;
        // The lines stand on the shown scale, the pattern's zero shift added; a fit starts at the pattern's own angle.
        for (const LineRec& line : BuildLineList(overlay, from, to))
            if (100.0 * line.Intensity > overlay.ScaleBase && CountOf(peaks) < MaxPeaks)
                peaks.push_back({.TwoTheta = line.TwoTheta - PlotState.ZeroShift, .Height = 1});
    }
    return peaks;
}

const Registration registration{
    [] { Command::PeakFind.Handle([] { PeakFind(); }).EnabledIf([] { return ScanCount() > 0; }); }};

} // namespace

void PeakFind(bool show)
{
    const QString parameters = CurrentPeakSearchLine();
    if (show)
        ShowBusy(Status::Plain, Str::LocatingPeaks);
    std::vector<PeakRec> found;
    Guarded("pks", [&] {
        const BusyCursor busy;
        found = PeakSearch(PeakHeader);
    });
    if (show)
        ShowStatus(Status::Logged, found.empty() ? ResTextSub(Str::NoPeaksFound, parameters) : QString());
    // The peaks of another pattern are no rivals of this one's: its search takes their place, whatever it finds.
    if (!PeakListKeptFrom.isEmpty())
        ClearPeakList();
    if (found.empty())
        return;
    SayIfPeakSearchStopped(found);
    SayIfAreasHeldAsHeights(found, CurrentScan.StepSize);

    MergePeaks(0, found);
    // The reports of these peaks name the settings that found them, whatever the user sets before the next search.
    PeakHeader.ListSearch = CurrentPeakSearch();
    if (show) {
        PlotState.ShowLayers.Peaks = true;
        PeakHeader.LineMatch = 0;
        AfterPeakChange();
    }
    WriteLog(Str::LocatingPeaks, PeakCountText(true) + ", " + parameters);
}

void SayIfPeakSearchStopped(const std::vector<PeakRec>& found)
{
    if (CountOf(found) >= MaxPeaks)
        ShowStatus(Status::Logged,
                   ResTextSub(Str::PeakSearchStopped, FormatNum(found.back().TwoTheta, 3), QString::number(MaxPeaks)));
}

void SayIfAreasHeldAsHeights(const std::vector<PeakRec>& found, float step)
{
    const auto held = [step](const PeakRec& peak) { return AreaHeldAsHeight(peak, step); };
    const auto first = std::ranges::find_if(found, held);
    if (first != found.end())
        PatternNote({ResTextSub(Str::AreasHeldAsHeights, QString::number(std::ranges::count_if(found, held)),
                                FormatNum(first->TwoTheta, 3))});
}

bool PeaksFlagged(bool onlyMixed)
{
    const auto untagged = std::ranges::count(PeakList, 0, &PeakRec::Tag);
    return untagged < PeakList.Count() && (!onlyMixed || (untagged > 0 && ScanCount() > 1));
}

bool HasPeaksOf(int tag)
{
    return std::ranges::find(PeakList, tag, &PeakRec::Tag) != PeakList.end();
}

bool ScanPeaksKnown(int tag)
{
    return HasPeaksOf(tag) || (tag > 0 && tag < SearchedScanTags && PeakHeader.SearchedScans[std::size_t(tag)]);
}

void OverlayPeaks()
{
    const BusyCursor busy;
    // The overlaid scans' peaks are listed with the pattern's own, to be compared with them: those kept from another
    // pattern give way to its search first, as the task macros' step does.
    if (!PeakListKeptFrom.isEmpty())
        PeakFind();
    PeakList.RemoveIf([](const PeakRec& peak) { return peak.Tag != 0; });
    PeakHeader.SearchedScans.reset();
    for (int scan = 2; scan <= ScanCount() && PeakList.Count() <= MaxPeaksOfAllScans; ++scan) {
        PeakHeaderRec header = PeakHeader;
        header.RangeFrom = header.RangeTo = 0;
        // Searched and screened at its own wavelength, and for K-alpha-2 where it still holds it.
        const Pattern& overlaid = PatternRecs(scan);
        const PatternAnodeInUse own(overlaid);
        const QScopedValueRollback ownKa2(Ka2Present, OverlaidScanHoldsKa2(overlaid));
        std::vector<PeakRec> found = PeakSearch(header, overlaid, {}, OverlaidRemovedBackground(overlaid));
        SayIfPeakSearchStopped(found);
        SayIfAreasHeldAsHeights(found, overlaid.StepSize);
        MergePeaks(scan - 1, std::move(found));
        if (scan - 1 < SearchedScanTags)
            PeakHeader.SearchedScans.set(std::size_t(scan - 1));
    }
    AfterPeakChange();
    ShowIdle();
}

void MergePeaks(int tag, std::vector<PeakRec> peaks)
{
    // Counts stripped of K-alpha-2 have no twins: a peak where one would lie is a line.
    if (PeakHeader.Ka2Screen && Ka2Present && HasDoublet() && Prefs.WaveLine == AnodeLine::KAlpha1)
        DropKa2Peaks(peaks);
    if (tag == 0 && PeakHeader.EraseExisting) {
        PeakList.Clear();
        PeakHeader.SearchedScans.reset();
    }

    // The listed peaks that the new ones are measured against: the pattern's own. A peak of an overlaid scan at the
    // same angle is another scan's, and their areas are on another scale.
    std::vector<PeakRec> rivals;
    if (tag == 0)
        std::ranges::copy_if(PeakList, std::back_inserter(rivals), [](const PeakRec& peak) { return peak.Tag == 0; });
    int largestArea = 0;
    for (const auto* list : {&rivals, &peaks})
        for (const PeakRec& peak : *list)
            largestArea = std::max(largestArea, peak.Area);
    const int cutoff = ToInt(double(PeakHeader.Cutoff) * largestArea / 100 - 1);

    for (PeakRec& peak : peaks) {
        const auto isSame = [&](const PeakRec& old) {
            return std::abs(old.TwoTheta - peak.TwoTheta) < SamePeakDistance;
        };
        peak.Tag = tag;
        if (peak.Area > cutoff && std::ranges::none_of(rivals, isSame))
            PeakList.Add(peak);
    }
    std::ranges::stable_sort(PeakList, {}, &PeakRec::TwoTheta);
}

std::vector<PeakRec> CollectFitPeaks(PeakHeaderRec& header)
{
    if (!HasDoublet() || Prefs.WaveLine == AnodeLine::KBeta)
        Ka2Present = false;

    std::vector<PeakRec> peaks;
    if (FitSetup.FromOverlays)
        peaks = PeaksAtOverlayLines(header.RangeFrom, header.RangeTo);
    if (!peaks.empty())
        return peaks;

    // A list of the overlaid scans' peaks alone holds none of this pattern's, which is searched as one without peaks;
    // the list stays as it is. A list kept from another pattern is where a series fitted at the same peaks starts.
    if (std::ranges::none_of(PeakList, &PeakRec::InCurrentPattern)) {
        // The range is of shown angles, as the listed peaks are taken below; the search runs on the pattern's own.
        header.RangeFrom -= PlotState.ZeroShift;
        header.RangeTo -= PlotState.ZeroShift;
        peaks = PeakSearch(header);
        header.RangeFrom += PlotState.ZeroShift;
        header.RangeTo += PlotState.ZeroShift;
        SayIfPeakSearchStopped(peaks);
        if (Ka2Present)
            DropKa2Peaks(peaks);
        return peaks;
    }
    // The fit is of the current pattern: the peaks that a search of the overlays lists are other scans'.
    std::ranges::copy_if(PeakList, std::back_inserter(peaks), [&](const PeakRec& peak) {
        const float shown = ZeroShiftedAngle(peak);
        return peak.InCurrentPattern() && shown > header.RangeFrom && shown < header.RangeTo;
    });
    return peaks;
}

void ClearPeakList()
{
    EmptyPeakList(KeepSearched::No);
}

void ResetPeakViews()
{
    if (Refl.Empty())
        return;
    Refl.Clear();
    CalibSet.MatchCount = 0;
    CalibSet.StdDev = 0; // of the lines that are gone, as of a pattern before
    UnloadPeakWindows(PeakChange::PeaksRecomputed);
    Notify(Changed::Calibration | Changed::Cell);
}

void AfterPeakChange()
{
    if (PeakList.Empty())
        return ClearPeakList();
    if (!Refl.Empty() && CalibSet.ReflKind == ReflContent::Calibration)
        CalibrateFromPeaks();
    else if (!Refl.Empty() && CalibSet.ReflKind == ReflContent::WidthCurve)
        BuildFWHMCurve(WidthSource::Peaks);
    Notify(Changed::Peaks);
}

int OwnPeakCount()
{
    // A list kept from another pattern holds none of this one's.
    if (!PeakListKeptFrom.isEmpty())
        return 0;
    return int(std::ranges::count_if(PeakList, &PeakRec::InCurrentPattern));
}

QString KeptPeaksNote()
{
    if (PeakListKeptFrom.isEmpty())
        return {};
    // Kept from the file that the pattern is read from, they are of the measurement that it held before this one.
    if (SamePath(PeakListKeptFrom, CurrentScan.Path()))
        return ResTextSub(Str::PeaksOfEarlierMeasurement, CurrentScan.FileName, CurrentScan.FileName);
    return ResTextSub(Str::PeaksOfAnotherPattern, FilePart(PeakListKeptFrom), CurrentScan.FileName,
                      CurrentScan.FileName);
}

std::span<const PeakRec> PeaksNotKept()
{
    return PeakListKeptFrom.isEmpty() ? std::as_const(PeakList).Items() : std::span<const PeakRec>();
}

void OwnEditedPeaks()
{
    PeakListKeptFrom.clear();
}

KeptPeakList::KeptPeakList() : m_from(PeakListKeptFrom)
{
    if (Held()) {
        m_peaks.assign(PeakList.begin(), PeakList.end());
        m_lineMatch = PeakHeader.LineMatch;
        m_searchedScans = PeakHeader.SearchedScans;
        m_search = PeakHeader.ListSearch;
    }
}

KeptPeakList::~KeptPeakList()
{
    if (!Held() || (PeakListKeptFrom == m_from && std::ranges::equal(PeakList, m_peaks)))
        return;
    PeakHeader.PeakPick = 0;
    PeakHeader.LineMatch = m_lineMatch;
    PeakHeader.SearchedScans = m_searchedScans;
    PeakHeader.ListSearch = m_search;
    PeakList.Assign(m_peaks);
    PeakListKeptFrom = m_from;
    UnloadPeakWindows(PeakChange::PeaksRecomputed);
    ResetPeakViews(); // the lines refer to the peaks by their numbers
    Notify(Changed::Peaks);
}

void MarkKeptPeaks(const QString& previous, const QString& current, bool rewritten, bool keptFromAnother)
{
    if (PeakList.Empty() || (SamePath(PeakListKeptFrom, current) && !keptFromAnother)) {
        PeakListKeptFrom.clear();
    } else if (PeakListKeptFrom.isEmpty() && !previous.isEmpty() && (rewritten || !SamePath(previous, current))) {
        PeakListKeptFrom = previous;
        // What rested on them was of the pattern that went: its identification and its lines matched to the peaks,
        // which this one's listings would show as its own.
        UnloadPeakWindows(PeakChange::OverlaysChanged);
        ResetPeakViews();
    }
}

int EnsurePeakList(PeakListNeed need, PeakScope scope)
{
    // The profiles fitted to this pattern come first, taking over the kept peaks that they stand for; else an
    // analysis of this pattern works on its own peaks, which are searched in place of those kept from another.
    if (FitCount() > 0)
        Command::AddProfilesToPeaks();
    if (!PeakListKeptFrom.isEmpty())
        ClearPeakList();
    // Unless asked for all, the peaks of overlaid scans, such as those that went with a pattern swapped out, are
    // another measurement's.
    const auto listed = [scope] { return scope == PeakScope::AllScans ? PeakList.Count() : OwnPeakCount(); };
    if (listed() > 0) {
        if (need != PeakListNeed::KeepLines)
            ResetPeakViews();
    } else if (need != PeakListNeed::AskFirst || AskYesNo(Str::ProceedWithPeakSearch) == Answer::Yes) {
        PeakFind();
    }
    return listed();
}

void ChangePeaksOf(int tag, const std::function<void(PeakRec&)>& change)
{
    bool changed = false;
    for (PeakRec& peak : PeakList | std::views::filter([tag](const PeakRec& peak) { return peak.Tag == tag; })) {
        change(peak);
        changed = true;
    }
    if (changed)
        Notify(Changed::Peaks);
}

std::vector<PeakRec> CurrentPatternPeaks()
{
    std::vector<PeakRec> peaks;
    std::ranges::copy_if(PeakList, std::back_inserter(peaks), &PeakRec::InCurrentPattern);
    return peaks;
}

namespace {

/// `peaks` in place of the list, in order of 2-theta.
void AssignPeakList(std::vector<PeakRec> peaks)
{
    std::ranges::stable_sort(peaks, {}, &PeakRec::TwoTheta);
    if (std::ranges::equal(peaks, PeakList))
        return;
    if (peaks.empty())
        return EmptyPeakList(KeepSearched::Yes); // the scans whose search found nothing still have none
    PeakHeader.PeakPick = 0;
    PeakList.Assign(peaks);
    UnloadPeakWindows(PeakChange::PeaksRecomputed);
    ResetPeakViews(); // the lines refer to the peaks by their numbers
    Notify(Changed::Peaks);
}

} // namespace

void ReplaceCurrentPatternPeaks(std::vector<PeakRec> peaks)
{
    std::ranges::copy_if(PeakList, std::back_inserter(peaks), std::not_fn(&PeakRec::InCurrentPattern));
    AssignPeakList(std::move(peaks));
}

void ReplaceOverlayPeaks(std::vector<PeakRec> peaks)
{
    std::ranges::copy_if(PeakList, std::back_inserter(peaks), &PeakRec::InCurrentPattern);
    AssignPeakList(std::move(peaks));
}

void ScalePeakIntensities(int tag, const std::function<double(float)>& factorAt, double stepRatio)
{
    ChangePeaksOf(tag, [&](PeakRec& peak) {
        const double factor = factorAt(peak.TwoTheta);
        peak.Height = ClampToInt(peak.Height * factor);
        peak.Background = ClampToInt(peak.Background * factor);
        peak.Area = ClampToInt(peak.Area * factor * stepRatio);
    });
}

void ShiftPeakLevels(const CountArray& before, double ratio)
{
    ChangePeaksOf(0, [&](PeakRec& peak) {
        const int point = CurrentScan.PointAt(peak.TwoTheta + CurrentScan.StepSize / 2); // the nearest
        if (point < 0 || point >= WorkCounts.Count() || point >= before.Count())
            return;
        // Taken on the side that was not rescaled.
        const double now = ratio < 1 ? double(WorkCounts[point]) : WorkCounts[point] / ratio;
        const double then = ratio < 1 ? before[point] * ratio : double(before[point]);
        const int shift = ToInt(now - then);
        // Net of their own base line, which may lie a little below the curve taken away, the peaks keep their tops.
        peak.Height += shift;
        peak.Background += shift;
    });
}

std::pair<int, int> PointsAboutPeak(const PeakRec& peak, const Pattern& scan)
{
    const double width = std::max(peak.FWHM, scan.StepSize);
    return {std::max(scan.PointAt(peak.TwoTheta - width), 0),
            std::min(scan.PointAt(peak.TwoTheta + width), scan.NumPoints() - 1)};
}

void DropPeaksOfChangedCounts(const CountArray& before)
{
    std::vector<PeakRec> kept = CurrentPatternPeaks();
    std::erase_if(kept, [&before](const PeakRec& peak) {
        const auto [first, last] = PointsAboutPeak(peak, CurrentScan);
        for (int i = first; i <= last; ++i)
            if (i >= before.Count() || i >= WorkCounts.Count() || WorkCounts[i] != before[i])
                return true;
        return false;
    });
    ReplaceCurrentPatternPeaks(std::move(kept));
}

void ReshapePeakTops(int tag, const Pattern& scan, const CountArray& before)
{
    std::vector<const PeakRec*> flattened;
    ChangePeaksOf(tag, [&](PeakRec& peak) {
        const int point = scan.PointAt(peak.TwoTheta + scan.StepSize / 2); // the nearest
        if (point < 0 || point >= scan.Counts.Count() || point >= before.Count())
            return;
        const int net = peak.NetHeight();
        peak.Height = std::max(peak.Height + scan.Counts[point] - before[point], peak.Background); // no top below it
        // A filter spreads a line and never narrows it: a top that it raises, as where it spreads a stronger line
        // onto the flank that the peak stands on or smooths a low count of the noise, keeps the peak's width.
        if (net > 0 && peak.NetHeight() > 0)
            peak.FWHM *= std::max(float(net) / float(peak.NetHeight()), 1.0F);
        else if (net > 0)
            flattened.push_back(&peak);
    });
    // A line that the filter spread into its background, as one beside a strong line where a long filter rings, has
    // no top in the counts: it is no peak of them, as a search of them finds.
    if (flattened.empty())
        return;
    std::vector<PeakRec> kept;
    for (const PeakRec& peak : PeakList)
        if (std::ranges::find(flattened, &peak) == flattened.end())
            kept.push_back(peak);
    AssignPeakList(std::move(kept));
}

void ShowThresholdCurve()
{
    if (PeakHeader.Sigmas <= 0)
        return;
    CountArray threshold(WorkCounts.size());
    for (int i = 0; i < threshold.Count(); ++i)
        threshold[i] = ToInt(BackgroundCurve[i] + PeakHeader.Sigmas * std::sqrt(std::max(WorkCounts[i], 1)));
    TurnOnOops(DerivedKind::Threshold, threshold);
}

QString PeakCountText(bool ofAllScans)
{
    int count = 0;
    float largest = 0;
    for (const PeakRec& peak : PeakList) {
        if (ofAllScans || peak.Tag == 0) {
            ++count;
            largest = std::max(largest, CountESD(peak.Height, peak.Background));
        }
    }
    return ResTextSub(Str::PeakCountAndNoise, NumText(count), FormatNum(largest, 1));
}

} // namespace kelo
