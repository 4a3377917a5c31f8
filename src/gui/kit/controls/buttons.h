#pragma once

#include "gui/kit/controls/control.h"
#include "gui/kit/controls/menu.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace kelo {

/// A button with an action for the left mouse button, and maybe another for the right one.
template <class Self, class Base>
class ButtonOf : public ControlOf<Self, Base> {
public:
    Self& OnRightClick(Handler handler) { return this->With(m_right, std::move(handler)); }
    /// Shows it pressed for as long as `predicate` holds.
    Self& CheckedIf(Predicate predicate) { return this->With(m_checked, std::move(predicate)); }

    /// Has a click drop down the menu that `fill` makes.
    Self& DropsDown(Menu::Filler fill)
    {
        return this->With(m_left, [this, fill = std::move(fill)] {
            PopUpMenu(this, fill, this->mapToGlobal(this->rect().bottomLeft()));
        });
    }

protected:
    ButtonOf(const QString& name, Handler left) : ControlOf<Self, Base>(name), m_left(std::move(left))
    {
        this->setContextMenuPolicy(Qt::PreventContextMenu);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { this->Edit([this] { m_left.Run(); }); });
    }

    const CommandBase* FollowsCommand() const override { return m_left.Command(); }

    void ShowValue() override
    {
        const CommandBase* command = m_left.Command();
        this->setCheckable(m_checked || (command && command->Checkable()));
        this->setChecked(m_checked ? m_checked() : command && command->Checked());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::RightButton)
            Base::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::RightButton)
            Base::mouseReleaseEvent(event);
        else if (this->rect().contains(event->pos()))
            m_right.Run();
    }

private:
    Handler m_left;
    Handler m_right;
    Predicate m_checked;
};

class PushButton : public ButtonOf<PushButton, QPushButton> {
public:
    PushButton(const QString& name, LiveText caption, Handler handler);

    /// Enter presses it.
    PushButton& Default();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void ShowValue() override;

private:
    LiveText m_caption;
};

/// A small button that shows one of data/icons/.
class ToolButton : public ButtonOf<ToolButton, QToolButton> {
public:
    ToolButton(const QString& name, LiveText icon, Handler handler);

    /// It repeats for as long as it is held down.
    ToolButton& Repeating();

protected:
    void ShowValue() override;

private:
    LiveText m_icon;
    QString m_shownIcon;
};

PushButton& Button(const QString& name, LiveText caption, Handler handler = {});
ToolButton& IconButton(const QString& name, LiveText icon, Handler handler = {});
/// An icon button that stays pressed while its flag is on.
ToolButton& IconToggle(const QString& name, LiveText icon, const Bound<bool>& value);

} // namespace kelo
