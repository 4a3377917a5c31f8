#include "engine/wholefit/phaseprofile.h"

namespace kelo {
namespace {

constexpr float DefaultFwhm = 0.1F; // degrees, as a new phase starts

} // namespace

void InitPhaseProfile(WPFModel& model, int phase)
{
    if (phase < 0 || phase > model.LastPhase())
        return;
    WPFPhaseRec& r = model.Phases[phase].Rec;
    for (int i = 0; i < 3; ++i) {
        SetParam(r.FWHMParam[i], i == 0 ? DefaultFwhm : 0);
        r.FWHMParam[i].Round = 2 + i;
    }
    r.FWHMParam[0].Flag = r.FWHMParam[1].Flag = true;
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

} // namespace kelo
