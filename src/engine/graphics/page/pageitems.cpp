/*
 * Turns the stored fractions of the annotations into twips of an area and paints them from back to
 * front: boxes, ellipses, lines, texts, tags. Fonts and tag radii come from the same helpers in
 * the drawing, in the covers that keep mark labels away, and in the sizes stored for the mouse, so
 * a change there reaches all three uses. The functions work on the record they are given, except
 * ClearPageItems, which empties lists of the global PageAnnotations.
 */
#include "engine/graphics/page/pageitems.h"

#include "platform/convert.h"
#include "platform/numbertext.h"

#include <QLineF>

namespace kelo {
namespace {

Font FaceOf(const TextLabel& label)
{
    return {double(label.Size), label.FontName.trimmed(), label.Bold, label.Italic, label.Underline};
}

Font TagFont(const PlotInk& ink, PageScale scale)
{
    return ink.FontOf(scale.ScaledFontSize(PrintLayout.PrintFontSize[PrintFont::NumberTag]));
}

/// The circle goes by the tag's place in the list: from the tenth on, and on paper, circles are wider.
double TagRadius(int place, const NumberTag& tag, const Font& font, Medium medium)
{
    // The floor of 22 twips per point keeps the circle of a narrow number from shrinking. At 10
    // points that is 220, so a tag whose number is narrower gets a radius of 110 on screen and 132
    // on paper, and from the tenth place on 132 and 154.
    const double diameter = std::max(PlotTextWidth(NumText(tag.Number), font), 22 * font.Points);
    const bool wider = place > 9;
    if (medium == Medium::Paper)
        return diameter * (wider ? 0.7 : 0.6);
    return diameter * (wider ? 0.6 : 0.5);
}

// Painting and covers both take their style from here; if font or angle differed between them,
// labels would avoid the wrong spot.
TextStyle PageTextStyle(const PlotInk& ink, const TextLabel& label)
{
    return {.Face = FaceOf(label), .Color = ink.Own(label.Color), .Angle = label.Vertical ? Plot::TurnedAngle() : 0};
}

bool IsOpaque(ShapeKind kind)
{
    return kind == ShapeKind::OpaqueRectangle || kind == ShapeKind::RoundedOpaqueRectangle ||
           kind == ShapeKind::OpaqueEllipse;
}

} // namespace

void DrawPageItems(Surface& surface, const PlotInk& ink, const PageAnnotationsRec& items, const QRectF& area,
                   PageScale scale)
{
    for (const auto* shapes : {&items.RectangleItems, &items.EllipseItems, &items.LineItems}) {
        for (const ShapeItem& shape : *shapes)
            DrawPageShape(surface, ink, shape, area);
    }
    for (const TextLabel& label : items.TextLabels)
        DrawPageText(surface, ink, label, area);
    DrawMarkers(surface, ink, items.NumberTags, area, scale);
}

void DrawPageShape(Surface& surface, const PlotInk& ink, const ShapeItem& shape, const QRectF& area)
{
    const Pen pen{ink.Own(shape.Color), double(PrintPenWidth(surface, PrintPen::Shape)), LineStyleOf(shape.LineStyle)};
    const Fill fill = IsOpaque(shape.Kind) ? Fill{ink[PlotColor::PatternBackground]} : Fill::None();
    const QLineF diagonal = ShapeDiagonal(shape, area);
    // The second corner may lie left of or above the first, so the box is normalized. Lines and
    // arrows use the raw diagonal, because its direction decides which end gets the head.
    const QRectF box = QRectF(diagonal.p1(), diagonal.p2()).normalized();

    switch (shape.Kind) {
    // An arrow is a head at the second end plus the plain line of the next case.
    case ShapeKind::Arrow:
        DrawArrowHead(surface, diagonal.p1(), diagonal.p2(), pen.Color);
        [[fallthrough]];
    case ShapeKind::Line:
        return surface.PlotLine(diagonal.p1(), diagonal.p2(), pen);
    case ShapeKind::RoundedRectangle:
    case ShapeKind::RoundedOpaqueRectangle:
        return surface.PlotRoundRect(box, std::min(box.width(), box.height()) / 10, pen, fill);
    case ShapeKind::Ellipse:
    case ShapeKind::OpaqueEllipse:
        return surface.PlotEllipse(box, pen, fill);
    // Plain and opaque rectangles end here and differ only in the fill chosen above.
    default:
        return surface.PlotRect(box, pen, fill);
    }
}

void DrawPageText(Surface& surface, const PlotInk& ink, const TextLabel& label, const QRectF& area)
{
    surface.PlotTextOut(PagePoint(area, label.X, label.Y), label.Text.trimmed(), PageTextStyle(ink, label));
}

std::vector<QRectF> PageItemCovers(const PageAnnotationsRec& items, const QRectF& area, Medium medium, PageScale scale)
{
    std::vector<QRectF> covers;
    // Line items are not visited, and shapes without a fill add nothing, so labels may run across
    // both.
    for (const auto* shapes : {&items.RectangleItems, &items.EllipseItems}) {
        for (const ShapeItem& shape : *shapes) {
            const QLineF diagonal = ShapeDiagonal(shape, area);
            if (IsOpaque(shape.Kind))
                covers.push_back(QRectF(diagonal.p1(), diagonal.p2()).normalized());
        }
    }
    const PlotInk ink = PlotInk::Page();
    for (const TextLabel& label : items.TextLabels)
        covers.push_back(
            TextBounds(PagePoint(area, label.X, label.Y), label.Text.trimmed(), PageTextStyle(ink, label)));
    const Font tagFont = TagFont(ink, scale);
    for (int place = 1; place <= items.NumberTags.Count(); ++place) {
        const NumberTag& tag = items.NumberTags[place];
        const double radius = TagRadius(place, tag, tagFont, medium);
        covers.emplace_back(PagePoint(area, tag.X, tag.Y) - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    }
    return covers;
}

void DrawMarkers(Surface& surface, const PlotInk& ink, const NumberedList<NumberTag>& tags, const QRectF& area,
                 PageScale scale)
{
    const TextStyle style{TagFont(ink, scale), ink[PlotColor::Foreground], Qt::AlignCenter};
    for (int place = 1; place <= tags.Count(); ++place) {
        const NumberTag& tag = tags[place];
        const QPointF centre = PagePoint(area, tag.X, tag.Y);
        // The filled circle has to come before the number, which it would otherwise paint over.
        surface.PlotCircle(centre, TagRadius(place, tag, style.Face, surface.Kind()), {style.Color},
                           {ink[PlotColor::PatternBackground]});
        surface.PlotTextOut(centre, NumText(tag.Number), style);
    }
}

void DrawArrowHead(Surface& surface, QPointF from, QPointF tip, const QColor& color)
{
    constexpr double HeadLength = 180;
    const double length = QLineF(from, tip).length();
    // This also keeps a length of zero out of the division below.
    if (length < HeadLength)
        return;
    const QPointF back = (from - tip) / length;
    const QPointF base = tip + back * HeadLength;
    // The wing is the unit vector turned by a right angle. For a line from (0, 0) to (2000, 0) the
    // base is (1820, 0) and the corners lie 45 to either side of it, at y -45 and 45; up to a
    // length of 1500 they lie 30 away.
    const QPointF wing = QPointF(-back.y(), back.x()) * (length > 1500 ? 45 : 30);
    surface.PlotPolygon(std::array{base + wing, tip, base - wing}, {color}, {color});
}

QPointF PagePoint(const QRectF& area, double x, double y)
{
    // In an area that starts at 100 and is 2000 wide, the fraction 0.25 lies at 100 + 500 = 600.
    return area.topLeft() + QPointF(x * area.width(), y * area.height());
}

QLineF ShapeDiagonal(const ShapeItem& shape, const QRectF& area)
{
    return {PagePoint(area, shape.X1, shape.Y1), PagePoint(area, shape.X2, shape.Y2)};
}

void MeasurePageItems(PageAnnotationsRec& items, PageScale scale)
{
    std::ranges::for_each(items.TextLabels, MeasureText);
    // As the preview draws them: what the mouse can pick there.
    for (int place = 1; place <= items.NumberTags.Count(); ++place) {
        NumberTag& tag = items.NumberTags[place];
        tag.Radius = ToInt(TagRadius(place, tag, TagFont(PlotInk::Page(), scale), Medium::Screen));
    }
}

void MeasureText(TextLabel& label)
{
    // Taken along the line of reading: Vertical is not looked at, so a turned text of 12 points
    // still gets a height of 240 twips.
    label.Width = ToInt(PlotTextWidth(label.Text.trimmed(), FaceOf(label)));
    label.Height = ToInt(label.Size * TwipsPerPoint);
}

void ClearPageItems(PageItemKind kind)
{
    const auto clear = [kind](PageItemKind ofList, auto& list) {
        if (kind == PageItemKind::All || kind == ofList)
            list = {};
    };
    clear(PageItemKind::Texts, PageAnnotations.TextLabels);
    clear(PageItemKind::Lines, PageAnnotations.LineItems);
    clear(PageItemKind::Rectangles, PageAnnotations.RectangleItems);
    clear(PageItemKind::Ellipses, PageAnnotations.EllipseItems);
    clear(PageItemKind::NumberTags, PageAnnotations.NumberTags);
}

} // namespace kelo
