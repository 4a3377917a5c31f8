#pragma once

// Controls that choose among given values.

#include "gui/kit/controls/control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

namespace kelo {

/// Entries that are fixed, or asked for anew whenever the controls are refreshed.
struct Entries {
    std::function<QStringList()> Get;

    Entries(QStringList fixed) : Get([fixed = std::move(fixed)] { return fixed; }) {}
    Entries(std::initializer_list<QString> fixed) : Entries(QStringList(fixed)) {}
    template <std::invocable Function>
    Entries(Function function) : Get(std::move(function))
    {
    }
};

class CheckBox : public ControlOf<CheckBox, QCheckBox> {
public:
    CheckBox(const QString& name, LiveText caption, Bound<bool> value);

protected:
    void ShowValue() override;

private:
    LiveText m_caption;
    Bound<bool> m_value;
};

/// One option button, for a group that is spread over the window: bind each with `Is(variable, value)`.
class OptionButton : public ControlOf<OptionButton, QRadioButton> {
public:
    OptionButton(const QString& name, LiveText caption, Bound<bool> value);

protected:
    void ShowValue() override;

private:
    LiveText m_caption;
    Bound<bool> m_value;
};

/// A column or row of option buttons for the values 0, 1, ..., which are named "name(0)", "name(1)", ...
class OptionGroup : public ControlOf<OptionGroup, QWidget> {
public:
    OptionGroup(const QString& name, const QStringList& captions, const Bound<int>& value);

    OptionGroup& Across();
    OptionButton& operator[](int value) { return *m_buttons.at(value); }

private:
    QList<OptionButton*> m_buttons;
};

/// A drop-down list, bound to the position of its entry from 0.
class ComboBox : public ControlOf<ComboBox, QComboBox> {
public:
    ComboBox(const QString& name, Entries entries, Bound<int> position);

    /// Keeps that width, however long the entries are; a narrow window may take it down to `fewest` characters.
    ComboBox& Width(int characters, int fewest = 0);
    /// As wide as its longest entry where there is room; a narrow window may take it down to `fewest` characters.
    ComboBox& ShrinksTo(int fewest);

protected:
    void ShowValue() override;
    void showPopup() override;

private:
    Entries m_entries;
    QStringList m_shown;
    Bound<int> m_position;
};

/// A text box that also offers entries.
class EditableCombo : public ControlOf<EditableCombo, QComboBox> {
public:
    EditableCombo(const QString& name, Entries entries, Bound<QString> text);

    /// Runs at Enter, and when an entry is picked.
    EditableCombo& OnEnter(Handler handler) { return With(m_onEnter, std::move(handler)); }

protected:
    void ShowValue() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;

private:
    Entries m_entries;
    QStringList m_shown;
    Bound<QString> m_text;
    Handler m_onEnter;
};

/// A plain list, bound to the position of its selected entry from 0 (-1 for none).
class ListBox : public ControlOf<ListBox, QListWidget> {
public:
    ListBox(const QString& name, Entries entries, Bound<int> position);

    ListBox& OnDoubleClick(Handler handler);

protected:
    void ShowValue() override;

private:
    Entries m_entries;
    QStringList m_shown;
    Bound<int> m_position;
};

class SliderBar : public ControlOf<SliderBar, QSlider> {
public:
    SliderBar(const QString& name, Bound<int> value, int lowest, int highest);

protected:
    void ShowValue() override { setValue(m_value.Get()); }

private:
    Bound<int> m_value;
};

CheckBox& Check(const QString& name, LiveText caption, Bound<bool> value);
OptionButton& Option(const QString& name, LiveText caption, Bound<bool> value);
OptionGroup& Options(const QString& name, const QStringList& captions, const Bound<int>& value);
ComboBox& Choice(const QString& name, Entries entries, Bound<int> position);
EditableCombo& TextChoice(const QString& name, Entries entries, Bound<QString> text);
ListBox& ChoiceList(const QString& name, Entries entries, Bound<int> position);
SliderBar& Slider(const QString& name, Bound<int> value, int lowest, int highest);

/// The name of one of a set of like controls: "name(index)".
QString Indexed(const QString& name, int index);

} // namespace kelo
