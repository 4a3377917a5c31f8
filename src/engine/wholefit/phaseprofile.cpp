#include "engine/wholefit/phaseprofile.h"

#include "numlib/maths/scalar.h"

#include <cmath>

namespace kelo {
namespace {

constexpr float DefaultFwhm = 0.1F; // degrees, as a new phase starts

/// A curve in 2-theta gives its terms per degree; the phases' polynomial takes 2-theta in radians.
float PerRadian(const InstrumentProfile& curve, int term)
{
    const double perDegree = curve.TanTheta ? 1 : Scalar::Radian;
    return static_cast<float>(curve.Coef[term] / std::pow(perDegree, term));
}

} // namespace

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
            SetParam(term, i == 0 ? DefaultFwhm : 0);
            term.Flag = term.Flag || i < 2;
            term.Round = 2 + i;
        }
    }
    for (WPFParamRec& entry : r.IFW) {
        entry.Value = DefaultFwhm;
        entry.Variance = 0;
    }
    r.WidthMode = false;
    r.IFWCount = 0;
    r.LineIntensityOn = false;
    for (int j = 1; j <= -r.AtomCount; ++j)
        if (model.RefLines.Has(r.FirstAtom + j)) {
            PhaseRefLineRec& line = model.RefLines[r.FirstAtom + j];
            line.RefinedI = line.RefinedIEsd = 0;
            line.FixedI = false;
        }
}

bool SyncCagliotiOption(WPFGlobalRec& global, const InstrumentProfile* curve)
{
    if (!curve || global.OptCaglioti == curve->TanTheta)
        return false;
    global.OptCaglioti = curve->TanTheta;
    return true;
}

} // namespace kelo
