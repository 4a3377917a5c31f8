/*
 * Marks the internal standard with one vertical stick while the xLattice window is open,
 * UseInternal is set and the spacing StdD is positive.
 */
#include "engine/graphics/layers/standardline.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/latticeset.h"
#include "engine/model/prefs.h"

namespace kelo {

void DrawStandardLine(Plot& plot)
{
    if (!FormOpen(WindowId::xLattice) || !LatticeSet.UseInternal || LatticeSet.StdD <= 0)
        return;
    // Bragg's law: half the wavelength over d is sin(theta), so the return above for StdD <= 0
    // also keeps this division valid.
    const float angle = SinToTwoTheta(HalfLambda() / LatticeSet.StdD);
    if (!plot.Map.Holds(angle))
        return;
    const double x = plot.Map.XOf(angle);
    plot.Target.PlotVLine(x, plot.Box().bottom(), plot.ShortStickTop(Prefs.StickScale),
                          plot.PenOf(plot.Ink[PlotColor::Reflections], PrintPen::Marker));
}

} // namespace kelo
