/*
 * Builds the buttons, labels, arrows and dividers of the bars, and adds previews and colour marks
 * to controls made elsewhere. A label fetches its text in ShowValue(); painting then asks Shown()
 * how that text fits the present width, so a resize needs no new text. Folding first shrinks the
 * type for two lines and then measures the breaks in that type. Stored widths pass through
 * TextPixels() and TextTwips(), which must use the same digit width to agree.
 */
#include "gui/mainwindow/bars/barcontrols.h"

#include "engine/core/clipboard.h"
#include "engine/core/status.h"
#include "gui/mainwindow/bars/strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>
#include <utility>

namespace kelo {
namespace {

constexpr int TextMargin = 5; // pixels
constexpr QSize ArrowSize{16, 11};
constexpr double DividerOpacity = 0.18;

/// The width of a digit in the font for which the stored widths were chosen.
constexpr double TwipsPerDigit = 80;

// The fractional width keeps the conversions below from rounding twice.
double DigitWidth(const QWidget& widget)
{
    return QFontMetricsF(widget.font()).horizontalAdvance(u'0');
}

/// The text in two lines, broken after the ", " that leaves the longer of them shortest; none where there is no ", ".
std::pair<QString, QString> FoldedLines(const QString& text, const QFontMetrics& metrics)
{
    constexpr QStringView Separator = u", ";
    std::pair<QString, QString> best{text, QString()};
    // The search starts from the width of the unbroken text, so a break counts only if it makes
    // the text narrower. Of two equally good breaks the first stays.
    int longest = metrics.horizontalAdvance(text);
    for (qsizetype at = text.indexOf(Separator); at >= 0; at = text.indexOf(Separator, at + 1)) {
        // The comma stays on the first line and the space is dropped. "Iron, Zinc, Tin" can become
        // "Iron," and "Zinc, Tin" or "Iron, Zinc," and "Tin"; with letters of equal width the
        // longer lines measure 9 and 11, so the first break wins.
        const QString first = text.left(at + 1);
        const QString second = text.mid(at + Separator.size());
        const int wider = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (wider < longest) {
            longest = wider;
            best = {first, second};
        }
    }
    return best;
}

/// The largest type, down to 6 points, of which two lines fit in `height`.
QFont TypeForTwoLines(QFont type, int height)
{
    constexpr double SmallestPoints = 6;
    // At 6 points the loop ends even if two lines are still too high. A font set in pixels reports
    // a point size of -1 and comes back unchanged.
    while (2 * QFontMetrics(type).lineSpacing() > height && type.pointSizeF() > SmallestPoints)
        type.setPointSizeF(std::max(type.pointSizeF() - 0.5, SmallestPoints));
    return type;
}

class DividerLine : public QWidget {
public:
    // 2 * 5 - 1 = 9 pixels, an odd width, so that the line has 4 free pixels on either side.
    DividerLine() { setFixedWidth(2 * TextMargin - 1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(DividerOpacity);
        // A fifth of the height stays free at each end: in a bar 30 pixels high the line starts at
        // 6 and is 18 long.
        painter.fillRect(width() / 2, height() / 5, 1, height() - 2 * (height() / 5), palette().windowText());
    }
};

// A child of the box, so it is deleted with it and the reference stays valid. It filters the
// events of both the box and its list, since the open list receives the keys itself.
class EntryPreview : public QObject {
public:
    EntryPreview(QComboBox& box, std::function<QString(int)> describe) : QObject(&box), m_box(box)
    {
        connect(&box, &QComboBox::highlighted, this, [&box, describe = std::move(describe)](int entry) {
            if (box.view()->isVisible())
                ShowStatus(Status::Transient, describe ? describe(entry) : box.itemText(entry));
        });
        box.installEventFilter(this);
        box.view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Clears the preview when the list closes; hiding the box itself leaves the status line
        // alone.
        if (event->type() == QEvent::Hide && receiver != &m_box)
            ShowStatus(Status::Transient, {});
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        // The key is consumed, or the list's own copy, which takes just the current entry, would
        // follow.
        CopyListItems();
        return true;
    }

private:
    /// An editable box's own text comes first.
    void CopyListItems() const
    {
        // Without entries the clipboard keeps what it holds.
        if (m_box.count() == 0)
            return;
        QStringList entries;
        if (m_box.isEditable())
            entries << m_box.currentText();
        for (int entry = 0; entry < m_box.count(); ++entry)
            entries << m_box.itemText(entry);
        // The qualified name is needed, because the member function of the same name hides the
        // free one.
        kelo::CopyListItems(entries);
    }

    QComboBox& m_box;
};

} // namespace

ToolButton& BarButton(const QString& name, LiveText icon, LiveText tip, Handler handler, IconSide side)
{
    ToolButton& button = IconButton(name, std::move(icon), std::move(handler)).Tip(std::move(tip));
    button.setIconSize({int(side), int(side)});
    // A click must not take the keyboard focus from the plot.
    button.setFocusPolicy(Qt::NoFocus);
    button.setCursor(Qt::ArrowCursor);
    return button;
}

BarLabel::BarLabel(const QString& name, LiveText text, Handler handler)
    : ButtonOf(name, std::move(handler)), m_text(std::move(text))
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

BarLabel& BarLabel::Elided()
{
    // With the policy Ignored the width of the text has no influence on the layout, so a long text
    // cannot widen the bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return With(m_elided, true);
}

BarLabel& BarLabel::Folding()
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // the whole height of its bar, for two lines
    return With(m_folding, true);
}

QSize BarLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The larger width counts: a text of 40 pixels with a sample of 60 asks for 60 + 10 = 70. A
    // text wider than the sample still gets its full room.
    const int width = std::max(metrics.horizontalAdvance(text()), metrics.horizontalAdvance(m_sample));
    return {width + 2 * TextMargin, metrics.height() + TextMargin + 2};
}

void BarLabel::ShowValue()
{
    ButtonOf::ShowValue();
    setText(m_text.Get());
    // Has to follow setText(), which derives a shortcut from a "&" each time.
    setShortcut({}); // A "&" in a file name or a title is no access key.
}

// A folding label stays on one line while its text fits in its own font. It also falls back to one
// line, cut with "...", where no break makes the text narrower.
BarLabel::ShownText BarLabel::Shown() const
{
    const QString all = text();
    if (!m_elided && !m_folding)
        return {font(), {all}};
    // The same margins as in paintEvent(); if they differed, the text would be cut at the wrong
    // place.
    const int room = width() - 2 * TextMargin;
    if (m_folding && fontMetrics().horizontalAdvance(all) > room) {
        const QFont type = TypeForTwoLines(font(), height());
        const QFontMetrics metrics(type);
        if (const auto [first, second] = FoldedLines(all, metrics); !second.isEmpty())
            return {
                type,
                {metrics.elidedText(first, Qt::ElideRight, room), metrics.elidedText(second, Qt::ElideRight, room)}};
    }
    return {font(), {fontMetrics().elidedText(all, Qt::ElideRight, room)}};
}

void BarLabel::paintEvent(QPaintEvent*)
{
    QStyleOptionToolButton ground;
    initStyleOption(&ground);
    // The style would otherwise draw the whole text beneath the one painted here.
    ground.text.clear();
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_ToolButton, ground);

    const QRect room = rect().adjusted(TextMargin, 0, -TextMargin, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    const ShownText shown = Shown();
    if (!m_elided && !m_folding)
        return painter.drawText(rect(), Qt::AlignCenter, text());
    if (shown.Lines.size() == 1)
        return painter.drawText(room, Qt::AlignVCenter, shown.Lines.front());
    painter.setFont(shown.Type);
    const int line = QFontMetrics(shown.Type).lineSpacing();
    // The two lines meet at the middle. With a height of 30 and lines of 13, the centre is 14 and
    // the upper line starts at 14 + 1 - 13 = 2, the lower at 15, with 2 pixels left above and
    // below.
    const QRect upper(room.left(), room.center().y() + 1 - line, room.width(), line);
    painter.drawText(upper, Qt::AlignVCenter, shown.Lines[0]);
    painter.drawText(upper.translated(0, line), Qt::AlignVCenter, shown.Lines[1]);
}

BarLabel& BarText(const QString& name, LiveText text, Handler handler)
{
    return *new BarLabel(name, std::move(text), std::move(handler));
}

PanelBox& SpinArrows(const QString& name, const std::function<void(int)>& step)
{
    const auto arrow = [&](const char* icon, int direction) {
        // The handler keeps its own copy of `step`, as it runs long after the caller's reference
        // has ended.
        ToolButton& button = IconButton(Indexed(name, direction), icon, [step, direction] { step(direction); });
        button.Repeating().setFixedSize(ArrowSize);
        button.setFocusPolicy(Qt::NoFocus);
        return &button;
    };
    PanelBox& arrows = Panel(name, Tight(Column{arrow("step-up", 1), arrow("step-down", -1)}, 0));
    arrows.setFixedSize(ArrowSize.width(), 2 * ArrowSize.height());
    return arrows;
}

Item BarDivider()
{
    return new DividerLine;
}

void PreviewEntries(QComboBox& box, std::function<QString(int)> describe)
{
    // Not a leak: the box is its parent and deletes it.
    new EntryPreview(box, std::move(describe));
}

void MarkUnusual(QWidget& control, bool unusual)
{
    // Starting from the application's palette, not the control's, brings the normal colours back
    // when the value is usual again.
    QPalette colors = QApplication::palette();
    if (unusual) {
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
            colors.setColor(role, colors.color(QPalette::Link));
    }
    // Setting a palette causes a repaint, so it is set only if the text colour differs.
    if (control.palette().color(QPalette::Active, QPalette::Text) != colors.color(QPalette::Active, QPalette::Text))
        control.setPalette(colors);
}

int TextPixels(const QWidget& widget, int twips)
{
    // With digits 7 pixels wide, 800 twips become 800 * 7 / 80 = 70 pixels.
    return qRound(twips * DigitWidth(widget) / TwipsPerDigit);
}

int TextTwips(const QWidget& widget, int pixels)
{
    // Rounding makes the way back inexact: with digits of 7 pixels, 805 twips give 70 pixels, and
    // these give 800 twips.
    return qRound(pixels * TwipsPerDigit / DigitWidth(widget));
}

} // namespace kelo
