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

struct StartValue {
    float FitProfileRec::*Field;
    RefineIndex Flag;
    LockIndex Fix;
};

/// By InitialIndex.
constexpr std::array StartValues{
    StartValue{&FitProfileRec::Skewness, RefineSkewness, FixSkewness},
    StartValue{&FitProfileRec::Exponent, RefineExponent, FixExponent},
    StartValue{&FitProfileRec::Mixing, RefineMixing, FixMixing},
};

/// A profile refines the shape value of its own kind only, and that unless it is fixed.
void ResetShapeFlags(FitProfileRec& profile)
{
    profile.Refine[RefineExponent] = !profile.IsPseudoVoigt() && !FitSetup.LockFlags[FixExponent];
    profile.Refine[RefineMixing] = profile.IsPseudoVoigt() && !FitSetup.LockFlags[FixMixing];
}

void ResetProfile(FitProfileRec& profile)
{
    for (std::size_t i = 0; i < StartValues.size(); ++i)
        profile.*StartValues[i].Field = FitSetup.InitialShape[i];
    profile.Refine[RefineSkewness] = !FitSetup.LockFlags[FixSkewness];
    ResetShapeFlags(profile);
    profile.BackCounts = BackgroundAt(profile.GroupNo, profile.TwoTheta);
    profile.Fwhm = StartWidth(profile.TwoTheta);
    profile.Esd = {};
}

void SetToMean(float FitProfileRec::*field, EsdIndex value, RefineIndex flag)
{
    std::vector<float*> shared;
    double sum = 0;
    for (FitProfileRec& profile : FitProfile) {
        if (InZoom(profile) && !profile.Amorphous && RefineFlagOf(profile, value) == flag && profile.Refine[flag]) {
            shared.push_back(&(profile.*field));
            sum += profile.*field;
        }
    }
    for (float* member : shared)
        *member = float(sum / double(shared.size()));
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
    FitSetup.BackTerms = terms;
    if (!AnyFitInZoom())
        return;
    for (FitProfileRec& profile : FitProfile) {
        if (InZoom(profile))
            profile.GroupNo = 0;
    }
    if (terms != 0)
        InitFitBackground();
    PublishFits();
}

void InitializeProfiles()
{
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
    for (FitProfileRec& profile : FitProfile) {
        profile.*StartValues[value].Field = FitSetup.InitialShape[value];
        ResetShapeFlags(profile);
    }
    PublishFits();
}

void ApplyWidthToProfiles()
{
    for (FitProfileRec& profile : FitProfile)
        profile.Fwhm = StartWidth(profile.TwoTheta);
    PublishFits();
}

void ApplyFixToProfiles(InitialIndex value)
{
    const StartValue& start = StartValues[value];
    for (FitProfileRec& profile : FitProfile) {
        if (start.Flag == RefineSkewness || start.Flag == RefineFlagOf(profile, EsdShape))
            profile.Refine[start.Flag] = !FitSetup.LockFlags[start.Fix];
    }
}

void ApplyKindToProfiles()
{
    if (std::ranges::count(FitProfile, FitSetup.NewShape, &FitProfileRec::ShapeKind) > 0)
        return;
    for (FitProfileRec& profile : FitProfile) {
        profile.ShapeKind = FitSetup.NewShape;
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
        SetToMean(&FitProfileRec::Mixing, EsdShape, RefineMixing);
        SetToMean(&FitProfileRec::Exponent, EsdShape, RefineExponent);
    } else {
        SetToMean(&FitProfileRec::Skewness, EsdSkewness, RefineSkewness);
    }
    PublishFits();
}

} // namespace kelo
