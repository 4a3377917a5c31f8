/*
 * Paints the page scaled to the widget, with the editor's marks drawn over a kept picture, and
 * passes mouse and key events to the editor in twips. A subscribed change drops the picture, and
 * the next paint, press or capture draws it again. Text is typed in a line edit laid over the
 * page: EditText opens it, and FinishText commits it on Enter, on loss of focus, on a mouse press
 * or before a capture.
 */
#include "gui/reports/printpage/pageview.h"

#include "engine/core/errorhandler.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/prefs.h"
#include "engine/surface/paintersurface.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace kelo {

/// Typing on the page. It ends with Enter, or when the focus goes elsewhere.
class LabelEditor : public QLineEdit {
public:
    explicit LabelEditor(PageView& view) : QLineEdit(&view), m_view(view)
    {
        setObjectName("EditBox");
        setMaxLength(TextLabel::MaxLength);
        setFrame(false);
        hide();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_view.FinishText();
        else
            QLineEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // The line edit's own context menu takes the focus for a popup reason, and the typing must
        // survive that.
        if (event->reason() != Qt::PopupFocusReason)
            m_view.FinishText();
    }

private:
    PageView& m_view;
};

// The subscription is the last member to be built, after the editor reference, the picture and the
// line edit, so its handler finds them ready.
PageView::PageView(PageEditor& editor)
    : m_editor(editor), m_labelEditor(new LabelEditor(*this)),
      m_changes(Changed::PrintSetup | Changed::Appearance | Changed::View | Changed::Notes | Changed::Scans |
                    Changed::Overlays,
                [this] {
                    m_editor.CancelDrag(); // what it holds may be gone
                    m_picture = {};
                    update();
                })
{
    setObjectName("wZoom");
    // paintEvent covers the widget with the picture, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Right clicks then arrive as ordinary mouse presses, and the editor decides whether they open
    // the menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Moves are needed with no button down too, for the crosshair and the cursor shape.
    setMouseTracking(true);
}

// One scale serves both directions, so the widget must have the paper's proportions. A page 12240
// twips wide shown 612 pixels wide gives 0.05, and pixel 306 is then twip 6120.
double PageView::PixelsPerTwip() const
{
    return width() / PageSize(PrintLayout.PrintOrientation).width();
}

const QImage& PageView::Picture()
{
    // The size is in device pixels: 600 by 776 at a ratio of 1.5 gives 900 by 1164. An emptied
    // picture has size 0 by 0, which never matches the minimum of 1 by 1, so it is redrawn.
    const QSize pixels = (size() * devicePixelRatioF()).expandedTo({1, 1});
    if (m_picture.size() == pixels)
        return m_picture;
    m_picture = QImage(pixels, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    m_picture.fill(Qt::white);
    // The painter ends with the lambda, before the picture is used. After a fault the picture is
    // kept with what was drawn so far, so the same error is not raised again at each repaint.
    const auto fault = ErrorOf([this] {
        QPainter painter(&m_picture);
        PainterSurface surface(painter, PageSize(PrintLayout.PrintOrientation), rect());
        m_editor.DrawPage(surface);
    });
    if (fault) // no message can be shown while a widget paints
        QMetaObject::invokeMethod(
            this, [fault] { ErrorHandler("hcp", *fault); }, Qt::QueuedConnection);
    return m_picture;
}

QImage PageView::CaptureView()
{
    // Typed text must be committed before the picture is taken, or the capture would lack it.
    FinishText();
    const QImage& picture = Picture();
    const QRectF area = m_editor.TakeCaptureArea();
    const double scale = PixelsPerTwip() * devicePixelRatioF();
    update();
    // The area goes from twips to device pixels: at 0.05 pixels per twip and a ratio of 2, 3000
    // twips become 300. Cutting it to the picture avoids the empty border that QImage::copy adds
    // outside the image.
    return picture.copy(QRectF(area.topLeft() * scale, area.size() * scale).toRect() & picture.rect());
}

void PageView::paintEvent(QPaintEvent*)
{
    const QImage& picture = Picture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
    if (m_pointer && Prefs.LongCrosshair && m_editor.Tool != PageTool::Pointer) {
        painter.setPen(ToQColor(Colors::DarkGrey));
        painter.drawLine(0, m_pointer->y(), width(), m_pointer->y());
        painter.drawLine(m_pointer->x(), 0, m_pointer->x(), height());
    }
    // White in this mode inverts what lies under it, which shows on any colour.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    PainterSurface marks(painter, PageSize(PrintLayout.PrintOrientation), rect());
    m_editor.DrawMarks(marks, Qt::white);
}

void PageView::mousePressEvent(QMouseEvent* event)
{
    // A press during typing ends the typing and does nothing else.
    if (m_entry)
        return FinishText();
    // A second button pressed in mid-drag is ignored, so m_button still names the one whose
    // release ends the drag.
    if (m_editor.Dragging())
        return;
    setFocus();
    Picture(); // the editor must know the page as it is now
    m_button = event->button();
    Guarded("psu", [&] {
        const PageEditor::Response response = m_editor.Press({OnPage(event->position()), m_button, event->modifiers()});
        if (response.Text)
            EditText(*response.Text);
        if (response.Pointed)
            OnLabelPressed(*response.Pointed);
        if (response.Menu)
            OnMenu();
    });
    update();
}

void PageView::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->pos();
    if (m_editor.Dragging())
        m_editor.Move(OnPage(event->position()));
    else
        setCursor(m_editor.CursorAt(OnPage(event->position())));
    // Called without a test, so the owner must set OnPointer before the view receives mouse moves.
    OnPointer(event->pos());
    update();
}

void PageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == m_button)
        Guarded("psu", [this] { m_editor.Release(); });
}

void PageView::leaveEvent(QEvent*)
{
    m_pointer.reset();
    update();
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    // Either case of the letter works. With the pointer off the page the position comes from pixel
    // (-1, -1), just outside the top left corner.
    if (event->text().toUpper() == "D")
        m_editor.AddDScale(OnPage(m_pointer.value_or(QPoint(-1, -1))));
    else
        QWidget::keyPressEvent(event);
}

void PageView::EditText(const PageEditor::TextEntry& entry)
{
    constexpr int NewWidth = 9000; // twips
    constexpr int Spare = 600;
    m_entry = entry;
    const TextLabel& label = entry.Label;

    QFont font = TwipFont(
        {.Family = label.FontName.trimmed(), .Bold = label.Bold, .Italic = label.Italic, .Underline = label.Underline});
    // Points become twips and then pixels: 12 points are 240 twips, or 12 pixels at 0.05 pixels
    // per twip. QFont takes no pixel size below 1.
    font.setPixelSize(std::max(qRound(label.Size * TwipsPerPoint * PixelsPerTwip()), 1));
    // Entry number 0 gets the fixed width; another label gets its own width and some room to grow,
    // so 1400 twips open a box of 2000.
    const QRectF box(entry.Corner, QSizeF(entry.Number == 0 ? NewWidth : label.Width + Spare, label.Height));
    const PlotInk ink = PlotInk::Page();
    QPalette colors = palette();
    colors.setColor(QPalette::Text, ink.Own(label.Color));
    // The box hides the page beneath it, so its background is chosen by whether it touches
    // PageRect.
    colors.setColor(
        QPalette::Base,
        ink[box.intersects(m_editor.Geometry().PageRect) ? PlotColor::PatternBackground : PlotColor::Background]);

    m_labelEditor->setFont(font);
    m_labelEditor->setPalette(colors);
    m_labelEditor->setText(label.Text.trimmed());
    m_labelEditor->selectAll();
    m_labelEditor->move((box.topLeft() * PixelsPerTwip()).toPoint());
    m_labelEditor->resize(qRound(box.width() * PixelsPerTwip()), QFontMetrics(font).height() + 2);
    m_labelEditor->show();
    m_labelEditor->setFocus();
}

void PageView::FinishText()
{
    // The entry is taken out first because setFocus and hide below can make the line edit lose
    // focus, which calls this method again. That inner call finds no entry and returns, so the
    // text is committed once.
    const auto entry = std::exchange(m_entry, std::nullopt);
    if (!entry)
        return;
    // Focus returns to the page only if the line edit still has it; otherwise it would be pulled
    // back from wherever the user moved it.
    if (m_labelEditor->hasFocus())
        setFocus();
    m_labelEditor->hide();
    m_editor.CommitText(*entry, m_labelEditor->text());
}

} // namespace kelo
