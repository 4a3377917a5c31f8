/*
 * Turns presses on the print page into drags that add, move or delete annotations, and changes the
 * annotation lists directly for texts and bulk moves. The picking and beginning functions only
 * build a PageDrag: a starting band, a rule by which it follows the pointer, a drop function and
 * an outline. The shared PageAnnotations and label blocks change when the drop function runs with
 * the final band. Items keep their positions as fractions of the page, while bands and pointers
 * are in twips, so each path converts on the way in and out. Drop functions hold an item's number,
 * so its list must not be renumbered during a drag.
 */
#include "engine/reports/printpage/annotating.h"

#include "engine/core/status.h"
#include "engine/graphics/page/itempicking.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/model/prefs.h"
#include "engine/reports/printpage/strings.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/printfiles.h"
#include "platform/paths.h"

#include <QLineF>

namespace kelo {
namespace {

QPointF OnPage(QSizeF page, float x, float y)
{
    return PagePoint({QPointF(), page}, x, y);
}

// Stores a point as fractions of the page: x = 3000 on a page 12000 wide becomes 0.25. Neither
// side of the page may be zero.
void Place(float& x, float& y, QPointF point, QSizeF page)
{
    x = float(point.x() / page.width());
    y = float(point.y() / page.height());
}

// The band is not normalized: a shape drawn leftward or upward has a negative width or height,
// which keeps its first corner first.
QRectF BandOf(const ShapeItem& shape, QSizeF page)
{
    return {OnPage(page, shape.X1, shape.Y1), OnPage(page, shape.X2, shape.Y2)};
}

void SetCorners(ShapeItem& shape, const QRectF& band, QSizeF page)
{
    Place(shape.X1, shape.Y1, band.topLeft(), page);
    Place(shape.X2, shape.Y2, band.bottomRight(), page);
}

// Relies on the order of ShapeKind: lines up to Arrow, ellipses from Ellipse on, boxes between
// them.
BandShape OutlineOf(ShapeKind kind)
{
    return kind <= ShapeKind::Arrow     ? BandShape::Line
           : kind >= ShapeKind::Ellipse ? BandShape::Ellipse
                                        : BandShape::Box;
}

NumberedList<ShapeItem>& ShapesWith(BandShape outline)
{
    PageAnnotationsRec& items = PageAnnotations;
    return outline == BandShape::Line  ? items.LineItems
           : outline == BandShape::Box ? items.RectangleItems
                                       : items.EllipseItems;
}

/// Makes a deletion of a move, when the press was with the right button.
template <class Item>
PageDrag OrDeletion(PageDrag move, const PagePress& press, NumberedList<Item>& items, int number)
{
    if (!press.Right())
        return move;
    // Without a rule to follow, the band has nothing to move it, and the drop ignores where it
    // lies. The list is held by reference, so it must outlive the drag, as the global lists do.
    return {move.Band, {}, [&items, number](const QRectF&) { items.Remove(number); }, move.Shape};
}

MaybeDrag PickTag(const PagePress& press, QSizeF page)
{
    auto& tags = PageAnnotations.NumberTags;
    const int number = AnnotationToPage(tags, page, press.At);
    if (number == 0)
        return {};
    const QPointF centre = OnPage(page, tags[number].X, tags[number].Y);
    // The radius is in twips, unlike the centre: a radius of 200 around (3000, 4000) gives a band
    // from (2800, 3800) to (3200, 4200).
    const QPointF reach(tags[number].Radius, tags[number].Radius);
    const QRectF band(centre - reach, centre + reach);
    const auto drop = [=](const QRectF& moved) {
        // Looked up again by number, so that no reference into the list is held while the drag
        // lasts.
        NumberTag& tag = PageAnnotations.NumberTags[number];
        Place(tag.X, tag.Y, moved.center(), page);
    };
    return OrDeletion({band, Carried(band, press.At), drop, BandShape::Ellipse}, press, tags, number);
}

MaybeDrag PickText(const PagePress& press, QSizeF page)
{
    auto& labels = PageAnnotations.TextLabels;
    const int number = FindPageText(labels, page, press.At);
    if (number == 0)
        return {};
    const TextLabel& label = labels[number];
    // Vertical text runs up from its corner, or down with VerticalLettering. A label 900 wide and
    // 200 high gives a size of (200, -900) or (-200, 900), so the signed band's topLeft() is still
    // the label's own corner when it is dropped.
    const QSizeF turned = QSizeF(label.Height, -label.Width) * (Prefs.VerticalLettering ? -1 : 1);
    const QRectF band(OnPage(page, label.X, label.Y), label.Vertical ? turned : QSizeF(label.Width, label.Height));
    const auto drop = [=](const QRectF& moved) {
        TextLabel& moving = PageAnnotations.TextLabels[number];
        Place(moving.X, moving.Y, moved.topLeft(), page);
    };
    return OrDeletion({band, Carried(band, press.At), drop}, press, labels, number);
}

/// A box or an ellipse takes along all that begins inside it.
MaybeDrag PickShape(BandShape outline, const PagePress& press, QSizeF page)
{
    auto& shapes = ShapesWith(outline);
    const int number = (outline == BandShape::Line ? FindPageLine : FindPageBox)(shapes, page, press.At);
    if (number == 0)
        return {};
    const QRectF band = BandOf(shapes[number], page);
    const auto drop = [=, &shapes](const QRectF& moved) {
        // This must come before the shape's own corners are set. MoveItems may shift the shape
        // too, which the absolute corners below then override; in the other order it could be
        // shifted twice.
        if (outline != BandShape::Line)
            MoveItems(page, moved.topLeft() - band.topLeft(), band.normalized());
        SetCorners(shapes[number], moved, page);
    };
    return OrDeletion({band, Carried(band, press.At), drop, outline}, press, shapes, number);
}

} // namespace

MaybeDrag PickItem(PageTool tool, const PagePress& press, QSizeF page)
{
    const auto takes = [tool](PageTool first, PageTool last) {
        return tool == PageTool::Pointer || (tool >= first && tool <= last);
    };
    // The order decides which of several overlapping items the pointer takes. Boxes come last, so
    // that a tag, text, line or ellipse inside one can still be picked.
    MaybeDrag drag;
    if (takes(PageTool::NumberTag, PageTool::NumberTag))
        drag = PickTag(press, page);
    if (!drag && takes(PageTool::Text, PageTool::Text))
        drag = PickText(press, page);
    if (!drag && takes(PageTool::Line, PageTool::Arrow))
        drag = PickShape(BandShape::Line, press, page);
    if (!drag && takes(PageTool::Ellipse, PageTool::OpaqueEllipse))
        drag = PickShape(BandShape::Ellipse, press, page);
    if (!drag && takes(PageTool::Rectangle, PageTool::RoundedOpaqueRectangle))
        drag = PickShape(BandShape::Box, press, page);
    return drag;
}

int HitLabelBlock(const PageGeometry& page, QPointF point)
{
    // The loop does not stop at the first match, so where labels overlap the last one wins.
    int hit = 0;
    for (const auto& [scan, box] : page.ScanLabels)
        hit = box.contains(point) ? scan : hit;
    return hit;
}

MaybeDrag BeginLabelBlockMove(int scan, const PagePress& press, const PageGeometry& page)
{
    const QRectF band = page.ScanLabels.at(scan);
    const auto drop = [=, size = page.Size](const QRectF& moved) {
        // A label dropped where it began is not stored, and does not count as placed by hand.
        if (moved == band)
            return;
        Place(LabelBlocks[scan].X, LabelBlocks[scan].Y, moved.topLeft(), size);
        PrintPage.LabelsPlaced = true;
    };
    return PageDrag{band, press.Left() ? CarriedWithin(page.Size, band, press.At) : nullptr, drop};
}

PageDrag BeginShape(ShapeKind kind, ColorRef color, const PagePress& press, QSizeF page)
{
    constexpr double Smallest = 120;
    const BandShape outline = OutlineOf(kind);
    const auto add = [=](const QRectF& band) {
        // Absolute sizes, since the band may be drawn in any direction. A line needs more than 120
        // twips one way, a box or ellipse both ways: 500 by 0 is kept as a line, 500 by 100 is no
        // box.
        const bool wide = std::abs(band.width()) > Smallest;
        const bool high = std::abs(band.height()) > Smallest;
        if (outline == BandShape::Line ? wide || high : wide && high)
            SetCorners(
                ShapesWith(outline).Add({.LineStyle = PrintLayout.AnnotationLineStyle, .Kind = kind, .Color = color}),
                band, page);
    };
    // Starts as a band of no size. Without the left button it gets no rule to stretch it, and a
    // band of no size adds nothing.
    return {{press.At, press.At}, press.Left() ? Stretched : nullptr, add, outline};
}

PageDrag BeginNumberTag(const PagePress& press, QSizeF page)
{
    const TagNumber number = press.Left() && press.Plain() ? TagNumber::LowestFree : TagNumber::SameAsLast;
    // The tag goes where the press was, whatever band is dropped.
    return {{press.At, press.At}, {}, [=](const QRectF&) {
                SetAnnotationText(PageAnnotations.NumberTags, number, page, press.At);
            }};
}

void AddTextLabel(const QString& text, ColorRef color, QPointF corner, QSizeF page)
{
    // The anchor of a vertical text lies lower than the top of the typed line, by the font size:
    // 12 points are 240 twips.
    if (PrintLayout.VerticalText)
        corner.ry() += PrintLayout.PrintFontSize[PrintFont::Text] * TwipsPerPoint;
    if (!text.isEmpty())
        PageAnnotations.TextLabels.Add(SetAnnotation(text, color, page, corner));
}

// The number must be one in the list. A text that is too long is cut, not refused.
void ChangeTextLabel(int number, const QString& text)
{
    if (text.isEmpty())
        PageAnnotations.TextLabels.Remove(number);
    else
        PageAnnotations.TextLabels[number].Text = text.left(TextLabel::MaxLength);
}

void MoveItems(QSizeF page, QPointF shift, const std::optional<QRectF>& within)
{
    // Only the first corner is tested: a line that begins in the box and ends outside it moves as
    // a whole, and one that merely ends in it stays.
    const auto moves = [&](float x, float y) { return !within || within->contains(OnPage(page, x, y)); };
    for (const BandShape outline : {BandShape::Box, BandShape::Line, BandShape::Ellipse}) {
        for (ShapeItem& shape : ShapesWith(outline)) {
            if (moves(shape.X1, shape.Y1))
                SetCorners(shape, BandOf(shape, page).translated(shift), page);
        }
    }
    for (TextLabel& label : PageAnnotations.TextLabels) {
        if (moves(label.X, label.Y))
            Place(label.X, label.Y, OnPage(page, label.X, label.Y) + shift, page);
    }
}

bool HasAnnotations()
{
    const PageAnnotationsRec& items = PageAnnotations;
    return !(items.NumberTags.Empty() && items.TextLabels.Empty() && items.LineItems.Empty() &&
             items.RectangleItems.Empty() && items.EllipseItems.Empty());
}

void AskSaveAnnotations()
{
    // An empty page gets a beep instead of the dialog. If the dialog yields no path, nothing is
    // written.
    if (!HasAnnotations())
        Beep();
    else if (const auto path = AskFileName("*.box", Str::PlotAnnotationsTitle))
        SaveAnnotationFile(*path);
}

void AskLoadAnnotations()
{
    if (const auto path = AskOutputName("*.box", Str::PlotAnnotationsTitle))
        ReadAnnotationFile(SetFileExt(*path, "box"));
}

} // namespace kelo
