/*
 * Carries values and locks from FitSetup into the profiles in FitProfile. StartValues ties each
 * start value to its field, its refine flag and its lock, so that the methods can work from an
 * InitialIndex alone. Values changed one at a time go through SetValue, which marks the profile,
 * while InitializeProfiles starts profiles afresh and clears their deviations. Methods that change
 * profile values publish the fits once at the end, after all profiles are done.
 */
#include "engine/fitting/fitoptions.h"

#include "engine/core/settings/defaults.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/peaks.h"

#include <algorithm>

namespace kelo {

namespace {

// One row of StartValues. The rows must stay in the order of InitialIndex, because the same index
// also selects the number in FitSetup.InitialShape.
struct StartValue {
    float FitProfileRec::*Field;
    RefineIndex Flag;
    LockIndex Fix;

    /// Whether the value shapes the profile: the skewness does, the shape value only of its own kind.
    bool Shapes(const FitProfileRec& profile) const
    {
        return Flag == RefineSkewness || Flag == RefineFlagOf(profile, EsdShape);
    }
    EsdIndex Value() const { return Flag == RefineSkewness ? EsdSkewness : EsdShape; }
};

/// By InitialIndex.
constexpr std::array StartValues{
    StartValue{&FitProfileRec::Skewness, RefineSkewness, FixSkewness},
    StartValue{&FitProfileRec::Exponent, RefineExponent, FixExponent},
    StartValue{&FitProfileRec::Mixing, RefineMixing, FixMixing},
};

/// Gives a profile a value of its own choosing; a change leaves it without the fit's figures for it.
void SetValue(FitProfileRec& profile, float FitProfileRec::*field, EsdIndex value, float wanted, bool shapes = true)
{
    // Marking comes before the write, while the profile still has its old value. An equal value
    // keeps its deviation, and a value that does not shape the profile is stored without a mark.
    if (profile.*field != wanted && shapes)
        MarkSetByHand(profile, value);
    profile.*field = wanted;
}

/// A profile refines the shape value of its own kind only, and that unless it is fixed.
void ResetShapeFlags(FitProfileRec& profile)
{
    profile.Refine[RefineExponent] = !profile.IsPseudoVoigt() && !FitSetup.LockFlags[FixExponent];
    profile.Refine[RefineMixing] = profile.IsPseudoVoigt() && !FitSetup.LockFlags[FixMixing];
}

void ResetProfile(FitProfileRec& profile)
{
    // All three values are reset, including the shape value of the kind that the profile does not
    // have; the kind itself stays.
    for (std::size_t i = 0; i < StartValues.size(); ++i)
        profile.*StartValues[i].Field = FitSetup.InitialShape[i];
    profile.Refine[RefineSkewness] = !FitSetup.LockFlags[FixSkewness];
    ResetShapeFlags(profile);
    // This reads the background of the profile's group, so the groups must be set up first, as
    // InitializeProfiles does.
    profile.BackCounts = BackgroundAt(profile.GroupNo, profile.TwoTheta);
    profile.Fwhm = StartWidth(profile.TwoTheta);
    profile.Esd = {};
}

void SetToMean(float FitProfileRec::*field, EsdIndex value, RefineIndex flag)
{
    // Members are gathered before anything is written, since the mean needs them all: widths of
    // 0.10, 0.12 and 0.20 all become 0.14. Amorphous profiles and those that do not refine the
    // value neither count nor change. With no members, the loop below does not run and nothing is
    // divided by zero.
    std::vector<FitProfileRec*> shared;
    double sum = 0;
    for (FitProfileRec& profile : FitProfile) {
        if (InZoom(profile) && !profile.Amorphous && RefineFlagOf(profile, value) == flag && profile.Refine[flag]) {
            shared.push_back(&profile);
            sum += profile.*field;
        }
    }
    for (FitProfileRec* member : shared)
        SetValue(*member, field, value, float(sum / double(shared.size())));
}

} // namespace

void DefaultFitSetup()
{
    DefaultsFITP();
    for (const StartValue& value : StartValues)
        FitSetup.LockFlags[value.Fix] = false;
}

void SetBackTerms(int terms)
{
    // The choice is kept even if no profile is in view; only the regrouping and publishing are
    // skipped then.
    FitSetup.BackTerms = terms;
    if (!AnyFitInZoom())
        return;
    for (FitProfileRec& profile : FitProfile) {
        // Leaving the old groups has to come before InitFitBackground. With 0 terms the profiles
        // simply stay without a group.
        if (InZoom(profile))
            profile.GroupNo = 0;
    }
    if (terms != 0)
        InitFitBackground();
    PublishFits();
}

void InitializeProfiles()
{
    // The range comes first, as the checks below depend on it. A range without counts ends here
    // with the profiles unchanged.
    SetFitRange();
    if (!FitRangeHasCounts())
        return;
    if (HasFits())
        InitFitBackground();
    bool anyInRange = false;
    for (FitProfileRec& profile : FitProfile) {
        if (InFitRange(FitSetup, profile)) {
            ResetProfile(profile);
            anyInRange = true;
        }
    }
    // Peaks that a search found after the profiles were started get profiles of their own beside them.
    if (!anyInRange)
        AddFitPeaks();
    else if (!PeakList.Empty() && !FitSetup.FromOverlays)
        AddFitPeaks(StartPeaks::WithoutProfile);
    PublishFits();
}

void ApplyShapeToProfiles(InitialIndex value)
{
    const StartValue& start = StartValues[value];
    for (FitProfileRec& profile : FitProfile) {
        // This reaches all profiles, not only those in view. A mixing value is also stored in a
        // profile of the other kind, but does not mark it.
        SetValue(profile, start.Field, start.Value(), FitSetup.InitialShape[value], start.Shapes(profile));
        ResetShapeFlags(profile);
    }
    PublishFits();
}

void ApplyWidthToProfiles()
{
    for (FitProfileRec& profile : FitProfile)
        SetValue(profile, &FitProfileRec::Fwhm, EsdFwhm, StartWidth(profile.TwoTheta));
    PublishFits();
}

void ApplyFixToProfiles(InitialIndex value)
{
    const StartValue& start = StartValues[value];
    for (FitProfileRec& profile : FitProfile) {
        // Only the flag changes, not the value, and a profile of the other kind keeps its flag.
        if (start.Shapes(profile))
            profile.Refine[start.Flag] = !FitSetup.LockFlags[start.Fix];
    }
}

void ApplyKindToProfiles()
{
    // A single profile that already has the new kind is enough to leave them all as they are.
    if (std::ranges::count(FitProfile, FitSetup.NewShape, &FitProfileRec::ShapeKind) > 0)
        return;
    for (FitProfileRec& profile : FitProfile) {
        profile.ShapeKind = FitSetup.NewShape;
        MarkSetByHand(profile, EsdShape);
        // The flags follow the profile's kind, so they must be reset after the kind has changed.
        ResetShapeFlags(profile);
    }
    PublishFits();
}

LockIndex FixFlagOf(InitialIndex value)
{
    return StartValues[value].Fix;
}

void UnifyProfiles(LockIndex lock)
{
    if (lock == LockFwhm) {
        SetToMean(&FitProfileRec::Fwhm, EsdFwhm, RefineFwhm);
    } else if (lock == LockShape) {
        // Mixing and exponent are averaged separately, as each belongs to one kind of profile and
        // a common mean would have no meaning.
        SetToMean(&FitProfileRec::Mixing, EsdShape, RefineMixing);
        SetToMean(&FitProfileRec::Exponent, EsdShape, RefineExponent);
    } else {
        SetToMean(&FitProfileRec::Skewness, EsdSkewness, RefineSkewness);
    }
    PublishFits();
}

} // namespace kelo
