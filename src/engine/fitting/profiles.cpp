#include "engine/fitting/profiles.h"

#include "engine/core/changes.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/windows.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/colortables.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/resampling.h"
#include "numlib/fit/calcfit.h"
#include "numlib/fit/fitbackground.h"
#include "platform/restext.h"

#include <algorithm>

namespace kelo {

namespace {

constexpr float FallbackWidth = 0.1F; // degrees
constexpr int ProfileColorCount = 100;

void ForgetFit()
{
    FitSetup.FitGroups = {};
    FitSetup.FitControl = 0;
    FitSetup.RValue = 0;
    for (const WindowId window : {WindowId::xQuant, WindowId::xInternal, WindowId::xExternal, WindowId::xSpiking,
                                  WindowId::xFWHM, WindowId::xSizeFit})
        CloseWindow(window);
    if (ListMode == SideList::Profiles) {
        ListMode = SideList::None;
        Notify(Changed::Windows);
    }
}

} // namespace

FitProfileRec InitFitProfile(ShapeChoice shape, int number, float twoTheta, int topCounts)
{
    const bool pseudoVoigt = (FitSetup.NewShape == ProfileShape::PseudoVoigt) == (shape == ShapeChoice::Chosen);
    const auto& fixed = FitSetup.LockFlags;
    return {
        .ShapeKind = pseudoVoigt ? ProfileShape::PseudoVoigt : ProfileShape::PearsonVII,
        .TwoTheta = twoTheta,
        .TopCounts = topCounts,
        .BackCounts = BackgroundAt(0, twoTheta),
        .Fwhm = StartWidth(twoTheta),
        .Exponent = FitSetup.InitialShape[InitialExponent],
        .Mixing = FitSetup.InitialShape[InitialMixing],
        .Skewness = FitSetup.InitialShape[InitialSkewness],
        .Refine = {true, true, true, !pseudoVoigt && !fixed[FixExponent], pseudoVoigt && !fixed[FixMixing],
                   !fixed[FixSkewness]},
        .FillPattern = FitSetup.NewFillPattern,
        .LineStyle = FitSetup.NewLineStyle,
        .ProfileColor = DefaultOverlayColor(number % ProfileColorCount),
    };
}

float StartWidth(float twoTheta)
{
    return FitSetup.UseInitialWidth ? FitSetup.InitialWidth : InstrumentFWHM(twoTheta, FallbackWidth);
}

int BackgroundAt(int group, float twoTheta)
{
    if (OnBackPolynomial(group, twoTheta, FitSetup))
        return PFitBG(group, twoTheta, FitSetup);
    if (BackgroundCurve.empty())
        return 0;
    return PointValueAt(BackgroundCurve, (twoTheta - CurrentScan.StartAngle) / CurrentScan.StepSize);
}

FitData CurrentFitData()
{
    return {CurrentScan.StartAngle, CurrentScan.StepSize,      WorkCounts,
            BackgroundCurve,        DoubletOf(CurrentAnode()), CountingTime()};
}

std::span<FitProfileRec> ScanProfiles(int scan)
{
    if (scan == 1)
        return FitProfile.Items();
    return scan > 1 && scan <= ScanCount() ? PatternRecs(scan).ScanFits.Profiles : std::span<FitProfileRec>();
}

bool HasFits()
{
    return !FitProfile.Empty();
}

bool HasMeasuredFits()
{
    return std::ranges::any_of(FitProfile, Contributes);
}

bool HasRefinedFits()
{
    return HasFits() && FitSetup.RValue > 0;
}

bool InZoom(const FitProfileRec& profile)
{
    const float shown = profile.TwoTheta + PlotState.ZeroShift;
    return shown >= PlotState.ViewFrom && shown <= PlotState.ViewTo;
}

bool AnyFitInZoom()
{
    return std::ranges::any_of(FitProfile, InZoom);
}

namespace {

/// Every profile of the current scan lies in a fit window fitted again since its counts changed, as after the others
/// were erased: the fit is of the counts as they are.
void ForgetCountsChangedOnceAllFitted(ScanFitSlots& slots)
{
    if (slots.CountsChanged && HasFits() && std::ranges::all_of(FitProfile, [&slots](const FitProfileRec& profile) {
            return profile.GroupNo > 0 && slots.RefittedGroups[std::size_t(profile.GroupNo)];
        }))
        slots.ForgetCountsChanged();
}

/// Where the doubt came with the profiles, those in no fit window are the ones that brought it, and one that the counts
/// changed since the fit stays until they are fitted again.
void TakeBroughtProfiles(ScanFitSlots& slots)
{
    if (slots.DoubtJudged)
        return;
    if (!slots.CountsChanged && slots.Doubt.split(DoubtSeparator).contains(GetResText(Str::CountsChangedAfterFit)))
        slots.MarkCountsChanged();
    slots.BroughtBy.clear();
    for (const FitProfileRec& profile : FitProfile)
        if (profile.GroupNo == 0)
            slots.BroughtBy.push_back(profile.TwoTheta);
}

} // namespace

void ForgetHowFitEnded(const FitProfileRec& profile)
{
    // What the fit said as it was stored with the scan goes; what profiles left in no window brought stays with them,
    // unless this is one of them, not one added by hand beside them.
    if (ScanCount() > 0) {
        ScanFitSlots& slots = CurrentScan.ScanFits;
        TakeBroughtProfiles(slots);
        const bool bringer =
            profile.GroupNo == 0 && std::ranges::find(slots.BroughtBy, profile.TwoTheta) != slots.BroughtBy.end();
        slots.Brought = bringer ? QString() : BroughtDoubts().join(DoubtSeparator);
        if (bringer)
            slots.BroughtBy.clear();
        slots.Doubt.clear();
        slots.DoubtJudged = true;
    }
    if (profile.GroupNo > 0)
        FitSetup.FitGroups.at(profile.GroupNo).HaltedShort = {};
}

void MarkSetByHand(FitProfileRec& profile, EsdIndex value)
{
    profile.Esd[value] = 0;
    profile.AreaCounts = 0;
    ForgetHowFitEnded(profile);
}

bool WidthCurveFollowsProfiles()
{
    return CalibSet.ReflKind == ReflContent::WidthCurve && !Refl.Empty();
}

void PublishFits()
{
    if (!HasFits())
        ForgetFit();
    FitSetup.FitControl = std::min(FitSetup.FitControl, FitCount());
    StoreFitWithScan();
    if (WidthCurveFollowsProfiles())
        BuildFWHMCurve(WidthSource::Profiles);
    Notify(Changed::Fits);
}

void StoreFitWithScan()
{
    // The view that hides the tilt scans' profiles only shows less: the current pattern's fit is still its own.
    if (TiltSlotsHoldParabolas())
        return;
    ScanFitSlots& slots = CurrentScan.ScanFits;
    // Profiles in no fit window came from a document or with the scan, and what their fit said against its figures is
    // known only from the doubt that they brought: it stays with them while any of them is left unfitted. The rest is
    // judged again of the profiles as they stand.
    TakeBroughtProfiles(slots);
    ForgetCountsChangedOnceAllFitted(slots);
    const QStringList brought = BroughtDoubts();
    QStringList doubts = HasFits() ? FitRangeDoubt().split(DoubtSeparator, Qt::SkipEmptyParts) : QStringList();
    // Counts changed since the fit are said until the profiles are fitted again.
    if (const QString changed = GetResText(Str::CountsChangedAfterFit);
        slots.CountsChanged && HasFits() && !doubts.contains(changed) && !brought.contains(changed))
        doubts.prepend(changed);
    if (!HasFits())
        slots.ForgetCountsChanged();
    slots.Profiles.clear();
    slots.Doubt.clear();
    slots.Brought.clear();
    slots.DoubtJudged = true;
    if (HasFits()) {
        slots.Profiles.assign(FitProfile.begin(), FitProfile.begin() + std::min(FitCount(), ScanFitSlotCount));
        slots.BackCoef = FitSetup.BackCoef;
        slots.RValue = FitSetup.RValue;
        for (const QString& doubt : brought)
            if (!doubts.contains(doubt))
                doubts << doubt;
        slots.Doubt = doubts.join(DoubtSeparator);
        slots.Brought = brought.join(DoubtSeparator);
    }
}

void MarkCountsChangedSinceFit(Pattern& scan)
{
    ScanFitSlots& slots = scan.ScanFits;
    if (std::ranges::none_of(slots.Profiles, [](const FitProfileRec& fit) { return fit.TwoTheta > 0; }))
        return;
    slots.Doubt = GetResText(Str::CountsChangedAfterFit);
    slots.MarkCountsChanged();
}

void TakeWindowFittedSinceCountsChanged(int group, bool iterated)
{
    ScanFitSlots& slots = CurrentScan.ScanFits;
    if (!slots.CountsChanged)
        return;
    // A fit stopped before its first iteration leaves the window's profiles where they were, of the counts before,
    // also where their window took the number of one fitted since.
    slots.RefittedGroups.set(std::size_t(group), iterated);
    ForgetCountsChangedOnceAllFitted(slots);
}

void EraseFits()
{
    FitProfile.Clear();
    PublishFits();
}

void EraseFitsWhere(const std::function<bool(const FitProfileRec&)>& erased)
{
    for (const FitProfileRec& profile : FitProfile)
        if (erased(profile))
            ForgetHowFitEnded(profile);
    if (FitProfile.RemoveIf(erased))
        PublishFits();
}

void EraseFitsInZoom()
{
    EraseFitsWhere(InZoom);
}

int EraseFit(int number)
{
    ForgetHowFitEnded(FitProfile[number]);
    FitProfile.Remove(number);
    PublishFits();
    return std::min(number, FitCount());
}

} // namespace kelo
