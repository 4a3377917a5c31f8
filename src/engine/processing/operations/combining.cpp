#include "engine/processing/operations/combining.h"

#include "engine/core/activitylog.h"
#include "engine/core/messages.h"
#include "engine/model/anodes.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

namespace {

constexpr double SmallestOverlap = 0.5; // degrees
constexpr double SamePoint = 0.01;      // of a step

double ShownStart(const Pattern& scan)
{
    return double(scan.StartAngle) + scan.ScanShift;
}

double ShownEnd(const Pattern& scan)
{
    return double(scan.EndAngle) + scan.ScanShift;
}

bool IsWorthKeeping(const CountArray& counts)
{
    const bool worth = std::ranges::any_of(counts, [](int count) { return count > 10; });
    if (!worth)
        ShowMsg(Str::DifferenceTooSmall);
    return worth;
}

/// The factor that brings a scan's counts to the count time, or the scan speed, of `first`: the ratio of the seconds
/// that a step of each was counted for. Of two scan speeds at one step that is the ratio of the speeds; at another
/// step, a step of the same speed counts for as much longer as it is wider.
double DwellFactor(const Pattern& first, const Pattern& scan)
{
    if (CountsPerSecond || first.DwellTime == 0 || scan.DwellTime == 0)
        return 1;
    return first.SecondsPerStep() / scan.SecondsPerStep();
}

/// Calls `take(point, counts)` for each point of `grid` that the scan covers as it is shown.
void ForCoveredPoints(const Pattern& grid, const Pattern& scan, auto take)
{
    const auto position = [&](double angle) { return (angle - grid.StartAngle) / grid.StepSize; };
    const int first = ClampToInt(std::ceil(position(ShownStart(scan)) - SamePoint), 0);
    const int last = std::min(FloorToInt(position(ShownEnd(scan)) + SamePoint), grid.NumPoints() - 1);
    for (int i = first; i <= last; ++i)
        take(i, CountsAtAngle(scan, grid.StartAngle + double(i) * grid.StepSize - scan.ScanShift));
}

/// The wavelength that an overlaid scan of the user anode was measured at, other than the pattern's of that anode, or
/// none.
std::optional<float> OtherUserWavelength(int anode, const Pattern& scan)
{
    if (anode != UserAnode || scan.Anode != UserAnode || !IsUsableWavelength(scan.UserWavelength) ||
        AreOneWavelength(scan.UserWavelength, AnodeTable[UserAnode].KAlpha1))
        return std::nullopt;
    return scan.UserWavelength;
}

/// Such a scan is combined as it stands, and said so.
void WarnOfAnotherAnode(int anode, std::span<const Pattern> scans)
{
    for (const Pattern& scan : scans) {
        if (const std::optional<QString> warning = AnotherAnodeWarning(anode, scan))
            return HeldNote(*warning);
    }
}

/// A sum or difference takes the overlaid scan as it is shown: counted for another time and not scaled to the
/// pattern's, its counts stand for another counting than the pattern's, which is said. Where a file gave no count time
/// neither is known, and nothing is said.
void NoteOtherCountTime(const Pattern& scan)
{
    if (CurrentScan.DwellTimeUnstated || scan.DwellTimeUnstated)
        return;
    const double factor = DwellFactor(CurrentScan, scan);
    if (std::abs(factor - 1) <= 1e-4 || std::abs(scan.ScanScale / factor - 1) <= 1e-3)
        return;
    HeldNote(ResTextSub(Str::CombinedAtOtherCountTime, scan.FileName, FormatNum(scan.SecondsPerStep(), 4),
                        FormatNum(CurrentScan.SecondsPerStep(), 4)));
}

/// On the finer grid of the overlaid scan, most points of the new pattern lie between those the pattern measured.
void NoteFinerStep(const Pattern& scan)
{
    if (scan.StepSize < CurrentScan.StepSize * (1 - SamePoint))
        HeldNote(ResTextSub(Str::CombinedOnFinerStep, scan.FileName, FormatNum(scan.StepSize, 4),
                            FormatNum(CurrentScan.StepSize, 4)));
}

void InstallOnNewPoints(Pattern scan)
{
    DropWeights(scan);
    scan.UpdateExtent();
    EraseOops();
    InstallPattern(std::move(scan), ScanOrigin::Derived);
    ClearBackground();
}

/// The current pattern's peaks and fitted profiles that stand where none of `others` covers it keep their counts in
/// the merged pattern; those where one does stood on counts that the merge sums, averages or tops with its own, and go.
void KeepUncoveredPeaks(std::span<const Pattern> others)
{
    const auto covered = [others](float twoTheta, float width) {
        return std::ranges::any_of(others, [&](const Pattern& scan) {
            return twoTheta + width >= ShownStart(scan) && twoTheta - width <= ShownEnd(scan);
        });
    };
    std::vector<PeakRec> kept = CurrentPatternPeaks();
    std::erase_if(kept, [&covered](const PeakRec& peak) { return covered(peak.TwoTheta, peak.FWHM); });
    ReplaceCurrentPatternPeaks(std::move(kept));
    DropFits([&covered](const FitProfileRec& profile) { return covered(profile.TwoTheta, profile.Fwhm); });
}

} // namespace

std::optional<QString> AnotherAnodeWarning(int anode, const Pattern& scan)
{
    if (const std::optional<float> wavelength = OtherUserWavelength(anode, scan))
        return ResTextSub(Str::CombinedAtOtherWavelength, scan.FileName, FormatNum(*wavelength, 5),
                          FormatNum(AnodeTable[UserAnode].KAlpha1, 5));
    if (IsAnode(scan.Anode) && IsAnode(anode) && scan.Anode != anode)
        return ResTextSub(Str::CombinedAtOtherAnode, scan.FileName, AnodeTable[scan.Anode].Symbol,
                          AnodeTable[anode].Symbol);
    return std::nullopt;
}

bool CombineScans(Combination combination, int scan)
{
    Pattern other = PatternRecs(scan);
    if (ShownStart(other) > CurrentScan.EndAngle - SmallestOverlap ||
        ShownEnd(other) < CurrentScan.StartAngle + SmallestOverlap)
        return false;
    other.StartAngle += other.ScanShift;

    Pattern result = other;
    result.Counts.clear();
    ForCoveredPoints(other, CurrentScan, [&](int point, int own) {
        if (result.Counts.empty())
            result.StartAngle = other.AngleAt(point);
        const double shown = std::nearbyint(double(other.ScanScale) * other.Counts[point] + other.CountOffset);
        result.Counts.push_back(ClampToInt(own + int(combination) * shown, 0));
    });
    if (result.NumPoints() < 2 || !IsWorthKeeping(result.Counts))
        return false;

    const QChar sign = combination == Combination::Sum ? u'+' : u'-';
    result.FileName = BaseName(other.FileName) + sign + BaseName(CurrentScan.FileName) + ".dif";
    result.UpdateExtent();
    // Only where the scans overlap do both have counts: the pattern's counts beyond are left out of the new one, all
    // but those within a step of its ends, which the grid of the overlaid scan does not reach.
    const double slack = (1 + SamePoint) * result.StepSize;
    // Held on the line through the new pattern's view; a warning of the angles comes first and holds it, and this one
    // is then among the messages of the line's list.
    WarnOfAnotherAnode(CurrentScan.Anode, std::span(&other, 1));
    NoteOtherCountTime(other);
    NoteFinerStep(other);
    if (result.StartAngle - CurrentScan.StartAngle > slack || CurrentScan.EndAngle - result.EndAngle > slack)
        HeldNote(ResTextSub(Str::CombinedOnlyWhereScansOverlap, result.FileName,
                            Format(result.StartAngle, "#0.00") + '-' + Format(result.EndAngle, "#0.00"),
                            CurrentScan.FileName));
    InstallOnNewPoints(std::move(result));
    return true;
}

bool DifferenceFromUndo()
{
    if (UndoCounts.size() != WorkCounts.size())
        return false;
    CountArray difference(WorkCounts.size());
    std::ranges::transform(WorkCounts, UndoCounts, difference.begin(),
                           [](int now, int before) { return ClampToInt(double(now) - before, 0); });
    if (!IsWorthKeeping(difference))
        return false;
    WorkCounts = difference;
    UndoState = UndoStage::Undone;
    UpdateScanRange(Recount::Yes);
    return true;
}

bool ScansOverlap()
{
    return std::ranges::any_of(OverlaidScans, [](const Pattern& scan) {
        return ShownStart(scan) <= CurrentScan.EndAngle && ShownEnd(scan) >= CurrentScan.StartAngle;
    });
}

std::optional<Pattern> MergedScan(const Pattern& first, std::span<const Pattern> others, MergeRule rule)
{
    ReadyVectorRegisters();
    double from = first.StartAngle, to = first.EndAngle;
    for (const Pattern& scan : others) {
        from = std::min(from, ShownStart(scan));
        to = std::max(to, ShownEnd(scan));
    }
    const int n = PointsInRange(from, to, first.StepSize);
    if (n > MaxScanPoints)
        return std::nullopt;

    Pattern merged = first;
    merged.StartAngle = float(from);
    merged.Counts.resize(n);
    std::vector<double> values(n);
    std::vector<int> contributions(n);
    const auto add = [&](const Pattern& scan, double factor, int offset) {
        ForCoveredPoints(merged, scan, [&](int point, int count) {
            const double value = ClampToInt(factor * count + offset, 0);
            values[point] = rule == MergeRule::Maximum ? std::max(values[point], value) : values[point] + value;
            ++contributions[point];
        });
    };
    add(first, 1, 0);
    for (const Pattern& scan : others)
        add(scan, scan.ScanScale * DwellFactor(first, scan), scan.CountOffset);

    for (int i = 0; i < n; ++i)
        merged.Counts[i] =
            ClampToInt(rule == MergeRule::Average ? values[i] / std::max(contributions[i], 1) : values[i]);
    FillMergeGaps(merged.Counts, contributions, Prefs.NoiseSigma);
    merged.UpdateExtent();
    return merged;
}

void FillMergeGaps(CountArray& counts, const std::vector<int>& contributions, float noise)
{
    int before = -1; // the last point that a scan covered
    for (int after = 0; after < counts.Count(); ++after) {
        if (contributions[after] == 0)
            continue;
        // Either side that has no counts takes those of the other.
        const double right = counts[after] > 0 || before < 0 ? counts[after] : counts[before];
        const double left = before < 0 || counts[before] <= 0 ? right : counts[before];
        for (int i = before + 1; i < after; ++i) {
            const double level = std::nearbyint(std::lerp(left, right, double(i - before) / (after - before)));
            counts[i] = ClampToInt(level + noise * (Rnd() - 0.5) * std::sqrt(level), 0);
        }
        before = after;
    }
}

namespace {

/// A merge scales the overlaid scans by the count times: one that a file did not give, taken as 1 s, may scale their
/// counts by what was never measured, and is said.
void NoteUnstatedCountTime(const Pattern& first, std::span<const Pattern> scans)
{
    for (const Pattern& scan : scans) {
        const double factor = DwellFactor(first, scan);
        if (std::abs(factor - 1) <= 1e-4 || !(first.DwellTimeUnstated || scan.DwellTimeUnstated))
            continue;
        HeldNote(ResTextSub(Str::MergedAtUnstatedCountTime, (first.DwellTimeUnstated ? first : scan).FileName,
                            scan.FileName, FormatNum(factor, 4)));
        return;
    }
}

/// The merged pattern takes the pattern's step: an overlaid scan of a coarser one is interpolated between its points.
void NoteCoarserStep(const Pattern& first, std::span<const Pattern> scans)
{
    for (const Pattern& scan : scans)
        if (scan.StepSize > first.StepSize * (1 + SamePoint))
            return HeldNote(ResTextSub(Str::MergedFromCoarserStep, scan.FileName, FormatNum(scan.StepSize, 4),
                                       FormatNum(first.StepSize, 4)));
}

/// The merged pattern's points between the scans, which no scan covers, hold the counts that the gaps were filled with:
/// their ranges are said. Scans whose ends lie no farther apart than a step of the one of them of the coarser step meet
/// as closely as its own points do, and the points between are interpolated as its own are between its points.
void NoteFilledGaps(const Pattern& merged, const Pattern& first, std::span<const Pattern> others)
{
    std::vector<const Pattern*> scans{&first};
    for (const Pattern& scan : others)
        scans.push_back(&scan);
    std::vector<bool> covered(std::size_t(merged.NumPoints()));
    for (const Pattern* scan : scans)
        ForCoveredPoints(merged, *scan, [&](int point, int) { covered[std::size_t(point)] = true; });
    QStringList gaps;
    for (int point = 0; point < merged.NumPoints();) {
        if (covered[std::size_t(point)]) {
            ++point;
            continue;
        }
        const int start = point;
        while (point < merged.NumPoints() && !covered[std::size_t(point)])
            ++point;
        const double from = merged.AngleAt(start), to = merged.AngleAt(point - 1);
        // The measured ends on either side of the gap, and the steps of the scans that end there.
        double below = -HUGE_VAL, above = HUGE_VAL;
        float stepBelow = 0, stepAbove = 0;
        for (const Pattern* scan : scans) {
            if (const double end = ShownEnd(*scan); end < from && end > below) {
                below = end;
                stepBelow = scan->StepSize;
            }
            if (const double begin = ShownStart(*scan); begin > to && begin < above) {
                above = begin;
                stepAbove = scan->StepSize;
            }
        }
        if (above - below > std::max(stepBelow, stepAbove) * (1 + SamePoint))
            gaps << Format(from, "#0.00") + '-' + Format(to, "#0.00");
    }
    if (!gaps.isEmpty())
        HeldNote(ResTextSub(Str::MergeFilledGap, gaps.join(", ")));
}

} // namespace

bool MergeScans(MergeRule rule)
{
    CurrentScan.ScanShift = 0;
    std::optional<Pattern> merged = MergedScan(CurrentScan, OverlaidScans, rule);
    if (!merged) {
        ShowMsg(Str::TooManyPointsToMerge);
        return false;
    }
    const int anode = CurrentScan.Anode;
    NoteUnstatedCountTime(CurrentScan, OverlaidScans);
    NoteCoarserStep(CurrentScan, OverlaidScans);
    NoteFilledGaps(*merged, CurrentScan, OverlaidScans);
    InstallOnNewPoints(std::move(*merged));
    KeepUncoveredPeaks(OverlaidScans);
    const QStringList rules{Str::TakeTheAverage, Str::TakeTheMaximum, Str::TakeTheSummation};
    WriteLog(Str::MergeOverlays, " - " + StripAmpersand(rules.value(int(rule))));
    WarnOfAnotherAnode(anode, OverlaidScans);
    return true;
}

} // namespace kelo
