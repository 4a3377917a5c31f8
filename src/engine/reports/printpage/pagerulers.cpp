/*
 * Draws ticks inwards from the top and the left edge of the page, using one routine that swaps the
 * coordinates for the vertical run. Places are multiples of the step, not running sums, so
 * rounding errors do not add up.
 */
#include "engine/reports/printpage/pagerulers.h"

#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/prefs.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

void DrawRuler(Surface& page, Qt::Orientation run)
{
    const bool inches = Prefs.PageUnits == PageUnit::Inch;
    const int ticksPerUnit = inches ? 8 : 2;
    const double step = double(TwipsPerUnit()) / ticksPerUnit;
    const bool level = run == Qt::Horizontal;
    const auto at = [level](double along, double inwards) {
        return level ? QPointF(along, inwards) : QPointF(inwards, along);
    };

    const PlotInk ink = PlotInk::Page();
    const TextStyle style{ink.FontOf(6), ink[PlotColor::Foreground],
                          level ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter};
    // Starting at 1 leaves the corner free, where the two rulers meet.
    for (int tick = 1; tick * step < (level ? page.SurfaceWidth() : page.SurfaceHeight()); ++tick) {
        const bool whole = tick % ticksPerUnit == 0;
        // Inches are cut into eighths, with length 6 at whole inches, 4 at halves and 2 elsewhere.
        // The other unit has halves of length 3.
        const int part = !inches ? 3 : tick % 4 == 0 ? 4 : 2;
        const QPointF end = at(tick * step, ToTwips(whole ? 6 : part));
        page.PlotLine(at(tick * step, 0), end, {style.Color});
        // Only the last digit is written, so unit 12 shows a 2.
        if (whole && PrintLayout.ShowRulerScales)
            page.PlotTextOut(end, NumText(tick / ticksPerUnit % 10), style);
    }
}

} // namespace

void DrawPageRulers(Surface& page)
{
    DrawRuler(page, Qt::Horizontal);
    DrawRuler(page, Qt::Vertical);
}

} // namespace kelo
