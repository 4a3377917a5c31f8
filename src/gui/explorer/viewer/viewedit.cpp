/*
 * Shows text in a fixed-pitch box without line wrap and paints a column ruler into a child widget
 * above it. The constructor reserves a margin one text line high, resizeEvent() lays the ruler
 * over it, and eventFilter() paints it at the text's own horizontal offset, so the two scroll
 * together. Select() and Mark() count characters from zero in the same text that Text() returns.
 */
#include "gui/explorer/viewer/viewedit.h"

#include "engine/core/captions.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace kelo {
namespace {

constexpr int RulerColumns = 255;
constexpr int TabStop = 8;

/// The desktop's font of fixed pitch, but no smaller than the program's own font, which the user may have enlarged.
QFont ViewFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(std::max(font.pointSizeF(), QApplication::font().pointSizeF()));
    return font;
}

QString WithPlainBreaks(QString text)
{
    // Qt ends lines in raw and selected text with these separators. Each is one character, as '\n'
    // is, so an offset into the result is still a valid cursor position.
    return text.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
}

} // namespace

ViewEdit::ViewEdit() : m_ruler(new QWidget(this))
{
    setObjectName("ViewEdit");
    setFont(ViewFont());
    setLineWrapMode(NoWrap);
    setTabStopDistance(TabStop * QFontMetricsF(font()).horizontalAdvance('0'));
    setViewportMargins(0, fontMetrics().height(), 0, 0);

    m_ruler->setObjectName("Ruler");
    m_ruler->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_ruler, qOverload<>(&QWidget::update));
}

QString ViewEdit::Text() const
{
    // toPlainText() would turn no-break spaces into blanks.
    return WithPlainBreaks(document()->toRawText());
}

QString ViewEdit::SelectedText() const
{
    return WithPlainBreaks(textCursor().selectedText());
}

void ViewEdit::Select(TextHit hit)
{
    QTextCursor cursor = textCursor();
    // The first call drops the old selection and sets the anchor; the second moves only the caret,
    // which ends up behind the hit.
    cursor.setPosition(int(hit.Start));
    cursor.setPosition(int(hit.Start + hit.Length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

SampleMark ViewEdit::Mark() const
{
    const int start = textCursor().selectionStart();
    const QTextBlock line = document()->findBlock(start);
    return {line.blockNumber() + 1, start - line.position() + 1, SelectedText()};
}

void ViewEdit::Lock()
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ViewEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    m_ruler->setGeometry(viewport()->x(), contentsRect().top(), viewport()->width(), viewportMargins().top());
}

bool ViewEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ruler || event->type() != QEvent::Paint)
        return QPlainTextEdit::eventFilter(watched, event);
    QPainter painter(m_ruler);
    painter.fillRect(m_ruler->rect(), palette().window());
    painter.setFont(font());
    painter.drawText(QPointF(contentOffset().x() + document()->documentMargin(), fontMetrics().ascent()),
                     RulerText(RulerColumns));
    return true;
}

} // namespace kelo
