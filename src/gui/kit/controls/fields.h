#pragma once

// Boxes to type in, and labels.

#include "engine/model/colorref.h"
#include "gui/kit/controls/control.h"

#include <QAbstractSpinBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>
#include <optional>
#include <utility>

namespace kelo {

/// Stores its number at each keystroke, ignores one that is out of range, and shows the stored number when it is left.
class NumberField : public ControlOf<NumberField, QAbstractSpinBox> {
public:
    NumberField(const QString& name, Bound<double> value);

    NumberField& Range(double lowest, double highest);
    /// A further test of a typed number, for limits that depend on other data.
    NumberField& Accept(std::function<bool(double)> test) { return With(m_accept, std::move(test)); }
    /// Stores only a number that differs from the stored one by more than `step`, so that a digit typed beyond it
    /// leaves the stored number alone.
    NumberField& LeastChange(double step) { return With(m_leastChange, step); }
    /// Takes a number that is out of range as the nearest limit.
    NumberField& Clamp() { return With(m_clamp, true); }
    /// Shows a number stored while typing at once in place of the typed text, as one taken at its limit.
    NumberField& ShowStoredWhileTyping() { return With(m_showStored, true); }
    /// Judges the typed number as a whole: one left out of range puts back the number stored before the typing began,
    /// rather than the part of it typed first (11, refused, is not left as the 1 that came before it).
    NumberField& PutBackRefused() { return With(m_putBack, true); }
    /// Stores only at Enter or on leaving, where half a number would do harm.
    NumberField& StoreOnLeaving() { return With(m_storeOnLeaving, true); }
    /// Leaves the text as typed when the field is left, until the stored number changes or `owner` answers another
    /// value (for a field that shows a number of one element of a list).
    NumberField& KeepTypedText(std::function<int()> owner = {});
    NumberField& OnEnter(Handler handler) { return With(m_onEnter, std::move(handler)); }

    /// As FormatNum shows it, or by a mask such as "#0.00". Otherwise the number is shown in its shortest form.
    NumberField& Decimals(int count);
    NumberField& Mask(const QString& mask);
    NumberField& Format(std::function<QString(double)> format) { return With(m_format, std::move(format)); }
    /// Shows the number in this format once it has been typed and the field left, until the number changes.
    NumberField& FormatAfterTyping(std::function<QString(double)> format)
    {
        return With(m_typedFormat, std::move(format));
    }
    /// Reads the typed text its own way, as a fraction such as "1/3"; otherwise as Val reads it.
    NumberField& Parse(std::function<double(const QString&)> parse) { return With(m_parse, std::move(parse)); }
    NumberField& Width(int characters) { return With(m_characters, characters); }
    /// Shows no number while `shown` says there is none, as a field of a selection that has nothing selected.
    NumberField& BlankUnless(Predicate shown) { return With(m_shown, std::move(shown)); }

    /// Adds arrows that step the number. They beep at its limits, or wrap around.
    NumberField& Spin(double step);
    /// Keeps the arrows within narrower limits than a typed number.
    NumberField& SpinRange(double lowest, double highest);
    NumberField& Wrap() { return With(m_wrap, true); }
    /// Adds arrows with a rule of their own, which is given +1 or -1 and stores the number itself.
    NumberField& OnSpin(std::function<void(int direction)> step);

    QLineEdit& Editor() const { return *lineEdit(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void stepBy(int steps) override;

protected:
    void ShowValue() override;
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Takes(double number) const;
    void Offer(double number);
    void FinishTyping();
    QString Formatted(double number) const;

    Bound<double> m_value;
    double m_lowest = std::numeric_limits<int>::min();
    double m_highest = std::numeric_limits<int>::max();
    double m_step = 0;
    double m_leastChange = 0;
    double m_beforeTyping = 0;
    std::optional<std::pair<double, double>> m_spinRange;
    int m_characters = 6;
    bool m_clamp = false;
    bool m_wrap = false;
    bool m_storeOnLeaving = false;
    bool m_putBack = false;
    bool m_typing = false;
    bool m_keepTyped = false;
    bool m_showStored = false;
    std::optional<std::pair<double, int>> m_kept; // the number and owner for which the typed text stands
    std::function<int()> m_owner;
    std::function<bool(double)> m_accept;
    std::function<QString(double)> m_format;
    std::function<QString(double)> m_typedFormat;
    std::function<double(const QString&)> m_parse;
    std::function<void(int)> m_onSpin;
    Handler m_onEnter;
    Predicate m_shown;
};

/// One line of text, stored at each keystroke.
class TextField : public ControlOf<TextField, QLineEdit> {
public:
    TextField(const QString& name, Bound<QString> value);

    TextField& MaxLength(int characters);
    TextField& Width(int characters);
    TextField& ReadOnly();
    /// Says in the empty box what it takes.
    TextField& Placeholder(const QString& text)
    {
        setPlaceholderText(text);
        return *this;
    }
    TextField& OnEnter(Handler handler) { return With(m_onEnter, std::move(handler)); }
    /// Stores only at Enter or on leaving, where a text half typed would do harm.
    TextField& StoreOnLeaving() { return With(m_storeOnLeaving, true); }

protected:
    void ShowValue() override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FinishTyping();

    Bound<QString> m_value;
    bool m_typing = false;
    bool m_storeOnLeaving = false;
    bool m_putBack = false;
    Handler m_onEnter;
};

/// Several lines of text.
class MemoField : public ControlOf<MemoField, QPlainTextEdit> {
public:
    MemoField(const QString& name, Bound<QString> value);

    MemoField& ReadOnly();
    /// A fixed-pitch font and no wrapping, for text in columns.
    MemoField& FixedPitch();

protected:
    void ShowValue() override;

private:
    Bound<QString> m_value;
    QString m_shown;
};

class LabelField : public ControlOf<LabelField, QLabel> {
public:
    LabelField(const QString& name, LiveText text);

    /// Gives it the sunken frame of a read-out.
    LabelField& Framed();
    LabelField& Wrapped();
    /// Lets a narrow window take it below the width of its text, which then loses its middle and shows whole in
    /// the tip. A label made so has no tip of its own.
    LabelField& Elided();
    LabelField& OnClick(Handler handler) { return With(m_onClick, std::move(handler)); }
    LabelField& OnRightClick(Handler handler) { return With(m_onRightClick, std::move(handler)); }
    LabelField& OnDoubleClick(Handler handler) { return With(m_onDoubleClick, std::move(handler)); }
    /// Gives the text a colour that follows the data; NoColor keeps the window's text colour. A colour that would
    /// not stand out from the ground of the desktop's look is moved towards its text colour.
    LabelField& TextColor(std::function<ColorRef()> color) { return With(m_color, std::move(color)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void ShowValue() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowElided();
    void ShowColor();

    LiveText m_text;
    std::function<ColorRef()> m_color;
    QColor m_shownColor; // invalid while the text has the window's colour
    QString m_whole;     // the text, when it is elided
    bool m_elided = false;
    Handler m_onClick;
    Handler m_onRightClick;
    Handler m_onDoubleClick;
};

// A control made by these functions belongs to the window from the moment that it is put in a layout.
NumberField& Number(const QString& name, Bound<double> value);
TextField& TextBox(const QString& name, Bound<QString> value);
MemoField& Memo(const QString& name, Bound<QString> value);
LabelField& Label(const QString& name, LiveText text);

/// A field that stores what is typed in it when it is left does so now, for the row that it shows: before a control
/// that takes no focus, such as a step button, a scroll bar or a drop, puts another row in its place.
void StoreTypedValue();

} // namespace kelo
