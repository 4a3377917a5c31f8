#pragma once

// How things look on a Surface: pens, fills, gradients and text styles.

#include "engine/model/colorref.h"

#include <QColor>
#include <QString>

namespace kelo {

/// The styles that records hold as numbers. An unknown number gives a solid line and no fill.
LineStyle LineStyleOf(int code);
FillStyle FillStyleOf(int code);

struct Pen {
    QColor Color = Qt::black;
    double Width = 1; // dots of the surface, see Surface::DotSize
    LineStyle Style = LineStyle::Solid;

    static Pen None() { return {.Style = LineStyle::Invisible}; }
    bool Visible() const { return Style != LineStyle::Invisible; }
    bool operator==(const Pen&) const = default;
};

struct Fill {
    QColor Color = Qt::black;
    FillStyle Style = FillStyle::Solid;
    /// Edges left unsmoothed on a screen, where a line is drawn over them: the fill of a dense outline is then much
    /// quicker.
    bool Sharp = false;

    static Fill None() { return {.Style = FillStyle::Transparent}; }
    bool Visible() const { return Style != FillStyle::Transparent; }
    bool operator==(const Fill&) const = default;
};

struct Gradient {
    QColor From; // at the top or left edge
    QColor To;
    Qt::Orientation Direction = Qt::Vertical;
};

struct Font {
    double Points = 9;
    QString Family = {}; // empty: a plain sans-serif face
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const Font&) const = default;
};

/// How much larger than the usual 9 points a face is, at least 1. A drawing's texts, and the margins and rows that
/// hold them, grow by it.
double TextScale(const Font& face);

struct TextStyle {
    Font Face = {};
    QColor Color = Qt::black;
    Qt::Alignment Anchor = Qt::AlignLeft | Qt::AlignTop; // the point of the unturned text that is placed
    double Angle = 0;                                    // degrees anticlockwise: 90 reads upwards

    TextStyle AnchoredAt(Qt::Alignment anchor) const { return {Face, Color, anchor, Angle}; }
    TextStyle Colored(const QColor& color) const { return {Face, color, Anchor, Angle}; }
    TextStyle Turned(double angle) const { return {Face, Color, Anchor, angle}; }
};

/// Lightens (factor above 1) or darkens a colour. An empty channel is raised first, so that pure colours lighten too.
QColor ScaleColor(const QColor& color, double factor);

/// The colour that lies `share` (0 to 1) of the way from `from` to `to`.
QColor MixColors(const QColor& from, const QColor& to, double share);

QColor WithOpacity(QColor color, double opacity);

/// A colour that was chosen for a plot, such as yellow, or blue on a dark desktop, moved towards the desktop's text
/// colour until text in it stands out from the ground of lists and fields.
QColor Legible(QColor color);

} // namespace kelo
