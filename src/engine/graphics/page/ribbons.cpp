/*
 * Stacks narrow panels for the shown overlays or, when no overlays are loaded, for the phases of
 * the fit. FitRibbons settles number and height from the room on the page, and DrawLineRibbons
 * then draws that many downwards and records in page.Geometry how many found no place. Each ribbon
 * is painted in layers: ground, lines, captions, frame.
 */
#include "engine/graphics/page/ribbons.h"

#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/graphics/layers/wholefitlayer.h"
#include "engine/graphics/page/captions.h"
#include "engine/graphics/plot/backgrounds.h"
#include "platform/convert.h"

#include <cmath>

namespace kelo {
namespace {

constexpr int MostRibbons = 32;

void DrawRibbon(GraphPage& page, int overlay, const QRectF& box)
{
    Plot plot = page.PlotAt(box);
    plot.Map = RibbonMap(box, PlotState.ViewFrom, PlotState.ViewTo);
    plot.Options.Labels = PrintLayout.AnnotateFlags[PrintItem::LineLabels];
    page.DrawGround(plot, PrintLayout.PrintRibbonFade);
    DrawRefOverlay(plot, StickView::Ribbon, overlay);

    // The overlay's name stands in one top corner, and the name of a root scale in the other.
    const QRectF inside = box.adjusted(60, 20, -60, 0);
    const TextStyle style{page.FontOf(PrintFont::OverlayID), page.Ink.OverlayColor(overlay)};
    const auto write = [&](const QString& text, bool left) {
        const TextStyle anchored = style.AnchoredAt(left ? Qt::AlignLeft : Qt::AlignRight);
        const QPointF at = left ? inside.topLeft() : inside.topRight();
        const QRectF bounds = TextBounds(at, text, anchored);
        // On a faded ground a flat patch would show, so the text is backed only where no fade is
        // drawn. The patch is clipped to the ribbon to spare its neighbours.
        if (!(PrintLayout.PrintRibbonFade && FadeAllowed(page.Target, page.Ink)))
            page.Target.FillRect(bounds.adjusted(-15, 0, 15, 0) & box, page.Ink[PlotColor::PatternBackground]);
        page.Target.PlotTextOut(at, text, anchored);
        // Reserved before DrawLabels runs, so that the line labels keep clear of the captions.
        plot.Labels.Reserve(bounds);
    };
    const bool nameAtLeft = PrintLayout.AnnotateFlags[PrintItem::LeftAligned];
    write(OverlayLegendLine(overlay, style.Face, inside.width()), nameAtLeft);
    if (plot.Map.Mode() == ScaleMode::SquareRoot)
        write(IntensityUnitText(ScaleMode::SquareRoot, CaptionForm::Short), !nameAtLeft);

    plot.DrawLabels();
    page.DrawFrame(plot);
    page.Geometry.LegendEntries[overlay] = box;
}

/// The ribbon of a phase of the fit, with its name and weight in its colour in a top corner.
void DrawFitRibbon(GraphPage& page, int phase, const QRectF& box)
{
    Plot plot = page.PlotAt(box);
    plot.Map = RibbonMap(box, PlotState.ViewFrom, PlotState.ViewTo);
    page.DrawGround(plot, PrintLayout.PrintRibbonFade);
    DrawWholeFitRibbon(plot, phase);
    const QRectF inside = box.adjusted(60, 20, -60, 0);
    const bool left = PrintLayout.AnnotateFlags[PrintItem::LeftAligned];
    const TextStyle style{page.FontOf(PrintFont::OverlayID), WholeFitPhaseColor(plot, phase),
                          left ? Qt::AlignLeft : Qt::AlignRight};
    const QPointF at = left ? inside.topLeft() : inside.topRight();
    const QString text = ElidedText(WholeFitPhaseLabel(phase), style.Face, inside.width());
    if (!(PrintLayout.PrintRibbonFade && FadeAllowed(page.Target, page.Ink)))
        page.Target.FillRect(TextBounds(at, text, style).adjusted(-15, 0, 15, 0) & box,
                             page.Ink[PlotColor::PatternBackground]);
    page.Target.PlotTextOut(at, text, style);
    page.DrawFrame(plot);
}

/// Without reference overlays the phases of the fit have the ribbons.
int PhasesWithRibbons()
{
    // Loaded overlays that are all hidden give 0; the phases of the fit do not take their place.
    return static_cast<int>(OverlayCount() != 0 ? std::ranges::count_if(RefOverlay, &OverlayRec::IsShown)
                                                : std::ssize(WholeFitRibbonPhases()));
}

} // namespace

int CountRibbons()
{
    return std::min(PhasesWithRibbons(), MostRibbons);
}

RibbonStack FitRibbons(const GraphPage& page, int room, int patternHeight)
{
    const int wanted = CountRibbons();
    // Also keeps zero out of the divisions below.
    if (wanted == 0)
        return {};
    const int gap = page.Gap(PrintGap::Ribbons);
    const int least = std::max(ToInt(210 * page.Scale.Y), 150);
    // The more ribbons, the lower each one: four get half the set height, nine a third.
    const int preferred = ToInt(page.Twips(PrintLayout.RibbonHeight) * page.Scale.Y / std::sqrt(wanted));

    const int forRibbons = std::max(room - patternHeight, 0);
    const int filling = (forRibbons - (wanted - 1) * gap) / wanted;
    // The least height wins over fitting them all. With 1000 twips for 5 ribbons, a gap of 50, a
    // preferred height of 300 and a least of 210, filling is (1000 - 200) / 5 = 160, so the height
    // becomes 210.
    const int height = std::max(patternHeight == 0 ? filling : std::min(preferred, filling), least);
    // The last ribbon needs no gap after it, hence the gap added to the room: 1050 / 260 gives 4
    // ribbons in the example, which take 4 * 210 + 3 * 50 = 990 twips.
    return {std::min(wanted, (forRibbons + gap) / std::max(height + gap, 1)), height, gap};
}

void DrawLineRibbons(GraphPage& page, const RibbonStack& ribbons, double top)
{
    page.Geometry.PhasesToShow = PhasesWithRibbons();
    // Counted from the number before the cap: of 40 shown overlays at least 8 are reported as left
    // out.
    page.Geometry.PhasesLeftOut = page.Geometry.PhasesToShow - ribbons.Count;
    QRectF box(page.Area().left(), top, page.Area().width(), ribbons.Height);
    if (OverlayCount() == 0) {
        const std::vector<int> phases = WholeFitRibbonPhases();
        for (std::size_t k = 0; k < phases.size() && int(k) < ribbons.Count; ++k) {
            DrawFitRibbon(page, phases[k], box);
            box.translate(0, ribbons.Height + ribbons.Gap);
        }
        return;
    }
    // Hidden overlays are passed over without using up a place, so `drawn` counts apart from the
    // overlay's number.
    for (int overlay = 1, drawn = 0; overlay <= OverlayCount() && drawn < ribbons.Count; ++overlay) {
        if (!RefOverlay[overlay].IsShown())
            continue;
        DrawRibbon(page, overlay, box);
        box.translate(0, ribbons.Height + ribbons.Gap);
        ++drawn;
    }
}

} // namespace kelo
