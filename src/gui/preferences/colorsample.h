#pragma once

#include "engine/services/view/coloritems.h"
#include "gui/kit/plotpane.h"

namespace kelo {

/// Shows a colour as its item is drawn, on the ground that it will have. For painted peaks a click steps the fill.
class ItemColorSample : public PlotPane {
public:
    struct Subject {
        ColorItem Item;
        ColorRef Color;
        PlotPalette Palette;
    };

    explicit ItemColorSample(std::function<Subject()> subject);

    QSize sizeHint() const override { return {80, 2 * fontMetrics().height()}; }

protected:
    void DrawPicture(Surface& surface) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<Subject()> m_subject;
};

} // namespace kelo
