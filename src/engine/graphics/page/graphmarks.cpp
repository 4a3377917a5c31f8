/*
 * Draws error bars and result circles at given points, with both directions of bar going through
 * one helper.
 */
#include "engine/graphics/page/graphmarks.h"

#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/model/prefs.h"

namespace kelo {
namespace {

// A cap reaches this many twips to either side, whatever the length of the bar.
constexpr double CapReach = 30;

/// `along` is a unit vector.
void DrawErrorBar(Surface& surface, QPointF centre, QPointF along, double half, const Pen& pen)
{
    if (half < surface.DotSize())
        return;
    // Swapping x and y turns {0, 1} into {1, 0}, which is perpendicular only because `along` lies
    // on an axis; a slanted bar would need a true rotation.
    const QPointF cap = CapReach * along.transposed();
    surface.PlotLine(centre - half * along, centre + half * along, pen);
    for (const QPointF end : {centre - half * along, centre + half * along})
        surface.PlotLine(end - cap, end + cap, pen);
}

} // namespace

void DrawOutLine(Surface& surface, QPointF centre, double half, const Pen& pen)
{
    DrawErrorBar(surface, centre, {0, 1}, half, pen);
}

void DrawErrorBarX(Surface& surface, QPointF centre, double half, const Pen& pen)
{
    DrawErrorBar(surface, centre, {1, 0}, half, pen);
}

void DrawResultMark(Surface& surface, QPointF centre, double radius, const Pen& pen, bool used)
{
    const bool colored = surface.Kind() != Medium::Paper || Prefs.ResultMarkColors;
    surface.PlotCircle(centre, radius, pen, ResultMarkFill(used, colored));
}

} // namespace kelo
