/*
 * Turns presses, moves and releases of the mouse on the print page into changes of its
 * annotations, zooms, layout and d-spacing scales. DrawPage stores the page geometry in m_page,
 * and the hit tests and conversions read it there, so a press has no effect until a page has been
 * drawn. A press acts at once, leaves something to the window through its Response, or stores a
 * drag in m_drag. Move reshapes the band of that drag, and Release runs its Finish and announces
 * the change. A half-made picture in the picture waits in m_pip between two drags.
 */
#include "engine/reports/printpage/pageeditor.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/graphics/page/itempicking.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/model/prefs.h"
#include "engine/reports/printpage/annotating.h"
#include "engine/reports/printpage/layouthandles.h"
#include "engine/reports/printpage/pagerulers.h"
#include "platform/convert.h"

namespace kelo {
namespace {

double TextHeight()
{
    // The font size is in points and page places are in twips, so a 10 point font gives 200.
    return PrintLayout.PrintFontSize[PrintFont::Text] * TwipsPerPoint;
}

bool ZoomToolsLocked(const PageGeometry& page)
{
    return PrintLayout.HideScanPlot && page.Layout == PageLayoutKind::OnePlotRibbons;
}

std::optional<ColorItem> LegendEntryAt(const PageGeometry& page, QPointF point)
{
    for (const auto& [overlay, box] : page.LegendEntries) {
        if (box.contains(point))
            return ColorItem{.What = ColorItem::Overlay, .Number = overlay};
    }
    return {};
}

} // namespace

void PageEditor::DrawPage(Surface& surface)
{
    m_page = DrawPagePreview(surface, m_extras);
    StorePageGeometry(m_page);
    // A redraw that meets the same lack of room again leaves the status line alone, because the
    // text already stands there.
    if (const QString noRoom = NoRoomText(m_page); !noRoom.isEmpty() && noRoom != StatusLine().Text)
        ShowStatus(Status::Plain, noRoom);
    if (!PrintLayout.HideSizingRuler)
        DrawPageRulers(surface);
}

void PageEditor::DrawMarks(Surface& surface, const QColor& color) const
{
    const Pen dotted{color, 1, LineStyle::Dot};
    if (const auto frame = m_pip.PendingFrame(m_page))
        surface.FrameRect(*frame, {color});
    if (const auto range = m_pip.PendingRange(m_page))
        surface.FrameRect(*range, dotted);
    // The waiting frame and range above are drawn even when no drag is under way.
    if (!m_drag)
        return;
    const QRectF& band = m_drag->Band;
    // A line keeps the direction of its band. Normalizing it, as the other shapes need, would turn
    // a line drawn from lower left to upper right into the opposite diagonal.
    if (m_drag->Shape == BandShape::Line)
        surface.PlotLine(band.topLeft(), band.bottomRight(), dotted);
    else if (m_drag->Shape == BandShape::Ellipse)
        surface.PlotEllipse(band.normalized(), dotted, Fill::None());
    else
        surface.FrameRect(band.normalized(), dotted);
}

PageEditor::Response PageEditor::Press(const PagePress& press)
{
    if (m_page.Size.isEmpty())
        return {};
    // Items already on the page come before the tool in hand, but only for a press without
    // modifier keys. With Ctrl held, the press goes through to the tool even on top of an item.
    // The assignment also discards a drag left from an earlier press.
    m_drag = press.Plain() ? PickItem(Tool, press, m_page.Size) : std::nullopt;
    if (m_drag)
        return {};
    if (Tool == PageTool::Pointer)
        return PressPointer(press);
    if (Tool == PageTool::Text)
        return PressText(press);
    m_drag = BeginDrag(press);
    return {};
}

PageEditor::Response PageEditor::PressPointer(const PagePress& press)
{
    if (press.Ctrl())
        AddQuickLabel(press.At);
    // Presses with a modifier key end here, so label blocks and d-spacing scales answer plain
    // presses alone.
    if (!press.Plain())
        return {.Menu = press.Right()};
    if (const int scan = HitLabelBlock(m_page, press.At)) {
        m_drag = BeginLabelBlockMove(scan, press, m_page);
        return {.Pointed = ColorItem{.What = ColorItem::Scan, .Number = scan}};
    }
    // A press on a scale is the start of its removal, whichever button it is, so it must not open
    // the menu as well.
    m_drag = PickDScale(press.At);
    return {.Pointed = LegendEntryAt(m_page, press.At), .Menu = !m_drag && press.Right()};
}

PageEditor::Response PageEditor::PressText(const PagePress& press)
{
    // Texts are numbered from 1, and 0 means that none lies under the point. An existing text
    // opens with either button, a new one with the left button only.
    if (const int number = FindPageText(PageAnnotations.TextLabels, m_page.Size, press.At)) {
        const TextLabel& label = PageAnnotations.TextLabels[number];
        return {.Text = TextEntry{label, number, PagePoint({QPointF(), m_page.Size}, label.X, label.Y)}};
    }
    if (!press.Left())
        return {};
    // The press marks the foot of the new text, while the label is stored by its upper corner.
    // With 10 point type, a press at y = 3000 puts the corner at 2800.
    const QPointF corner = press.At - QPointF(0, TextHeight());
    return {.Text = TextEntry{SetAnnotation({}, DrawColor(), m_page.Size, corner), 0, corner}};
}

MaybeDrag PageEditor::BeginDrag(const PagePress& press)
{
    switch (Tool) {
    case PageTool::Resize:
        return BeginLayoutDrag(press, m_page);
    case PageTool::VipZoom:
        return ZoomToolsLocked(m_page) ? std::nullopt : BeginVipZoom(press, m_page);
    case PageTool::PipZoom:
        return ZoomToolsLocked(m_page) ? std::nullopt : m_pip.Begin(press, m_page);
    case PageTool::NumberTag:
        return BeginNumberTag(press, m_page.Size);
    // Press has dealt with Pointer and Text before, which leaves the drawing tools. The cast needs
    // both enums to keep the same numbers.
    default:
        return BeginShape(static_cast<ShapeKind>(Tool), DrawColor(), press, m_page.Size);
    }
}

void PageEditor::Move(QPointF pointer)
{
    if (m_drag && m_drag->Follow)
        m_drag->Band = m_drag->Follow(m_drag->Band, pointer);
}

void PageEditor::Release()
{
    // The drag is taken out before Finish runs, so that whatever Finish or Notify sets off finds
    // no drag and no band to draw. The change is announced even if Finish refused the band.
    if (const MaybeDrag drag = std::exchange(m_drag, std::nullopt)) {
        drag->Finish(drag->Band);
        Notify(Changed::PrintSetup);
    }
}

Qt::CursorShape PageEditor::CursorAt(QPointF pointer) const
{
    if (Tool == PageTool::Resize)
        return HitLayoutHandle(m_page, pointer).Cursor();
    return Tool != PageTool::Pointer || Prefs.LongCrosshair ? Qt::CrossCursor : Qt::ArrowCursor;
}

void PageEditor::CommitText(const TextEntry& entry, const QString& typed)
{
    // The label may have gone while its text was being typed; then the text is dropped.
    if (entry.Number == 0)
        AddTextLabel(typed.trimmed(), entry.Label.Color, entry.Corner, m_page.Size);
    else if (PageAnnotations.TextLabels.Has(entry.Number))
        ChangeTextLabel(entry.Number, typed.trimmed());
    Notify(Changed::PrintSetup);
}

void PageEditor::AddQuickLabel(QPointF point)
{
    const QPointF corner = point - QPointF(PrintLayout.VerticalText ? TextHeight() : 0, TextHeight());
    AddTextLabel(PrintPage.QuickIDText, DrawColor(), corner, m_page.Size);
    Notify(Changed::PrintSetup);
}

void PageEditor::AddDScale(QPointF point)
{
    constexpr std::size_t MostScales = 9;
    // MovesWhole fails on an edge, on a strip border and outside the graph and the note, so a
    // scale cannot be put there.
    if (m_extras.DScales.size() == MostScales || m_page.Layout != PageLayoutKind::OnePlot ||
        !HitLayoutHandle(m_page, point).MovesWhole())
        return Beep();
    const PlotMap& pane = m_page.Panes[1];
    // The mark is kept as an angle and counts, not as a place on the page, so it stays with the
    // data when the layout moves.
    m_extras.DScales.push_back({float(pane.AngleAt(point.x())), ClampToInt(pane.CountsAt(point.y()))});
    Notify(Changed::PrintSetup);
}

/// A click removes it.
MaybeDrag PageEditor::PickDScale(QPointF point)
{
    // The box reaches 900 twips to either side of the foot and 300 above it: a foot at (5000,
    // 8000) can be clicked from 4100 to 5900 across and from 7700 to 8000 down. Going backwards
    // picks the latest scale where boxes overlap. The index kept for Finish holds as long as the
    // list is unchanged until the release.
    constexpr QPointF Reach(900, 300);
    for (int index = CountOf(m_extras.DScales) - 1; index >= 0 && m_page.Layout < PageLayoutKind::SplitPlot; --index) {
        const DScaleMark& mark = m_extras.DScales[index];
        const QPointF foot(m_page.Panes[1].XOf(mark.TwoTheta), m_page.Panes[1].YOf(mark.Counts));
        const QRectF box(foot - Reach, foot + QPointF(Reach.x(), 0));
        if (box.contains(point))
            return PageDrag{
                box, {}, [this, index](const QRectF&) { m_extras.DScales.erase(m_extras.DScales.begin() + index); }};
    }
    return {};
}

ColorRef& PageEditor::ColorOf(const ColorItem& item) const
{
    // A print palette has these two entries to spare.
    constexpr PlotColor NewTexts = PlotColor::Reflections;
    constexpr PlotColor NewShapes = PlotColor::Blinker;
    if (item.What != ColorItem::Annotations)
        return PrintColorOf(item);
    // Pointer counts as a text tool because Ctrl with it adds a quick label.
    return PrintColorOf({.Entry = Tool == PageTool::Pointer || Tool == PageTool::Text ? NewTexts : NewShapes});
}

bool PageEditor::HasZooms() const
{
    return m_pip.Pending() || !PipZooms.Empty() || !VipZooms.Empty();
}

void PageEditor::EraseZooms()
{
    if (!m_pip.Pending()) {
        PipZooms.Clear();
        VipZooms.Clear();
    }
    m_pip.DropPending();
    Notify(Changed::PrintSetup);
}

QRectF PageEditor::TakeCaptureArea()
{
    // The frame is a copy, so it outlives DropPending. A range that waits without a frame is kept,
    // and the whole page is the answer.
    const auto frame = m_pip.PendingFrame(m_page);
    if (frame)
        m_pip.DropPending();
    return frame.value_or(QRectF(QPointF(), m_page.Size));
}

} // namespace kelo
