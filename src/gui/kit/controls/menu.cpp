#include "gui/kit/controls/menu.h"

#include "gui/kit/application.h"
#include "gui/kit/icons.h"
#include "platform/restext.h"

#include <QCursor>

#include <memory>

namespace kelo {

MenuItem::MenuItem(const QString& name, LiveText caption, Handler handler)
    : ControlOf(name), m_caption(std::move(caption)), m_handler(std::move(handler))
{
    connect(this, &QAction::triggered, this, [this] { Edit([this] { m_handler.Run(); }); });
}

MenuItem& MenuItem::Key(const QString& keys)
{
    setShortcut(QKeySequence(keys));
    return *this;
}

MenuItem& MenuItem::KeyText(const QString& keys)
{
    m_keyText = keys;
    ShowValue();
    return *this;
}

MenuItem& MenuItem::WithIcon(const QString& icon)
{
    setIcon(Icon(icon));
    return *this;
}

void MenuItem::ShowValue()
{
    const CommandBase* command = m_handler.Command();
    const QString caption = ShownCaption(m_caption.Get());
    setText(m_keyText.isEmpty() ? caption : caption + '\t' + m_keyText);
    setCheckable(m_checked || (command && command->Checkable()));
    setChecked(m_checked ? m_checked() : command && command->Checked());
}

Menu::Menu(const QString& name, LiveText caption, QWidget* parent) : QMenu(parent), m_caption(std::move(caption))
{
    setObjectName(name);
    connect(this, &QMenu::aboutToShow, this, [this] { RefreshControls(OwnWindow()); });
}

MenuItem& Menu::Add(const QString& name, LiveText caption, Handler handler)
{
    auto* item = new MenuItem(name, std::move(caption), std::move(handler));
    item->setParent(this);
    addAction(item);
    return *item;
}

MenuItem& Menu::AddCheck(const QString& name, LiveText caption, const Bound<bool>& value)
{
    return Add(name, std::move(caption), [value] { value.Set(!value.Get()); }).CheckedIf(value.Get);
}

Menu& Menu::AddMenu(const QString& name, LiveText caption)
{
    auto* menu = new Menu(name, std::move(caption), this);
    addMenu(menu);
    return *menu;
}

void Menu::AddChanging(Filler fill)
{
    QAction* place = addAction(QString());
    place->setVisible(false);
    const auto made = std::make_shared<QList<QAction*>>();
    connect(this, &QMenu::aboutToShow, this, [this, fill = std::move(fill), place, made] {
        for (QAction* old : std::as_const(*made)) {
            removeAction(old);
            QObject* owner = old->menu() ? static_cast<QObject*>(old->menu()) : old;
            owner->setObjectName({});
            DeleteWhenIdle(owner);
        }
        const qsizetype others = actions().size();
        fill(*this);
        *made = actions().mid(others);
        insertActions(place, *made);
        RefreshControls(OwnWindow());
    });
}

Menu& Menu::EnabledIf(Predicate predicate)
{
    m_enabled = std::move(predicate);
    return *this;
}

void Menu::Refresh()
{
    setTitle(ShownCaption(m_caption.Get()));
    if (m_enabled)
        setEnabled(m_enabled());
}

void PopUpMenu(QWidget* owner, const Menu::Filler& fill)
{
    PopUpMenu(owner, fill, QCursor::pos());
}

void PopUpMenu(QWidget* owner, const Menu::Filler& fill, QPoint screenPlace)
{
    auto* menu = new Menu("PopUp", {}, owner);
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { DeleteWhenIdle(menu); });
    menu->setToolTipsVisible(true);
    fill(*menu);
    // A filler that finds nothing to offer drops no menu, rather than an empty frame.
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(screenPlace);
}

} // namespace kelo
