#pragma once

// The fill of something drawn: a sample of it, and a bar of ready colours.

#include "engine/model/colorref.h"
#include "gui/kit/controls/bound.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/layout.h"

#include <QWidget>

namespace kelo {

/// A patch of a colour, perhaps hatched. A click opens the colour dialog.
class ColorPatch : public ControlOf<ColorPatch, QWidget> {
public:
    ColorPatch(const QString& name, Bound<ColorRef> color);

    ColorPatch& Hatched(std::function<FillStyle()> style) { return With(m_style, std::move(style)); }
    QSize sizeHint() const override;

protected:
    void ShowValue() override { update(); }
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Bound<ColorRef> m_color;
    std::function<FillStyle()> m_style;
};

/// What a right click on a row of colours does.
enum class RightClick { Nothing, ColorDialog };

/// A row of the ready colours, from which a click picks one.
class ColorStrip : public ControlOf<ColorStrip, QWidget> {
public:
    ColorStrip(const QString& name, Bound<ColorRef> color, RightClick right = RightClick::Nothing);

    /// Moves the row by one colour; it beeps at the ends.
    void Scroll(int direction);
    void ScrollTo(int firstSwatch);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Side() const { return std::max(height() - 1, 1); }

    Bound<ColorRef> m_color;
    RightClick m_right;
    int m_firstSwatch = 14;
};

ColorPatch& ColorSample(const QString& name, Bound<ColorRef> color);

/// A ColorStrip between two arrows that scroll it, and the button `ColorSys` for the colour dialog.
Item ColorBar(const QString& name, const Bound<ColorRef>& color, RightClick right = RightClick::Nothing);

} // namespace kelo
