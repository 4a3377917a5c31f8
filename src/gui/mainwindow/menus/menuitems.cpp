/*
 * Makes the common menu items by joining window tests with the caller's own conditions, and keeps
 * the answers of slow tests from one opening of a menu to the next.
 */
#include "gui/mainwindow/menus/menuitems.h"

namespace kelo {

Predicate WindowAvailable(WindowId window, Predicate when)
{
    return [window, when = std::move(when)] { return HasWindow(window) && (!when || when()); };
}

MenuItem& AddWindowItem(Menu& menu, const QString& name, ResText caption, WindowId window, Predicate when)
{
    return menu.Add(name, caption, [window] { ShowWindow(window); })
        .EnabledIf(WindowAvailable(window, std::move(when)));
}

MenuItem& AddToggleItem(Menu& menu, const QString& name, ResText caption, WindowId window,
                        std::function<void(WindowId)> toggle, Predicate when)
{
    return menu.Add(name, caption, std::bind_front(std::move(toggle), window))
        .EnabledIf(WindowAvailable(window, std::move(when)))
        .CheckedIf([window] { return FormOpen(window); });
}

Predicate AskedOnOpening(Menu& menu, Predicate test)
{
    // Shared between the handler, which writes it, and the returned predicate, which only reads
    // it.
    const auto answer = std::make_shared<bool>(true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, answer, test = std::move(test)] {
        // The stored answer starts as true, so a first false refreshes the controls, while a
        // second false in a row doesn't.
        if (const bool now = test(); std::exchange(*answer, now) != now)
            RefreshControls(menu.OwnWindow());
    });
    return [answer] { return *answer; };
}

} // namespace kelo
