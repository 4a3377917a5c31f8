/*
 * Sets the widths that phases start a refinement from, either the common DefaultFWHM or the terms
 * of an instrument curve, and judges the widths of measured peaks that may replace them.
 * DefaultFWHM is shared state: SetDefaultFWHM adapts it to the step of a pattern, and the
 * functions that reset or recognise start widths read it, so it has to be set before them.
 */
#include "engine/wholefit/phaseprofile.h"

#include "numlib/maths/scalar.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double PeakReach = 1;      // degrees from a line within which its peak is looked for
constexpr double DoubletWidth = 0.3; // degrees: a wider peak of a pattern with K-alpha-2 lines holds both
constexpr double Ka1WidthShare = 0.65;
constexpr double WidestSeed = 3; // degrees

/// A curve in 2-theta gives its terms per degree; the phases' polynomial takes 2-theta in radians.
float PerRadian(const InstrumentProfile& curve, int term)
{
    // A slope of 0.001 per degree becomes 0.001 / 0.01745, about 0.0573 per radian, and the square
    // term is divided twice. A curve in tan(theta) has no angle unit to convert and keeps its
    // coefficients.
    const double perDegree = curve.TanTheta ? 1 : Scalar::Radian;
    return static_cast<float>(curve.Coef[term] / std::pow(perDegree, term));
}

void StartIndividualWidths(WPFPhaseRec& phase)
{
    for (WPFParamRec& entry : phase.IFW) {
        entry.Value = DefaultFWHM;
        entry.Variance = 0;
    }
}

} // namespace

float DefaultFWHM = DefaultConstantFWHM;

float DefaultFwhmFor(float constantFwhm, double step)
{
    // A constant of 0.1 with a step of 0.05 gives 0.15, so a line spans at least three steps.
    return std::max(constantFwhm, static_cast<float>(3 * step));
}

void SetDefaultFWHM(double step)
{
    DefaultFWHM = DefaultFwhmFor(ConstantFWHM, step);
}

void SetStartWidths(WPFPhaseRec& phase)
{
    SetParam(phase.FWHMParam[0], DefaultFWHM);
    phase.TypedWidth = false;
    StartIndividualWidths(phase);
}

const InstrumentProfile* FollowedWidthCurve(bool follow)
{
    // An index outside the list counts as the constant FWHM.
    if (!follow || FwhmCurveIndex <= 0 || !InstrumentProfiles.Has(FwhmCurveIndex))
        return nullptr;
    return &InstrumentProfiles[FwhmCurveIndex];
}

void InitPhaseProfile(WPFModel& model, int phase, const InstrumentProfile* curve)
{
    if (phase < 0 || phase > model.LastPhase())
        return;
    WPFPhaseRec& r = model.Phases[phase].Rec;
    for (int i = 0; i < 3; ++i) {
        WPFParamRec& term = r.FWHMParam[i];
        if (curve) {
            SetParam(term, PerRadian(*curve, i));
            term.Flag = true;
            term.Round = i == 0 ? 2 : 3;
        } else {
            // The terms keep whether and from which round they are refined.
            SetParam(term, i == 0 ? DefaultFWHM : 0);
        }
    }
    StartIndividualWidths(r);
    r.TypedWidth = false;
    r.NoKa2 = false;
    r.WidthMode = false;
    r.IFWCount = 0;
    r.LineIntensityOn = false;
    // A negative AtomCount means that the phase has that many reference lines, stored from
    // FirstAtom + 1 on; for a phase with atoms the loop does not run.
    for (int j = 1; j <= -r.AtomCount; ++j)
        if (model.RefLines.Has(r.FirstAtom + j)) {
            PhaseRefLineRec& line = model.RefLines[r.FirstAtom + j];
            line.RefinedI = line.RefinedIEsd = 0;
            line.FixedI = false;
        }
}

bool HasStartWidths(const WPFPhaseRec& phase)
{
    // f0 is compared exactly with the present DefaultFWHM, so a phase that got its width before
    // SetDefaultFWHM changed the value no longer counts as being at its start.
    const WPFParamRec& f0 = phase.FWHMParam[0];
    return !phase.TypedWidth && f0.Flag && f0.Variance == 0 && f0.Value == DefaultFWHM;
}

bool WidthsToSeed(const WPFModel& model)
{
    return model.Global.MaxFWHM == 0 ||
           std::ranges::any_of(model.Phases, [](const WPFPhase& phase) { return HasStartWidths(phase.Rec); });
}

std::optional<double> NearestPeakFwhm(std::span<const PeakWidth> peaks, double twoTheta, bool ka2)
{
    double best = PeakReach;
    std::optional<double> fwhm;
    for (const PeakWidth& peak : peaks) {
        // The peaks must be in ascending 2-theta for this stop to hold. At 30 degrees, peaks at
        // 29.7 and 30.1 shrink the reach to 0.3 and then 0.1, and one at 30.5 ends the search.
        if (peak.TwoTheta > twoTheta + best)
            break;
        if (const double distance = std::abs(peak.TwoTheta - twoTheta); distance < best) {
            best = distance;
            fwhm = peak.Fwhm;
        }
    }
    // The share is taken before the limits are checked: with K-alpha-2 lines a width of 4 degrees
    // becomes 2.6 and is still accepted.
    if (fwhm && *fwhm > DoubletWidth && ka2)
        *fwhm *= Ka1WidthShare;
    if (!fwhm || *fwhm <= 0 || *fwhm >= WidestSeed)
        return std::nullopt;
    return fwhm;
}

float MaxFwhmFromPeaks(std::span<const PeakWidth> peaks)
{
    constexpr double Narrowest = 0.2; // degrees, before the factor
    double widest = Narrowest;
    for (const PeakWidth& peak : peaks)
        widest = std::max(widest, peak.Fwhm);
    // Without peaks the result is 5 * 0.2 = 1 degree; a widest peak of 0.5 gives 2.5, and from 1.8
    // on it stays at 9.
    return static_cast<float>(std::clamp(5 * widest, 1.0, 9.0));
}

bool SyncCagliotiOption(WPFGlobalRec& global, const InstrumentProfile* curve)
{
    if (!curve || global.OptCaglioti == curve->TanTheta)
        return false;
    global.OptCaglioti = curve->TanTheta;
    return true;
}

} // namespace kelo
