// The charts of the quantitative analysis as a pane that the user clicks to colour them, and the small rules that
// the window's chart controls share with it.

#pragma once

#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/graphics/quant/quantchart.h"
#include "gui/kit/plotpane.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

class QMouseEvent;

namespace kelo {

/// The entry of the slice colours and labels that the palette and the label spinners act on: the selected phase, or
/// the rest with Ctrl held down when there is a rest.
int SelectedSlot(int phase, bool ctrl = CtrlDown());

/// Arrows that give a chart setting `next(now, direction)`, held within its limits. At the limit that they head for
/// they beep and change nothing.
template <class Value>
std::function<void(int)> ChartSteps(Value& value, double lowest, double highest, double (*next)(double, int))
{
    return [&value, lowest, highest, next](int direction) {
        const double now = value;
        const double wanted = next(now, direction);
        if (std::abs(now - (wanted > now ? highest : lowest)) < 1e-6) {
            Beep();
            return;
        }
        value = Value(std::clamp(wanted, lowest, highest));
    };
}

/// The charts with the palette strip. A click on a colour of the strip gives it to the selected slice, or to the
/// title with Shift held down or no phase selected; a click on a slice, a bar or a legend row picks the colour of
/// its phase in the colour dialog, and one on the title its colour. The shapes are those that the last drawing kept.
class ChartPane : public PlotPane {
public:
    explicit ChartPane(std::function<int()> phase);

protected:
    void DrawPicture(Surface& surface) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<int()> m_phase;
    std::vector<ChartShape> m_shapes;
    std::vector<QRectF> m_palette;
    double m_titleTop = 0;
};

} // namespace kelo
