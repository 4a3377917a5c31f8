/*
 * Makes two kinds of input field that differ from the plain ones in when they store: one holds
 * typed text back until it is complete, the other also takes a double click as a reset to 1.
 */
#include "gui/patternio/importfields.h"

#include <QEvent>

#include <memory>
#include <optional>

namespace kelo {
namespace {

class MultiplierField : public NumberField {
public:
    MultiplierField(const QString& name, const Bound<double>& value) : NumberField(name, value), m_factor(value)
    {
        Decimals(6).Width(8).StoreOnLeaving();
        Editor().setMaxLength(10);
        Editor().installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The typing is finished first, so that it cannot be stored over the 1 later. Returning
        // false lets the editor have the event as well.
        if (event->type() == QEvent::MouseButtonDblClick) {
            Q_EMIT editingFinished();
            Edit([this] { m_factor.Set(1); });
        }
        return false;
    }

private:
    Bound<double> m_factor;
};

} // namespace

TextField& WholeTextBox(const QString& name, const Bound<QString>& value, const std::function<void()>& onEnter)
{
    // Text typed but not yet stored, shared by closures that outlive this function.
    const auto typed = std::make_shared<std::optional<QString>>();
    const auto store = [=] {
        // Taking the text empties the store, so Enter followed by leaving stores once, and an
        // untouched box stores nothing.
        if (const std::optional<QString> text = std::exchange(*typed, std::nullopt))
            value.Set(text->trimmed());
    };
    TextField& box =
        TextBox(name, {[=] { return typed->value_or(value.Get()); }, [=](const QString& text) { *typed = text; }});
    QObject::connect(&box, &QLineEdit::editingFinished, [=] { Handler(store).Run(); });
    return box.OnEnter([=] {
        store();
        if (onEnter)
            onEnter();
    });
}

NumberField& MultiplierBox(const QString& name, const Bound<double>& value)
{
    return *new MultiplierField(name, value);
}

} // namespace kelo
