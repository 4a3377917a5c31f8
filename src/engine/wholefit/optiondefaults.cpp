/*
 * Assigns the built-in values field by field to the two records that the caller passes, so a field
 * not named here keeps what it held.
 */
#include "engine/wholefit/optiondefaults.h"

namespace kelo {

void ResetWPFOptions(WPFGlobalRec& g, WPFWindowOptions& options)
{
    g.OptCaglioti = false;
    g.OptWeightSqrt = false;
    g.OptWeightSin = false;
    g.OptCentroid = false;
    g.OptNegScale = false;
    g.OptNegB = true;
    g.OptNegOcc = true;
    g.OptAnomalous = true;
    g.OptIsoBOnly = false;
    g.OptDampShifts = false;
    g.OptToConvergence = true;
    g.OptFileWeights = false;
    g.LPKind = LPGeometry::Diffractometer;
    // A freshly made record supplies the display flags and the four thresholds, so these follow
    // the initial values of the type, unlike the options set to literals.
    const WPFWindowOptions defaults;
    options.DisplayFlags = defaults.DisplayFlags;
    options.PrintEsd = false;
    options.CorrelationCutoff = defaults.CorrelationCutoff;
    options.Eps = defaults.Eps;
    options.LatticeDrift = defaults.LatticeDrift;
    options.AtomShift = defaults.AtomShift;
    // The background counts in R% after a reset, though a first start leaves it out.
    options.InitBackground = true;
    options.InitScales = true;
    options.BackgroundInR = true;
    options.InstrumentCurve = false;
}

} // namespace kelo
