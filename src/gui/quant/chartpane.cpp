/*
 * Draws the quantitative charts and turns a released mouse button into a colour change.
 * DrawPicture also keeps the places, in twips, that a click is tested against, so a hit matches
 * the picture last painted. A click tries the palette boxes first, then the title, then the chart
 * shapes, and stops at the first hit. New colours go into QuantSetup, and Notify announces them.
 */
#include "gui/quant/chartpane.h"

#include "engine/core/changes.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/colortables.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/rir.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls/colors.h"

#include <QMouseEvent>

namespace kelo {

int SelectedSlot(int phase, bool ctrl)
{
    // Slot 0 is the rest: with phase 3 selected, Ctrl gives 0 if there is a rest and 3 if not.
    return ctrl && OthersAndAmorphous().Any() ? 0 : phase;
}

ChartPane::ChartPane(std::function<int()> phase)
    : PlotPane("PicBox", Changed::Overlays | Changed::Fits | Changed::Settings), m_phase(std::move(phase))
{
    setMinimumSize(360, 240);
}

void ChartPane::DrawPicture(Surface& surface)
{
    PaintGraphBack(surface, surface.Bounds());
    if (QuantSetup.ShowPalette)
        DrawPaletteStrip(surface, surface.Bounds());
    const QRectF charts = QuantSetup.ShowPalette ? BesidePalette(surface.Bounds()) : surface.Bounds();
    m_shapes = DrawQuantChart(surface, charts, {.Points = font().pointSizeF()});
    // With the strip hidden the boxes are emptied, so none left from an earlier drawing can catch
    // a click.
    m_palette = QuantSetup.ShowPalette ? PaletteBoxes(surface.Bounds(), surface.Resolution()) : std::vector<QRectF>{};
    m_titleTop = surface.SurfaceHeight() - 600;
}

void ChartPane::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = ToTwips(event->position());
    const auto box = std::ranges::find_if(m_palette, [&](const QRectF& each) { return each.contains(at); });
    if (box != m_palette.end()) {
        const ColorRef color = ColorPalette.at(std::size_t(box - m_palette.begin()));
        const Qt::KeyboardModifiers keys = event->modifiers();
        // Shift wins over Ctrl, and with no phase selected the title takes the colour even if Ctrl
        // is held.
        if (keys.testFlag(Qt::ShiftModifier) || m_phase() == 0)
            QuantSetup.TitleColor = color;
        else
            QuantSetup.SliceColors.at(std::size_t(SelectedSlot(m_phase(), keys.testFlag(Qt::ControlModifier)))) = color;
        Notify(Changed::Settings);
        return;
    }
    // The title stands centred below the charts, away from the sides.
    constexpr double TitleSides = 1500; // twips
    if (!QuantSetup.QuantTitle.trimmed().isEmpty() && at.y() > m_titleTop && at.x() > TitleSides &&
        at.x() < ToTwips(width()) - TitleSides) {
        if (const auto color = ChooseColor(QuantSetup.TitleColor, this)) {
            QuantSetup.TitleColor = *color;
            Notify(Changed::Settings);
        }
        return;
    }
    for (const ChartShape& shape : m_shapes) {
        if (!shape.Outline.containsPoint(at, Qt::OddEvenFill))
            continue;
        ColorRef& slice = QuantSetup.SliceColors.at(std::size_t(shape.Entry));
        // Entry 0 has no overlay to borrow a colour from, so its dialog starts from the stored
        // value even if that is NoColor.
        const ColorRef start = slice == NoColor && shape.Entry > 0 ? RefOverlay[shape.Entry].Color : slice;
        if (const auto color = ChooseColor(start, this)) {
            slice = *color;
            Notify(Changed::Settings);
        }
        return;
    }
}

} // namespace kelo
