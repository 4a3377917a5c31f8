#pragma once

// A control holds no state of its own. It shows its value, its text and whether it is enabled as the data has them,
// and is refreshed after every user action and change notice.

#include "engine/core/changes.h"
#include "gui/kit/controls/bound.h"

#include <QWidget>

#include <vector>

namespace kelo {

using Predicate = std::function<bool()>;

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void Refresh() = 0;
    /// The window that it belongs to, if any yet.
    virtual const QWidget* OwnWindow() const = 0;

protected:
    Control();
    virtual ~Control();

    /// Stores what the user entered, then tells those who asked to know.
    void Edit(const std::function<void()>& store);

    Predicate m_enabled;
    Predicate m_visible;
    std::vector<std::function<void()>> m_afterEdit;
};

/// Refreshes the controls of all windows that are shown, or those of one window, shown or not.
void RefreshControls(const QWidget* window = nullptr);

/// The window of a widget, menu or menu item: a menu belongs to the window that it opens from.
const QWidget* WindowOf(const QObject* object);

/// Adds to the Qt class `Base` what all controls have. The setters chain, so a control is one statement.
template <class Self, class Base>
class ControlOf : public Base, public Control {
public:
    Self& Tip(LiveText text) { return With(m_tip, std::move(text.Get)); }
    Self& EnabledIf(Predicate predicate) { return With(m_enabled, std::move(predicate)); }
    Self& VisibleIf(Predicate predicate) { return With(m_visible, std::move(predicate)); }

    /// Runs after the user has changed the value, and the new value is stored.
    Self& OnChange(std::function<void()> listener)
    {
        m_afterEdit.push_back(std::move(listener));
        return static_cast<Self&>(*this);
    }

    Self& Notifies(Changes changes)
    {
        return OnChange([changes] { Notify(changes); });
    }

    void Refresh() final
    {
        ShowValue();
        if (m_enabled || FollowsCommand())
            this->setEnabled((!m_enabled || m_enabled()) && CommandEnabled());
        if (m_visible)
            this->setVisible(m_visible());
        if (m_tip)
            this->setToolTip(m_tip());
    }

    const QWidget* OwnWindow() const final { return WindowOf(this); }

protected:
    explicit ControlOf(const QString& name) { this->setObjectName(name); }

    virtual void ShowValue() {}
    virtual const CommandBase* FollowsCommand() const { return nullptr; }

    template <class Field, class Value>
    Self& With(Field& field, Value&& value)
    {
        field = std::forward<Value>(value);
        return static_cast<Self&>(*this);
    }

private:
    bool CommandEnabled() const { return !FollowsCommand() || FollowsCommand()->Enabled(); }

    std::function<QString()> m_tip;
};

} // namespace kelo
