/*
 * Finds the page item under the mouse and makes new texts and number tags where the mouse points.
 * Items keep their places as fractions of the page, so a search turns them into twips of the view
 * and tests the point there, while making an item divides the point by the view's size. The
 * searches share one backward walk through a numbered list and differ only in their hit test. The
 * view's width and height must not be zero when an item is made.
 */
#include "engine/graphics/page/itempicking.h"

#include "engine/graphics/page/pageitems.h"
#include "engine/model/prefs.h"

#include <QLineF>

#include <cmath>

namespace kelo {
namespace {

/// To the twip, so that a fraction in single precision gives back the point that it was made from.
QPointF ViewPoint(QSizeF size, double x, double y)
{
    return PagePoint({QPointF(), size}, x, y).toPoint();
}

// The bounds may come in either order and both count as inside, so a line drawn from right to left
// needs no sorting first.
bool Between(double value, double a, double b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

bool InBox(QPointF point, QPointF corner, QPointF opposite)
{
    return Between(point.x(), corner.x(), opposite.x()) && Between(point.y(), corner.y(), opposite.y());
}

template <class Item>
int FindLast(const NumberedList<Item>& items, auto isHit)
{
    // Lists are numbered from 1, and walking down from the end lets the item drawn on top win. The
    // loop stops at 0 before the test is called, so 0 means no hit, also for an empty list.
    int number = items.Count();
    while (number > 0 && !isHit(items[number]))
        --number;
    return number;
}

int LowestFreeNumber(const NumberedList<NumberTag>& tags)
{
    constexpr int HighestNumber = 99;
    // With tags 1, 2 and 4 the answer is 3. Once 1 to 98 are all taken, 99 is given, even
    // repeatedly.
    int number = 1;
    while (number < HighestNumber && std::ranges::find(tags, number, &NumberTag::Number) != tags.end())
        ++number;
    return number;
}

} // namespace

bool HitTestAnnotation(const ShapeItem& line, QSizeF size, QPointF point)
{
    constexpr double Reach = 60;
    constexpr double Straight = 45; // a line whose ends differ by less counts as upright or level
    const QLineF ends(ViewPoint(size, line.X1, line.Y1), ViewPoint(size, line.X2, line.Y2));
    const auto nearEither = [](double value, double a, double b) {
        return std::min(std::abs(value - a), std::abs(value - b)) < Reach;
    };

    // Upright and level lines need their own tests, because the box between their ends is too thin
    // to hit. A line of no length ends here too, so the division by the length further down never
    // meets zero.
    if (std::abs(ends.dx()) < Straight)
        return nearEither(point.x(), ends.x1(), ends.x2()) && Between(point.y(), ends.y1(), ends.y2());
    if (std::abs(ends.dy()) < Straight)
        return nearEither(point.y(), ends.y1(), ends.y2()) && Between(point.x(), ends.x1(), ends.x2());
    // The cross product divided by the length is the distance from the endless line; the box then
    // cuts it off at the ends. For a line from (0, 0) to (3000, 4000), the point (1500, 2060)
    // gives 180000 / 5000 = 36, a hit.
    const QPointF offset = point - ends.p1();
    const double distance = std::abs(offset.x() * ends.dy() - offset.y() * ends.dx()) / ends.length();
    return distance < Reach && InBox(point, ends.p1(), ends.p2());
}

bool PointInAnnotation(const TextLabel& label, QSizeF size, QPointF point)
{
    const QPointF anchor = ViewPoint(size, label.X, label.Y);
    QPointF extent(label.Width, label.Height);
    // Upright text swaps its sides. A label 900 wide and 240 high reaches 240 right and 900 up
    // from its anchor, or 240 left and 900 down with VerticalLettering.
    if (label.Vertical)
        extent = QPointF(label.Height, -label.Width) * (Prefs.VerticalLettering ? -1 : 1);
    return InBox(point, anchor, anchor + extent);
}

int FindPageLine(const NumberedList<ShapeItem>& lines, QSizeF size, QPointF point)
{
    return FindLast(lines, [=](const ShapeItem& line) { return HitTestAnnotation(line, size, point); });
}

int FindPageText(const NumberedList<TextLabel>& labels, QSizeF size, QPointF point)
{
    return FindLast(labels, [=](const TextLabel& label) { return PointInAnnotation(label, size, point); });
}

int FindPageBox(const NumberedList<ShapeItem>& shapes, QSizeF size, QPointF point)
{
    return FindLast(shapes, [=](const ShapeItem& shape) {
        return InBox(point, ViewPoint(size, shape.X1, shape.Y1), ViewPoint(size, shape.X2, shape.Y2));
    });
}

int AnnotationToPage(const NumberedList<NumberTag>& tags, QSizeF size, QPointF point)
{
    return FindLast(tags, [=](const NumberTag& tag) {
        // The larger of the two offsets is compared, so the target is a square around the tag's
        // centre.
        const QPointF offset = point - ViewPoint(size, tag.X, tag.Y);
        return std::max(std::abs(offset.x()), std::abs(offset.y())) < tag.Radius;
    });
}

TextLabel SetAnnotation(const QString& text, ColorRef color, QSizeF size, QPointF point)
{
    const PageFont& font = FontSet[PageFontUse::Annotation];
    TextLabel label{.X = float(point.x() / size.width()),
                    .Y = float(point.y() / size.height()),
                    .Color = color,
                    .Size = PrintLayout.PrintFontSize[PrintFont::Text],
                    .Bold = font.Bold,
                    .Italic = font.Italic,
                    .Underline = font.Underline,
                    .Charset = font.Charset,
                    .Vertical = PrintLayout.VerticalText,
                    .FontName = font.Name,
                    .Text = text.left(TextLabel::MaxLength)};
    MeasureText(label);
    return label;
}

void SetAnnotationText(NumberedList<NumberTag>& tags, TagNumber number, QSizeF size, QPointF point)
{
    // On a page without tags there is no last one to repeat, so the lowest free number is used.
    const bool repeated = number == TagNumber::SameAsLast && !tags.Empty();
    tags.Add({.Number = repeated ? tags.Last().Number : LowestFreeNumber(tags),
              .X = float(point.x() / size.width()),
              .Y = float(point.y() / size.height())});
}

} // namespace kelo
