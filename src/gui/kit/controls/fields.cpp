/*
 * Connects edit fields and labels to program data. What the user types goes through Edit into the
 * binding, and each refresh brings the stored value back through ShowValue. Number and text fields
 * set m_typing meanwhile, so that a refresh does not overwrite half-typed text, and FinishTyping
 * ends that state when Qt reports the end of editing or before an Enter handler runs. Labels only
 * show, and can shorten their text to the room they have.
 */
#include "gui/kit/controls/fields.h"

#include "engine/surface/style.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QStyleOptionSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int LongestSelectedOnFocus = 32;

bool IsEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

/// After the click that gave the focus, which would undo the selection.
void SelectShortText(QLineEdit* editor, const QFocusEvent& event)
{
    // A text of more than 32 characters keeps the cursor where the click put it. The editor is the
    // timer's context, so nothing runs if it is destroyed first.
    if (event.reason() == Qt::MouseFocusReason && editor->text().size() <= LongestSelectedOnFocus)
        QTimer::singleShot(0, editor, &QLineEdit::selectAll);
}

void ShowText(QLineEdit& editor, const QString& text)
{
    // setText moves the cursor and drops the selection and the undo history, so a refresh that
    // changes nothing must not call it.
    if (editor.text() == text)
        return;
    editor.setText(text);
    // Otherwise a long text would show its end, where setText leaves the cursor.
    if (!editor.hasFocus())
        editor.setCursorPosition(0);
}

} // namespace

NumberField::NumberField(const QString& name, Bound<double> value) : ControlOf(name), m_value(std::move(value))
{
    setButtonSymbols(NoButtons);
    setFocusPolicy(Qt::StrongFocus);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Only the first keystroke finds the flag clear. The value is noted before that keystroke
        // is offered, so FinishTyping can go back to it.
        if (!std::exchange(m_typing, true))
            m_beforeTyping = m_value.Get();
        // These may be the start of a number but are none yet, so nothing is stored for them.
        const bool onlyBegun = typed == "-" || typed == "." || typed == "-.";
        if (!m_storeOnLeaving && !onlyBegun)
            Offer(m_parse ? m_parse(typed) : Val(typed));
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, &NumberField::FinishTyping);
}

NumberField& NumberField::Range(double lowest, double highest)
{
    m_lowest = lowest;
    return With(m_highest, highest);
}

NumberField& NumberField::Decimals(int count)
{
    return Format([count](double number) { return count > 0 ? FormatNum(number, count) : FormatFixed(number, 0); });
}

NumberField& NumberField::Mask(const QString& mask)
{
    // The qualifier is needed because the member Format hides the free function of that name.
    return Format([mask](double number) { return kelo::Format(number, mask); });
}

NumberField& NumberField::KeepTypedText(std::function<int()> owner)
{
    // The owner's number is kept beside the value. When either changes, ShowValue gives up the
    // typed text, even if another owner has an equal value.
    m_owner = std::move(owner);
    return With(m_keepTyped, true);
}

NumberField& NumberField::Spin(double step)
{
    setButtonSymbols(UpDownArrows);
    return With(m_step, step);
}

NumberField& NumberField::SpinRange(double lowest, double highest)
{
    // Replaces Range as the limits for stepping only; Offer still holds the result to Range.
    return With(m_spinRange, std::pair{lowest, highest});
}

NumberField& NumberField::OnSpin(std::function<void(int)> step)
{
    setButtonSymbols(UpDownArrows);
    return With(m_onSpin, std::move(step));
}

QSize NumberField::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // The width of m_characters zeros plus a little room; the style then adds its frame and
    // arrows.
    const QSize text(fontMetrics().horizontalAdvance(QString(m_characters, '0')) + 8, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

void NumberField::stepBy(int steps)
{
    // Ends the typing first, so that the step starts from the value that was typed.
    FinishTyping();
    if (m_onSpin)
        return Edit([&] { m_onSpin(steps < 0 ? -1 : 1); });

    const auto [lowest, highest] = m_spinRange.value_or(std::pair{m_lowest, m_highest});
    const double now = m_value.Get();
    // Rounding can leave a value just short of a limit. With a step of 0.1 and a highest value of
    // 1, anything from 0.9999 up counts as being there.
    const double margin = m_step * 1e-3;
    const bool atLimit = steps < 0 ? now <= lowest + margin : now >= highest - margin;
    // Seven significant digits remove the binary residue: 0.2 + 0.1 gives 0.30000000000000004 and
    // is offered as 0.3. The clamp shortens the last step, so 9.8 + 0.5 under a limit of 10 gives
    // 10.
    if (!atLimit)
        Offer(std::clamp(QString::number(now + steps * m_step, 'g', 7).toDouble(), lowest, highest));
    else if (m_wrap)
        Offer(steps < 0 ? highest : lowest);
    else
        QApplication::beep();
}

void NumberField::ShowValue()
{
    if (m_typing)
        return;
    // Blanks the field without touching the value, and forgets the kept text so that it cannot
    // return with the number.
    if (m_shown && !m_shown()) {
        m_kept.reset();
        ShowText(*lineEdit(), QString());
        return;
    }
    // The text in the editor stands for this very value and owner, so it is not reformatted.
    if (m_kept && *m_kept == std::pair{m_value.Get(), m_owner ? m_owner() : 0})
        return;
    m_kept.reset();
    ShowText(*lineEdit(), Formatted(m_value.Get()));
}

QString NumberField::Formatted(double number) const
{
    return m_format ? m_format(number) : QString::number(number, 'g', 7);
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const
{
    // Both directions stay on even at a limit, because stepBy has to be called there to wrap or
    // beep.
    return buttonSymbols() == NoButtons || isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled;
}

void NumberField::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    SelectShortText(lineEdit(), *event);
}

void NumberField::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(*event) || !m_onEnter)
        return QAbstractSpinBox::keyPressEvent(event);
    // Stores first, so that the handler works with the number just typed.
    FinishTyping();
    m_onEnter.Run();
}

bool NumberField::Takes(double number) const
{
    // With clamping every number passes, since Offer has already moved it into the range; m_accept
    // is not asked then.
    return m_clamp || (number >= m_lowest && number <= m_highest && (!m_accept || m_accept(number)));
}

void NumberField::Offer(double number)
{
    if (m_clamp)
        number = std::clamp(number, m_lowest, m_highest);
    if (Takes(number) && std::abs(number - m_value.Get()) > m_leastChange) {
        Edit([&] { m_value.Set(number); });
        // ShowValue leaves the text alone during typing, so a number that was clamped, or altered
        // by its setter, is written to the editor here.
        if (m_showStored && m_typing)
            ShowText(*lineEdit(), Formatted(m_value.Get()));
    }
}

void NumberField::FinishTyping()
{
    // Enter and the loss of focus can both end the same typing; clearing the flag makes the second
    // call do nothing. If the window is already hidden, typing ends here without a further store.
    if (!std::exchange(m_typing, false) || !window()->isVisible())
        return;
    const double typed = m_parse ? m_parse(lineEdit()->text()) : Val(lineEdit()->text());
    // Without clamping, take a range of 10 to 100 and an old value of 50. Typing 150 passes
    // through 1, which is refused, and 15, which is stored; the whole is refused, so 50 comes
    // back.
    if (m_storeOnLeaving)
        Offer(typed);
    else if (m_putBack && !Takes(typed) && m_value.Get() != m_beforeTyping)
        Edit([&] { m_value.Set(m_beforeTyping); }); // the start of a number that was refused as a whole
    // Noted after any storing, so that the pair matches the data. The closing ShowValue then finds
    // it equal and leaves the text.
    if (m_keepTyped || m_typedFormat)
        m_kept = std::pair{m_value.Get(), m_owner ? m_owner() : 0};
    if (m_typedFormat)
        ShowText(*lineEdit(), m_typedFormat(m_value.Get()));
    ShowValue();
}

TextField::TextField(const QString& name, Bound<QString> value) : ControlOf(name), m_value(std::move(value))
{
    // While the text is being stored, it stays as typed even if the program keeps it trimmed or in capitals.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Set before Edit, whose refresh calls ShowValue at once and would otherwise rewrite the
        // text under the cursor.
        m_typing = true;
        if (!m_storeOnLeaving)
            Edit([&] { m_value.Set(typed); });
    });
    connect(this, &QLineEdit::editingFinished, this, &TextField::FinishTyping);
}

void TextField::FinishTyping()
{
    // A text stored as it is typed is shown again at the next refresh.
    if (!std::exchange(m_typing, false) || !m_storeOnLeaving)
        return;
    // In a hidden window the typed text is dropped, and ShowValue puts the stored one back.
    if (window()->isVisible())
        Edit([this] { m_value.Set(text()); });
    ShowValue();
}

TextField& TextField::MaxLength(int characters)
{
    setMaxLength(characters);
    return *this;
}

TextField& TextField::Width(int characters)
{
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(characters + 1, '0')));
    return *this;
}

TextField& TextField::ReadOnly()
{
    setReadOnly(true);
    return *this;
}

void TextField::ShowValue()
{
    const QString stored = m_value.Get();
    // During typing, "abc " stays although "ABC" is stored; a stored "xyz" replaces it, since it
    // differs in more than case and outer spaces.
    if (!m_typing || stored.trimmed().compare(text().trimmed(), Qt::CaseInsensitive) != 0)
        ShowText(*this, stored);
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    SelectShortText(this, *event);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(*event) || !m_onEnter)
        return QLineEdit::keyPressEvent(event);
    FinishTyping();
    m_onEnter.Run();
}

MemoField::MemoField(const QString& name, Bound<QString> value) : ControlOf(name), m_value(std::move(value))
{
    // Tab moves on to the next control instead of entering a tab character.
    setTabChangesFocus(true);
    // setPlainText in ShowValue raises this signal as well, but Edit returns at once during a
    // refresh, so showing a text does not store it.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        Edit([this] {
            m_value.Set(toPlainText());
            // Takes the stored text, which the setter may have altered, not the typed one. It must
            // happen inside Edit: the refresh that follows then finds no difference and leaves
            // text and cursor alone.
            m_shown = m_value.Get();
        });
    });
}

MemoField& MemoField::ReadOnly()
{
    setReadOnly(true);
    return *this;
}

MemoField& MemoField::FixedPitch()
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(NoWrap);
    return *this;
}

void MemoField::ShowValue()
{
    if (const QString stored = m_value.Get(); stored != m_shown)
        setPlainText(m_shown = stored);
}

LabelField::LabelField(const QString& name, LiveText text) : ControlOf(name), m_text(std::move(text))
{
    setTextFormat(Qt::PlainText);
    // With a buddy, "&" marks a shortcut letter and is not shown; a layout sets the real one. A computed text is a
    // message, a name or a figure, whose "&" is a character of it, as in "LP & Absorption" or a file "R&D.xy".
    setBuddy(m_text.Computed ? nullptr : this);
}

LabelField& LabelField::Framed()
{
    setFrameStyle(StyledPanel | Sunken);
    setMargin(2);
    setBuddy(nullptr);
    return *this;
}

LabelField& LabelField::Wrapped()
{
    setWordWrap(true);
    // A wrapped label holds a message, whose "&" is a character of it, as in "LP & Absorption", not a shortcut mark.
    setBuddy(nullptr);
    return *this;
}

LabelField& LabelField::Elided()
{
    m_elided = true;
    setBuddy(nullptr); // it holds a name or a status, and its "&" is measured and shown as a character
    return *this;
}

QSize LabelField::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    if (m_elided) {
        // The text is elided by its exact width, which the whole pixels of the metrics can fall short of.
        const auto whole = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_whole)));
        // The last 2 matches what ShowElided takes off. Without frame or margin, a text 100.3 wide
        // asks for 101 + 2 = 103 and gets its 101 back as room.
        size.setWidth(whole + 2 * (margin() + frameWidth()) + 2);
    }
    return size;
}

QSize LabelField::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    // Lets a layout squeeze the label to about 12 characters, while a shorter text keeps its full
    // width.
    if (m_elided)
        size.setWidth(std::min(sizeHint().width(), 12 * fontMetrics().averageCharWidth()));
    return size;
}

void LabelField::ShowValue()
{
    ShowColor();
    if (!m_elided)
        return setText(m_text.Get());
    // sizeHint depends on m_whole, so the layout has to be told of a new text, and only then.
    if (const QString text = m_text.Get(); text != m_whole) {
        m_whole = text;
        updateGeometry();
    }
    ShowElided();
}

void LabelField::ShowColor()
{
    if (!m_color)
        return;
    // Made legible anew at each refresh, so that it follows a change of the desktop's look.
    const ColorRef color = m_color();
    // NoColor becomes an invalid colour, which leaves the new palette empty and so brings back the
    // inherited text colour.
    const QColor shown = color == NoColor ? QColor() : Legible(ToQColor(color));
    if (shown == m_shownColor)
        return;
    m_shownColor = shown;
    QPalette colors;
    if (shown.isValid())
        colors.setColor(QPalette::WindowText, shown);
    setPalette(colors);
}

void LabelField::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_elided)
        ShowElided();
}

void LabelField::ShowElided()
{
    const int room = contentsRect().width() - 2;
    const QString shown = fontMetrics().elidedText(m_whole, Qt::ElideMiddle, room);
    if (shown != text())
        setText(shown);
    // Offers the whole text as a tip only while part of it is cut out.
    setToolTip(shown == m_whole ? QString() : m_whole);
}

void LabelField::mousePressEvent(QMouseEvent* event)
{
    (event->button() == Qt::RightButton ? m_onRightClick : m_onClick).Run();
}

void LabelField::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a handler of its own, a double click counts as one more click, so quick clicks are
    // not lost.
    if (m_onDoubleClick && event->button() == Qt::LeftButton)
        m_onDoubleClick.Run();
    else
        mousePressEvent(event);
}

void StoreTypedValue()
{
    // Losing the focus makes a number or text field report the end of editing, which runs its
    // FinishTyping. This serves commands that read the data without taking the focus; with no
    // focused widget nothing happens.
    if (QWidget* typing = QApplication::focusWidget())
        typing->clearFocus();
}

// Like the makers below, it returns a widget without a parent. Until that is placed in a window,
// WindowOf finds none and RefreshControls passes it over.
NumberField& Number(const QString& name, Bound<double> value)
{
    return *new NumberField(name, std::move(value));
}

TextField& TextBox(const QString& name, Bound<QString> value)
{
    return *new TextField(name, std::move(value));
}

MemoField& Memo(const QString& name, Bound<QString> value)
{
    return *new MemoField(name, std::move(value));
}

LabelField& Label(const QString& name, LiveText text)
{
    return *new LabelField(name, std::move(text));
}

} // namespace kelo
