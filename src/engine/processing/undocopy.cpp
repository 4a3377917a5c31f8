#include "engine/processing/undocopy.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/stress.h"
#include "engine/model/swappedout.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/logfile.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/peakfile.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workchunk.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kelo {

namespace {

DerivedKind pendingKind = DerivedKind::Threshold;
QString pendingDescription;
bool& undoRestoresKa2 = UndoCopyKind.RestoresKa2;
bool& undoIsMeasured = UndoCopyKind.Measured;
bool& backgroundKept = UndoCopyKind.BackgroundKept;
double undoScale = 1;   // the current counts over those of the undo copy, where all were multiplied alike
float undoHitShift = 0; // degrees by which the current counts stand from those of the undo copy, as the hits took it
// The current pattern's peaks as they were measured on the counts of the undo copy, where the operation changed the
// counts in a way that the peaks cannot follow by a factor or a shift. An undo or a redo exchanges them.
std::optional<std::vector<PeakRec>> peaksOfCopy;
// What the search of those peaks ran with, exchanged with them: their reports name it, not that of the peaks searched
// since. None where no search of this run found them.
std::optional<PeakSearchSettings> searchOfCopy;
// The fitted profiles, with the range, backgrounds and R value of their fit, as they were fitted to the counts of the
// undo copy, where the operation changed the counts in a way that no factor takes back. An undo or a redo exchanges
// them.
struct FitState {
    std::vector<FitProfileRec> Profiles;
    FitSetupRec Setup;
    /// What their fit says against its figures, of which profiles in no fit window bring what nothing judges again.
    QString Doubt;
    QString Brought;
    bool DoubtJudged = false;
    std::vector<float> BroughtBy;
    bool CountsChanged = false; // since the fit, with the windows fitted again since
    std::bitset<FitGroupCount> RefittedGroups;
};
std::optional<FitState> fitsOfCopy;
std::function<double(float)> pendingFactor; // by which the derived pattern multiplies the counts at an angle
const WorkData resetPending{pendingKind,  pendingDescription, undoScale,     undoHitShift, peaksOfCopy,
                            searchOfCopy, fitsOfCopy,         pendingFactor, LPState};

/// What an undo of work read again gives the peaks, the fits and the hits with the counts of the undo copy, as in the
/// run that made the copy; and what the derived pattern shown beside it is. A file written before holds none of it:
/// an undo leaves them as they stand.
const WorkChunk undoCompanions{"UNDO",
                               [](WorkCodec& c) {
                                   double& scale = c.Use(undoScale);
                                   float& shift = c.Use(undoHitShift);
                                   std::optional<std::vector<PeakRec>>& peaks = c.Use(peaksOfCopy);
                                   // Not stored: the settings that stand name the peaks of a copy read.
                                   std::optional<PeakSearchSettings>& search = c.Use(searchOfCopy);
                                   std::optional<FitState>& fits = c.Use(fitsOfCopy);
                                   DerivedKind& kind = c.Use(pendingKind);
                                   QString& description = c.Use(pendingDescription);
                                   if (c.Reading()) {
                                       scale = 1;
                                       shift = 0;
                                       peaks.reset();
                                       search.reset();
                                       fits.reset();
                                       kind = DerivedKind::Threshold;
                                       description.clear();
                                       if (c.AtEnd())
                                           return;
                                   }
                                   bool heldPeaks = peaks.has_value();
                                   bool heldFits = fits.has_value();
                                   c.F64(scale).F32(shift).Bits16(heldPeaks, heldFits).I16(kind).Utf8(description);
                                   Require(c, std::isfinite(scale) && scale > 0 && std::isfinite(shift) &&
                                                  UpTo(int(kind), int(DerivedKind::Camera)));
                                   if (heldPeaks) {
                                       if (c.Reading())
                                           peaks.emplace();
                                       c.Counted<std::int32_t>(*peaks, [&](PeakRec& peak) { Xfer(c, peak); });
                                   }
                                   if (heldFits) {
                                       if (c.Reading())
                                           fits.emplace();
                                       int count = CountOf(fits->Profiles);
                                       XferFitSetup(c, fits->Setup, count);
                                       XferFitHalts(c, fits->Setup.FitGroups);
                                       c.Counted<std::int32_t>(fits->Profiles,
                                                               [&](FitProfileRec& profile) { Xfer(c, profile); });
                                   }
                               },
                               WorkChunk::Since::Later};

FitState CurrentFits()
{
    const ScanFitSlots& slots = CurrentScan.ScanFits;
    return {{FitProfile.begin(), FitProfile.end()},
            FitSetup,
            slots.Doubt,
            slots.Brought,
            slots.DoubtJudged,
            slots.BroughtBy,
            slots.CountsChanged,
            slots.RefittedGroups};
}

/// Puts back the profiles and what their fit left: its range, backgrounds and R value. The options stay as set.
void PutBackFits(const FitState& state)
{
    FitProfile.Assign(state.Profiles);
    FitSetupRec& setup = FitSetup;
    const FitSetupRec& fit = state.Setup;
    setup.FitControl = 0;
    setup.BackCoef = fit.BackCoef;
    std::tie(setup.RangeFrom, setup.RangeTo, setup.FirstPoint, setup.LastPoint, setup.MaxCount, setup.RValue) =
        std::tie(fit.RangeFrom, fit.RangeTo, fit.FirstPoint, fit.LastPoint, fit.MaxCount, fit.RValue);
    setup.FitGroups = fit.FitGroups;
    ScanFitSlots& slots = CurrentScan.ScanFits;
    std::tie(slots.Doubt, slots.Brought, slots.DoubtJudged, slots.BroughtBy, slots.CountsChanged,
             slots.RefittedGroups) = std::tie(state.Doubt, state.Brought, state.DoubtJudged, state.BroughtBy,
                                              state.CountsChanged, state.RefittedGroups);
    Command::PublishFits();
}

void KeepFitsForUndo()
{
    if (!FitProfile.Empty() && !fitsOfCopy)
        fitsOfCopy = CurrentFits();
}

/// The parabola of a tilt fit, in a scan's slots, is counts over the scan's points: where the counts are multiplied it
/// takes the factor of those at its peak, as a profile's top does, and its place stays. Where the points change it
/// goes, since the parabola through as many points of the new step is another; so does its doubt.
void FollowParabolas(ScanFitSlots& slots, const std::function<double(float)>& factorAt, double stepRatio)
{
    if (stepRatio != 1) {
        slots.Profiles.clear();
        slots.ForgetDoubt();
        return;
    }
    for (FitProfileRec& record : slots.Profiles) {
        if (record.TwoTheta == 0)
            continue;
        const double factor = factorAt(record.TwoTheta);
        for (float* coefficient : {&record.Exponent, &record.Mixing, &record.Skewness})
            *coefficient = float(*coefficient * factor);
        record.TopCounts = ClampToInt(record.TopCounts * factor);
    }
}

/// The counts of the current pattern changed in a way that no factor follows: the parabola of its tilt fit goes.
void DropParabolaOfCurrentPattern()
{
    if (!TiltSlotsHoldParabolas() || CurrentScan.ScanFits.Profiles.empty())
        return;
    CurrentScan.ScanFits.Profiles.clear();
    CurrentScan.ScanFits.ForgetDoubt();
    Notify(Changed::Fits);
}

/// The fitted profiles no longer describe the counts: they leave, and come back with an undo. Profiles fitted after an
/// operation that found none stay through its undo and redo: an undo that left no profile would close the windows that
/// show them, such as the assay's, which takes the measured counts back with an undo and fits them again.
void SetFitsAside()
{
    DropParabolaOfCurrentPattern();
    if (FitProfile.Empty())
        return;
    KeepFitsForUndo();
    FitProfile.Clear();
    Command::PublishFits();
}

void ExchangeFits()
{
    if (FitProfile.Empty() && fitsOfCopy->Profiles.empty())
        return; // nothing to show again, nor any window of the fit to close
    FitState current = CurrentFits();
    PutBackFits(std::exchange(*fitsOfCopy, std::move(current)));
}

/// Whether a count of the window that the profile was fitted in differs from those of `before`.
bool FittedCountsChanged(const FitProfileRec& profile, const CountArray& before)
{
    if (before.Count() != WorkCounts.Count())
        return true;
    const FitGroup& group = FitSetup.FitGroups.at(profile.GroupNo);
    const bool ofGroup = profile.GroupNo > 0 && group.RangeTo > group.RangeFrom;
    const int first = std::max(CurrentScan.PointAt(ofGroup ? group.RangeFrom : FitSetup.RangeFrom), 0);
    const int last = std::min(CurrentScan.PointAt(ofGroup ? group.RangeTo : FitSetup.RangeTo), WorkCounts.Count() - 1);
    return first <= last &&
           !std::equal(WorkCounts.begin() + first, WorkCounts.begin() + last + 1, before.begin() + first);
}

void ScaleFits(double factor)
{
    if (factor != 1)
        ScaleFitIntensities([factor](float) { return factor; });
}

/// Multiplies the counts of the profiles by `factorAt` their angle, and their areas, summed over the points, by
/// `stepRatio` too. An empty slot stays empty.
void ScaleProfiles(std::span<FitProfileRec> profiles, const std::function<double(float)>& factorAt, double stepRatio)
{
    for (FitProfileRec& profile : profiles) {
        if (profile.TwoTheta == 0)
            continue;
        const double factor = factorAt(profile.TwoTheta);
        profile.TopCounts = ClampToInt(profile.TopCounts * factor);
        profile.BackCounts = ClampToInt(profile.BackCounts * factor);
        profile.AreaCounts = ClampToInt(profile.AreaCounts * factor * stepRatio);
        profile.Esd[EsdHeight] = float(profile.Esd[EsdHeight] * factor * factor);
    }
}

/// A fit's background takes the factor of the middle of its range, where it varies with the angle. Returns the factor.
/// A fit window that no fit used stands at no angle and holds no background: it stays as it is.
double ScaleBackCoef(BackCoefficients& coefficients, float from, float to, const std::function<double(float)>& factorAt)
{
    if (to <= 0)
        return 1;
    const double factor = factorAt((from + to) / 2);
    for (float& c : coefficients)
        c = float(c * factor);
    return factor;
}

/// The lowest and the highest angle of the profiles, for a fit whose range was not kept with them.
std::pair<float, float> SpanOfProfiles(std::span<const FitProfileRec> profiles)
{
    float from = 0;
    float to = 0;
    for (const FitProfileRec& profile : profiles) {
        if (profile.TwoTheta == 0)
            continue;
        from = from == 0 ? profile.TwoTheta : std::min(from, profile.TwoTheta);
        to = std::max(to, profile.TwoTheta);
    }
    return {from, to};
}

void KeepInCopy(CountArray counts, List<float> weights)
{
    UndoCounts = std::move(counts);
    UndoWeights = std::move(weights);
    undoRestoresKa2 = false;
    undoIsMeasured = false;
    backgroundKept = false;
    undoScale = 1;
    undoHitShift = 0;
    peaksOfCopy.reset();
    searchOfCopy.reset();
    fitsOfCopy.reset();
    pendingFactor = nullptr;
    UndoCopyPurge = PurgeRec{BackSet.PurgeState, RemovedCurve};
}

/// The counts that an undo or a redo brings back are net of what was removed from them when they were current.
void ExchangePurge()
{
    std::swap(BackSet.PurgeState, UndoCopyPurge->State);
    std::swap(RemovedCurve, UndoCopyPurge->Removed);
}

void EnterStage(UndoStage stage)
{
    UndoState = stage;
    UndoIsDifference = false;
    PlotState.DifferenceView = false;
}

void LogDerivedPattern()
{
    if (pendingKind == DerivedKind::Calibration || pendingKind == DerivedKind::StoredCurve)
        ShowStatus(Status::Logged, pendingDescription);
    else if (!pendingDescription.isEmpty())
        WriteLog(pendingDescription);
}

} // namespace

void SaveUndoCopy(bool refresh)
{
    if (UndoState != UndoStage::Applied) {
        EnterStage(UndoStage::Applied);
        ClearPaints();
        refresh = true;
    }
    if (refresh)
        KeepInCopy(WorkCounts, CurrentScan.Weights);
    Notify(Changed::Scans);
}

void ScaleFitIntensities(const std::function<double(float)>& factorAt, double stepRatio)
{
    if (TiltSlotsHoldParabolas()) {
        FollowParabolas(CurrentScan.ScanFits, factorAt, stepRatio);
        Notify(Changed::Fits);
    }
    if (FitProfile.Empty())
        return;
    ScaleProfiles(FitProfile.Items(), factorAt, stepRatio);
    const double factor = ScaleBackCoef(FitSetup.BackCoef, FitSetup.RangeFrom, FitSetup.RangeTo, factorAt);
    FitSetup.MaxCount = ClampToInt(FitSetup.MaxCount * factor);
    for (FitGroup& group : FitSetup.FitGroups)
        ScaleBackCoef(group.BackCoef, group.RangeFrom, group.RangeTo, factorAt);
    Command::PublishFits();
}

void ScaleStoredFits(Pattern& scan, const std::function<double(float)>& factorAt, double stepRatio)
{
    // Slots that hold no profile hold no background either.
    if (TiltSlotsHoldParabolas()) {
        FollowParabolas(scan.ScanFits, factorAt, stepRatio);
    } else if (const auto [from, to] = SpanOfProfiles(scan.ScanFits.Profiles); to > 0) {
        ScaleProfiles(scan.ScanFits.Profiles, factorAt, stepRatio);
        ScaleBackCoef(scan.ScanFits.BackCoef, from, to, factorAt);
    }
    if (!scan.SwappedOut || (scan.SwappedOut->Profiles.Empty() && scan.SwappedOut->BackgroundPoints.Empty()))
        return;
    auto results = std::make_shared<SwappedOutResults>(*scan.SwappedOut);
    ScaleProfiles(results->Profiles.Items(), factorAt, stepRatio);
    const auto [from, to] = SpanOfProfiles(results->Profiles.Items());
    ScaleBackCoef(results->BackCoef, from, to, factorAt);
    for (FitGroup& group : results->FitGroups)
        ScaleBackCoef(group.BackCoef, group.RangeFrom, group.RangeTo, factorAt);
    // Its background points were sampled on the old points, and go with them.
    if (stepRatio != 1)
        results->BackgroundPoints.Clear();
    if (!results->BackgroundPoints.Empty()) {
        for (BackgroundPoint& point : results->BackgroundPoints)
            point.Counts = ClampToInt(point.Counts * factorAt(point.TwoTheta), 0);
        BackSetRec settings = BackSet;
        settings.PolyCoef = results->PolyCoef;
        FitBackgroundPoints(settings, results->BackgroundPoints, scan.StepSize);
        results->PolyCoef = settings.PolyCoef;
    }
    scan.SwappedOut = std::move(results);
}

void DropStoredFits(Pattern& scan)
{
    scan.ScanFits.Profiles.clear(); // profiles, or the parabola of a tilt fit
    scan.ScanFits.ForgetDoubt();
    if (!scan.SwappedOut || scan.SwappedOut->Profiles.Empty())
        return;
    auto results = std::make_shared<SwappedOutResults>(*scan.SwappedOut);
    results->Profiles.Clear();
    scan.SwappedOut = std::move(results);
}

void DropFits(const std::function<bool(const FitProfileRec&)>& changed)
{
    if (FitProfile.RemoveIf(changed) > 0)
        Command::PublishFits();
}

void ReplaceCounts(CountArray counts, List<float> weights)
{
    KeepInCopy(std::move(counts), std::move(weights));
    EnterStage(UndoStage::Applied);
    SwapPointArrays();
    SetFitsAside();
    UpdatePaintAreas();
    UpdateScanRange(Recount::Yes);
}

void NoteKa2Stripped()
{
    Ka2Present = false;
    undoRestoresKa2 = true;
    Notify(Changed::Scans | Changed::Fits);
}

void NotePurged(bool kept)
{
    undoIsMeasured = true;
    backgroundKept = kept;
}

void NoteRescaled(double factor)
{
    undoScale *= factor;
    ScaleFits(factor);
}

void NoteHitsShifted(float shift)
{
    undoHitShift += shift;
}

void KeepPeaksForUndo()
{
    peaksOfCopy = CurrentPatternPeaks();
    searchOfCopy = PeakHeader.ListSearch;
}

void SetPeaksAside()
{
    KeepPeaksForUndo();
    ReplaceCurrentPatternPeaks({});
    SetFitsAside();
}

std::optional<MeasuredCounts> CountsBeforePurge()
{
    if (!undoIsMeasured || UndoState != UndoStage::Applied || BackSet.PurgeState != Purge::Done)
        return std::nullopt;
    return MeasuredCounts{&UndoCounts, &UndoWeights, Ka2Present || undoRestoresKa2, backgroundKept};
}

void EraseOops(bool restore)
{
    if (restore && UndoState == UndoStage::Applied)
        FlipOkOops();
    KeepInCopy({}, {});
    EnterStage(UndoStage::None);
    Notify(Changed::Scans);
}

void FlipOkOops()
{
    if (UndoState == UndoStage::None)
        return;
    const bool accepting = UndoState == UndoStage::Pending;
    EnterStage(UndoState == UndoStage::Applied ? UndoStage::Undone : UndoStage::Applied);
    if (!accepting)
        LogUndoState();
    // Only the removal itself is taken back with its counts, and a redo does it again: a derived pattern made from the
    // counts that the removal left has no background either, accepted or undone.
    if (UndoCopyPurge)
        ExchangePurge();
    else if (undoIsMeasured && BackSet.PurgeState == Purge::Done)
        BackSet.PurgeState = Purge::None;
    if (undoRestoresKa2)
        Ka2Present = UndoState == UndoStage::Undone;
    LPState = false;

    CloseWindow(WindowId::xFFT);
    const CountArray before = WorkCounts;
    SwapPointArrays();
    if (peaksOfCopy) {
        std::vector<PeakRec> current = CurrentPatternPeaks();
        const std::optional<PeakSearchSettings> search = PeakHeader.ListSearch;
        ReplaceCurrentPatternPeaks(std::exchange(*peaksOfCopy, std::move(current)));
        PeakHeader.ListSearch = std::exchange(searchOfCopy, search);
    } else {
        // A rescaling after the removal of the background is taken back before the background is given back, and
        // done again after it is taken again; the background is that of the counts as they were before the rescaling.
        const bool undone = UndoState == UndoStage::Undone;
        const auto rescale = [](double factor) {
            if (factor != 1)
                ScalePeakIntensities(0, [factor](float) { return factor; });
        };
        if (undone)
            rescale(1 / undoScale);
        if (undoIsMeasured && !backgroundKept && !undoRestoresKa2)
            ShiftPeakLevels(before, undone ? 1 / undoScale : undoScale);
        if (!undone)
            rescale(undoScale);
    }
    if (undoHitShift != 0) {
        const float shift = UndoState == UndoStage::Undone ? undoHitShift : -undoHitShift;
        for (CardEntry& hit : SMHits)
            hit.Shift2T += shift;
        Notify(Changed::Hits);
    }
    if (fitsOfCopy)
        ExchangeFits();
    else
        ScaleFits(UndoState == UndoStage::Undone ? 1 / undoScale : undoScale);
    ClearBackground();
    UpdatePaintAreas();
}

void TurnOnOops(DerivedKind kind, CountArray counts, const QString& description, bool isDifference, List<float> weights)
{
    KeepInCopy(std::move(counts), std::move(weights));
    UndoState = UndoStage::Pending;
    UndoIsDifference = isDifference;
    pendingKind = kind;
    pendingDescription = description;
    Notify(Changed::Scans);
}

void NoteDerivedFactor(std::function<double(float)> factorAt)
{
    pendingFactor = std::move(factorAt);
}

bool IsPending(DerivedKind kind)
{
    return UndoState == UndoStage::Pending && pendingKind == kind;
}

void AcceptDerived()
{
    if (UndoState == UndoStage::None)
        return;
    if (UndoState != UndoStage::Pending) {
        FlipOkOops();
        return UpdateScanRange(Recount::Yes);
    }
    const std::function<double(float)> factorAt = std::exchange(pendingFactor, nullptr);
    // A calculated pattern or a derivative holds no line that was measured as the peaks were.
    const bool replaced = pendingKind == DerivedKind::Simulation || UndoIsDifference;
    // A smoothing lowers and widens the lines, and keeps their areas.
    const bool reshaped = !replaced && pendingKind == DerivedKind::Smoothing;
    // A corrected pattern has its lines at other angles: the peaks, and the calibration lines, refer to the old.
    // Those of the overlaid scans, which stay where they were, go with a calibration too.
    const bool calibrated = CalibSet.ReflKind == ReflContent::Calibration && !Refl.Empty();
    const bool moved = pendingKind == DerivedKind::Displacement || calibrated;
    if (!moved)
        CloseWindow(WindowId::xSmooth);
    LogDerivedPattern();
    FlipOkOops();
    // The peaks measured on the counts as they were come back with them on an undo, where the derived pattern moves
    // its lines, scales or reshapes them, puts others in their place or changes them otherwise, as a Fourier filter
    // does in the range that it filtered.
    // So do the fitted profiles: where the counts were only multiplied they are too, and where only some counts
    // changed, those fitted to them go.
    KeepPeaksForUndo();
    const bool multiplied = factorAt && !calibrated && !moved && !replaced;
    const bool changedInPlaces = !factorAt && !calibrated && !moved && !replaced && !reshaped;
    if (multiplied || changedInPlaces)
        KeepFitsForUndo();
    else
        SetFitsAside();
    if (calibrated)
        ClearPeakList();
    else if (moved || replaced)
        ReplaceCurrentPatternPeaks({});
    else if (multiplied) {
        ScalePeakIntensities(0, factorAt);
        ScaleFitIntensities(factorAt);
    } else if (reshaped)
        ReshapePeakTops(0, CurrentScan, UndoCounts);
    else {
        DropPeaksOfChangedCounts(UndoCounts);
        DropFits([](const FitProfileRec& profile) { return FittedCountsChanged(profile, UndoCounts); });
    }
    if (moved)
        ResetPeakViews();
    UpdateScanRange(Recount::Yes);
}

} // namespace kelo
