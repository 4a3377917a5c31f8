#include "engine/services/formats/fitfile.h"

#include "engine/services/formats/checks.h"
#include "platform/codec.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int ProfileBytes = 100;

/// Older files hold the background as a polynomial in 2-theta, not in 2-theta / 100.
void UpgradeCoefs(BackCoefficients& coefficients)
{
    float factor = 1;
    for (float& coefficient : coefficients)
        coefficient *= std::exchange(factor, factor * 100);
}

} // namespace

void XferFitSetup(Codec& c, FitSetupRec& s, int& profileCount)
{
    c.Pad(2); // the selected profile
    c.I16(profileCount, s.NewShape);
    c.Flag16(s.UseInitialWidth, s.FitKa2, s.OverOption, s.PeakOption, s.DiffOption, s.FillOption);
    c.I16(s.NewFillPattern, s.NewLineStyle).Flag16(s.BackCurveOption, s.LineOption, s.ColorPhases);
    c.I16(s.SizeFitMode, s.FirstPoint, s.LastPoint, s.BackTerms).Flag16(s.HideEsd).I16(s.SizeBasis);
    c.Flag16(s.FromOverlays, s.ZeroXY, s.Centroids);
    for (bool& locked : s.LockFlags)
        c.Flag16(locked);
    c.F32(s.BackCoef, s.InitialShape, s.InitialWidth, s.RangeFrom, s.RangeTo, s.RValue, s.FwhmExponent);
    c.I32(s.MaxCount, s.FitColor).F32(s.NoiseFactor, s.AmorphousWidth).Flag16(s.OptionsHidden);
    bool coefficientsScaled = true;
    c.I16(coefficientsScaled).Pad(12);
    for (FitGroup& group : s.FitGroups) {
        c.I16(group.BackTerms).Pad(2).F32(group.RangeFrom, group.RangeTo, group.BackCoef);
        Require(c, UpTo(group.BackTerms, MaxBackTerms));
    }
    Require(c, UpTo(profileCount, MaxFitProfiles) && UpTo(s.BackTerms, MaxBackTerms) &&
                   UpTo(s.NewShape, ProfileShape::PseudoVoigt) && Finite(s.RangeFrom, s.RangeTo, s.InitialWidth));
    if (!c.Reading())
        return;

    s.FitControl = 0;
    // How the fits of this run ended is not said of the fits read in their groups' place: a file that keeps how its
    // own ended says so after its profiles.
    for (FitGroup& group : s.FitGroups)
        group.HaltedShort = {};
    s.SizeFitMode = std::clamp(s.SizeFitMode, SizeStrainMode::SizeOnly, SizeStrainMode::SizeAndStrain);
    if (s.SizeBasis != SizeBasis::Fwhm)
        s.SizeBasis = SizeBasis::IntegralBreadth;
    if (!coefficientsScaled) {
        UpgradeCoefs(s.BackCoef);
        for (FitGroup& group : s.FitGroups)
            UpgradeCoefs(group.BackCoef);
    }
}

void Xfer(Codec& c, FitProfileRec& p)
{
    bool outside = !p.InRange;
    bool pseudoVoigt = p.IsPseudoVoigt();
    c.I16(outside).Flag16(pseudoVoigt).I16(p.FillPattern, p.LineStyle, p.Phase, p.RefIntensity, p.GroupNo);
    c.I16(p.H, p.K, p.L, p.Amorphous).Pad(2);
    c.I32(p.HandleX, p.HandleY, p.ProfileColor, p.BackCounts, p.TopCounts, p.AreaCounts);
    c.F32(p.TwoTheta, p.Fwhm, p.Exponent, p.Mixing, p.Skewness, p.Esd);
    for (bool& refined : p.Refine)
        c.Flag16(refined);

    Require(c, UpTo(p.GroupNo, FitGroupCount - 1) && Finite(p.TwoTheta, p.Fwhm, p.Exponent, p.Mixing, p.Skewness));
    if (c.Reading()) {
        p.InRange = !outside;
        p.ShapeKind = pseudoVoigt ? ProfileShape::PseudoVoigt : ProfileShape::PearsonVII;
    }
}

void XferFit(Codec& c, FitSetupRec& setup, NumberedList<FitProfileRec>& profiles)
{
    int count = profiles.Count();
    XferFitSetup(c, setup, count);
    c.Pad(ProfileBytes).Items(profiles, count);
}

void Xfer(Codec& c, FitFile& file)
{
    XferFit(c.Tag("R5"), file.Setup, file.Profiles);
    // Where fits halted short of their minimum follows the profiles, where a reader that knows only them stops; the
    // file of fits of which none is doubted for it ends with them, as before.
    const auto doubted = [](const FitGroup& group) { return group.HaltedShort.Doubted(); };
    if (c.Reading() ? !c.AtEnd() : std::ranges::any_of(file.Setup.FitGroups, doubted))
        XferFitHalts(c, file.Setup.FitGroups);
}

void XferFitHalts(Codec& c, std::array<FitGroup, FitGroupCount>& groups)
{
    for (FitGroup& group : groups) {
        c.F32(group.HaltedShort.TwoTheta).F64(group.HaltedShort.Esds);
        Require(c, Finite(group.HaltedShort.TwoTheta, group.HaltedShort.Esds) && group.HaltedShort.Esds >= 0);
    }
}

} // namespace kelo
