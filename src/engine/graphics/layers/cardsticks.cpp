/*
 * Draws the selected card's lines over the plot, either as vertical sticks or as a profile
 * computed from them, clipped to the plot box.
 */
#include "engine/graphics/layers/cardsticks.h"

#include "engine/graphics/layers/lineprofile.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/searchmatch/hits/cardlines.h"

namespace kelo {

void DrawCardLines(const Plot& plot, CardMatch match)
{
    const std::optional<CardLines>& shown = ShownCardLines();
    if (!shown || ScanCount() == 0 || !plot.Map.Valid())
        return;
    // A copy, so that ignoring the match resets the scales and the shift for this drawing alone.
    OverlayRec card = shown->Sticks;
    if (match == CardMatch::Ignored) {
        card.IScale = card.DRatio = 1;
        card.Shift2T = 0;
    }
    std::vector<Stick> sticks = CalcOverlaySticks(plot.Map, card);
    // Sticks without intensities all get the same short height.
    if (!shown->HasIntensities) {
        for (Stick& stick : sticks)
            stick.Top.setY(plot.ShortStickTop(Prefs.StickScale));
    }

    const ClipScope clip(plot.Target, plot.Box());
    const QColor color = plot.Ink[PlotColor::Reflections];
    if (RefDbOptions.HitProfileMode > 0)
        return DrawOverlayProfile(plot, card, sticks, {color});
    for (const Stick& stick : sticks)
        plot.Target.PlotVLine(stick.Top.x(), plot.Box().bottom(), stick.Top.y(), {color, Prefs.StickWidth + 1.0});
}

} // namespace kelo
