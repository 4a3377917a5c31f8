/*
 * Lets the user drag the graph, the note and the borders between the strips of a split plot.
 * HitLayoutHandle finds what lies under a point, Cursor shows what a drag there would do, and
 * BeginLayoutDrag builds that drag. While it lasts, only a band changes; PrintLayout is written
 * when it is dropped, measured against the geometry at the press. Lengths on the page are divided
 * by UnitScale for the margins and the note, whereas strip heights are changed in page units.
 */
#include "engine/reports/printpage/layouthandles.h"

#include "engine/core/status.h"
#include "engine/reports/printpage/annotating.h"
#include "platform/convert.h"

namespace kelo {
namespace {

constexpr double Reach = 60;
constexpr QSizeF SmallestGraph(1801, 901);
// No least height is needed, since only the left and right edges of the note can be dragged.
constexpr QSizeF SmallestNote(900, 0);
constexpr double LowestStrip = 600;

// Near a corner two edges are returned together, and both then follow the pointer. A distance of
// exactly Reach no longer counts.
Qt::Edges EdgesNear(const QRectF& box, QPointF point)
{
    const auto near = [](double a, double b, Qt::Edge edge) { return std::abs(a - b) < Reach ? edge : Qt::Edges(); };
    return near(point.x(), box.left(), Qt::LeftEdge) | near(point.x(), box.right(), Qt::RightEdge) |
           near(point.y(), box.top(), Qt::TopEdge) | near(point.y(), box.bottom(), Qt::BottomEdge);
}

// The strip must have another one below it.
QRectF GapBelow(const PageGeometry& page, int strip)
{
    return {page.Panes[strip].Box().bottomLeft(), page.Panes[strip + 1].Box().topRight()};
}

// The opposite edge stays put and sets the limit: with the right edge at 9000 and a least width of
// 1801, the left edge stops at 7199. The pointer is held to the page first, so no edge is pulled
// off it.
PageDrag::Rule EdgesMoved(Qt::Edges edges, QSizeF smallest, QSizeF page)
{
    return [=](QRectF band, QPointF pointer) {
        pointer = ClampedTo({QPointF(), page}, pointer);
        if (edges & Qt::LeftEdge)
            band.setLeft(std::min(pointer.x(), band.right() - smallest.width()));
        if (edges & Qt::RightEdge)
            band.setRight(std::max(pointer.x(), band.left() + smallest.width()));
        if (edges & Qt::TopEdge)
            band.setTop(std::min(pointer.y(), band.bottom() - smallest.height()));
        if (edges & Qt::BottomEdge)
            band.setBottom(std::max(pointer.y(), band.top() + smallest.height()));
        return band;
    };
}

/// The annotations keep their places on the graph.
void ApplyGraphBox(const PageGeometry& page, const QRectF& box)
{
    if (box == page.PageRect)
        return Beep();
    // The right and bottom margins count from the far sides of the page: a right edge at 11000 on
    // a page 12000 wide, with a UnitScale of 2, gives 500.
    PrintLayout.MarginLeft = float(box.left() / page.UnitScale);
    PrintLayout.MarginTop = float(box.top() / page.UnitScale);
    PrintLayout.MarginRight = float((page.Size.width() - box.right()) / page.UnitScale);
    PrintLayout.MarginBottom = float((page.Size.height() - box.bottom()) / page.UnitScale);
    // Annotations are stored relative to the page, not the graph, so they must be shifted with its
    // corner. Dragging only the right or bottom edge leaves them and the scan labels alone.
    if (const QPointF shift = box.topLeft() - page.PageRect.topLeft(); !shift.isNull()) {
        MoveItems(page.Size, shift);
        PrintPage.LabelsPlaced = false;
    }
}

/// By the change of the box, which is a little wider than the text in it.
void ApplyNoteBox(const PageGeometry& page, const QRectF& box)
{
    // Relative to the graph, so that the note goes along when the graph is moved.
    PrintLayout.NoteLeft = float((box.left() - page.PageRect.left()) / page.UnitScale);
    PrintLayout.NoteTop = float((box.top() - page.PageRect.top()) / page.UnitScale);
    PrintLayout.NoteWidth += float((box.width() - page.NoteBox.width()) / page.UnitScale);
}

PageDrag BeginStripDrag(int above, const PagePress& press, const PageGeometry& page)
{
    constexpr double Rounding = 2; // twips, so that the lowest strip is still high enough when it is drawn
    const QRectF gap = GapBelow(page, above);
    const auto spare = [&](int strip) {
        // What a strip can give up: 398 of a height of 1000. One that is already too low gives 0,
        // which also keeps the limits of the clamp below in order.
        return std::max(page.Panes[strip].Box().height() - LowestStrip - Rounding, 0.0);
    };
    const auto follow = [=, up = spare(above), down = spare(above + 1)](QRectF, QPointF pointer) {
        // Upward the strip above shrinks, downward the one below, so each sets the limit on its
        // side.
        return gap.translated(0, std::clamp(pointer.y() - press.At.y(), -up, down));
    };
    const auto resize = [=, room = page.PageRect.height()](const QRectF& band) {
        // What one strip gains the other loses: a border moved down by 100 adds 100 above and
        // takes 100 below. Each share is derived anew from the height, to keep the two in step.
        const auto grow = [room](SplitStrip& strip, double by) {
            strip.Height += ToInt(by);
            strip.Share = float(strip.Height / room);
        };
        grow(PrintLayout.SplitStrips.at(above), band.top() - gap.top());
        grow(PrintLayout.SplitStrips.at(above + 1), gap.top() - band.top());
    };
    return {gap, follow, resize};
}

} // namespace

Qt::CursorShape LayoutHandle::Cursor() const
{
    const bool across = Edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool upright = Edges & (Qt::TopEdge | Qt::BottomEdge) || What == StripBorder;
    // Left and top both set, or both unset, means the top left or bottom right corner; the other
    // two corners take the opposite diagonal.
    if (across && upright)
        return Edges.testFlag(Qt::LeftEdge) == Edges.testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    if (across || upright)
        return across ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    return What == None ? Qt::CrossCursor : Qt::SizeAllCursor;
}

LayoutHandle HitLayoutHandle(const PageGeometry& page, QPointF point)
{
    // The note comes first, as it could not be reached where it lies on the graph. It is widened
    // by one twip less than Reach, so that a point beside it is always near an edge.
    if (!page.NoteBox.isEmpty() && page.NoteBox.adjusted(1 - Reach, 0, Reach - 1, 0).contains(point))
        return {LayoutHandle::Note, EdgesNear(page.NoteBox, point) & (Qt::LeftEdge | Qt::RightEdge)};
    // Tested before the inside of the graph, because the grip of an edge extends outside it too.
    if (const Qt::Edges edges = EdgesNear(page.PageRect, point))
        return {LayoutHandle::Graph, edges};
    if (!page.PageRect.contains(point))
        return {};
    for (int strip = 1; page.Layout == PageLayoutKind::SplitPlot && strip < page.Panes.Count(); ++strip) {
        if (GapBelow(page, strip).contains(point))
            return {LayoutHandle::StripBorder, {}, strip};
    }
    return {LayoutHandle::Graph, {}};
}

MaybeDrag BeginLayoutDrag(const PagePress& press, const PageGeometry& page)
{
    // Any button but the left gives an empty handle, and so no drag.
    const LayoutHandle handle = press.Left() ? HitLayoutHandle(page, press.At) : LayoutHandle();
    switch (handle.What) {
    case LayoutHandle::Graph:
        // With edges the box is resized, without them moved whole. The geometry is bound by copy,
        // so it need not outlive this call.
        return PageDrag{page.PageRect,
                        handle.Edges ? EdgesMoved(handle.Edges, SmallestGraph, page.Size)
                                     : CarriedWithin(page.Size, page.PageRect, press.At),
                        std::bind_front(ApplyGraphBox, page)};
    case LayoutHandle::Note:
        return PageDrag{page.NoteBox,
                        handle.Edges ? EdgesMoved(handle.Edges, SmallestNote, page.Size)
                                     : Carried(page.NoteBox, press.At),
                        std::bind_front(ApplyNoteBox, page)};
    case LayoutHandle::StripBorder:
        return BeginStripDrag(handle.Strip, press, page);
    default:
        return {};
    }
}

} // namespace kelo
