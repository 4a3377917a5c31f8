#pragma once

#include "engine/model/colorref.h"
#include "gui/kit/plotpane.h"

namespace kelo {

/// The settings of one two-colour gradient.
struct FadeSettings {
    ColorRef& From;
    ColorRef& To;
    bool& Horizontal;
};

/// Shows a gradient, and swaps its colours at a right or a double click. Given a text colour, it shows a sample in it,
/// and a click chooses that colour.
class FadePreview : public PlotPane {
public:
    explicit FadePreview(FadeSettings fade, ColorRef* textColor = nullptr);

    QSize sizeHint() const override { return {80, fontMetrics().height() + 8}; }
    /// Gives the second colour light blue when it is painted equal to the first, as the graphs it stands for do.
    void KeepColorsApart() { m_keepApart = true; }

protected:
    void DrawPicture(Surface& surface) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Swap();

    FadeSettings m_fade;
    ColorRef* m_textColor;
    bool m_keepApart = false;
};

} // namespace kelo
