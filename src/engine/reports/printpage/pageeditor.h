#pragma once

#include "engine/graphics/page/hardcopy.h"
#include "engine/reports/printpage/zoomtools.h"
#include "engine/services/view/coloritems.h"

namespace kelo {

/// The print page while it is edited: the tool in hand, and what each press, move and release does with it. Places
/// are twips of the page. Every change is announced as Changed::PrintSetup.
class PageEditor {
public:
    /// A text that the user is to type or change. Hand it back to CommitText.
    struct TextEntry {
        TextLabel Label;
        int Number = 0; // 0 for a new one
        QPointF Corner;
    };

    /// What a press leaves to the window.
    struct Response {
        std::optional<TextEntry> Text;
        std::optional<ColorItem> Pointed; // the scan or overlay whose label was pressed
        bool Menu = false;
    };

    PageTool Tool = PageTool::Pointer;

    /// Draws the page with its rulers, and takes note of where everything lies.
    void DrawPage(Surface& surface);
    /// The rubber band, and the half of a picture in the picture that waits for its other half.
    void DrawMarks(Surface& surface, const QColor& color) const;
    const PageGeometry& Geometry() const { return m_page; }
    const PageExtras& Extras() const { return m_extras; }

    Response Press(const PagePress& press);
    void Move(QPointF pointer);
    void Release();
    bool Dragging() const { return m_drag.has_value(); }
    void CancelDrag() { m_drag.reset(); }
    Qt::CursorShape CursorAt(QPointF pointer) const;

    void CommitText(const TextEntry& entry, const QString& typed);
    /// Puts a scale of d-spacings there; beeps where none can be.
    void AddDScale(QPointF point);

    /// The colour of a list's item. That of new annotations is one for texts and another for shapes, by the tool.
    ColorRef& ColorOf(const ColorItem& item) const;

    bool HasZooms() const;
    /// Drops a picture that is half made; if there is none, all zooms.
    void EraseZooms();
    void DropPendingZoom() { m_pip.DropPending(); }
    /// The part of the page that a bitmap is to show: a frame that waits for its range, which is used up, or else all.
    QRectF TakeCaptureArea();

private:
    ColorRef DrawColor() const { return ColorOf({.What = ColorItem::Annotations}); }
    Response PressPointer(const PagePress& press);
    Response PressText(const PagePress& press);
    MaybeDrag BeginDrag(const PagePress& press);
    MaybeDrag PickDScale(QPointF point);
    void AddQuickLabel(QPointF point);

    PageGeometry m_page;
    PageExtras m_extras;
    PipTool m_pip;
    MaybeDrag m_drag;
};

} // namespace kelo
