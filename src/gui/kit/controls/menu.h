#pragma once

#include "gui/kit/controls/control.h"

#include <QAction>
#include <QMenu>

namespace kelo {

/// Its caption and its enabled and checked states follow the data all the time, so that its key always works.
class MenuItem : public ControlOf<MenuItem, QAction> {
public:
    MenuItem(const QString& name, LiveText caption, Handler handler);

    /// As Qt writes keys: "Ctrl+O", "Shift+F1".
    MenuItem& Key(const QString& keys);
    /// Shows a key that the window handles itself, right-aligned behind the caption.
    MenuItem& KeyText(const QString& keys);
    MenuItem& CheckedIf(Predicate predicate) { return With(m_checked, std::move(predicate)); }
    MenuItem& WithIcon(const QString& icon);

protected:
    void ShowValue() override;
    const CommandBase* FollowsCommand() const override { return m_handler.Command(); }

private:
    LiveText m_caption;
    QString m_keyText;
    Handler m_handler;
    Predicate m_checked;
};

class Menu : public QMenu, public Control {
public:
    using Filler = std::function<void(Menu&)>;

    Menu(const QString& name, LiveText caption, QWidget* parent);

    MenuItem& Add(const QString& name, LiveText caption, Handler handler);
    /// An item that switches a flag. Say what follows from it with `Notifies` or `OnChange`.
    MenuItem& AddCheck(const QString& name, LiveText caption, const Bound<bool>& value);
    Menu& AddMenu(const QString& name, LiveText caption);
    void AddSeparator() { addSeparator(); }
    /// A stretch of items that `fill` makes anew each time that the menu opens: recent files, presets, macros.
    void AddChanging(Filler fill);

    Menu& EnabledIf(Predicate predicate);

    void Refresh() override;
    const QWidget* OwnWindow() const override { return WindowOf(this); }

private:
    LiveText m_caption;
};

/// Shows the menu that `fill` makes: at the mouse, or at a place on the screen. It returns at once.
void PopUpMenu(QWidget* owner, const Menu::Filler& fill);
void PopUpMenu(QWidget* owner, const Menu::Filler& fill, QPoint screenPlace);

} // namespace kelo
