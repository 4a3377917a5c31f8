// Everything that the program declares can be started: no command, task or window waits for a handler that no folder
// gives, which would leave its menu items, buttons and macro steps disabled.

#include "e2e/startwith.h"
#include "engine/core/command.h"
#include "engine/core/windows.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/steps.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/windows/window.h"

#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

TEST(Handlers, EveryCommandHasOne)
{
    StartWith(Work::Nothing);
    QStringList unhandled;
    for (const CommandBase* command : AllCommands())
        if (!command->Handled())
            unhandled << command->Id();
    unhandled.sort();
    EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join(", ").toStdString();
}

TEST(Handlers, EveryTaskOfTheMacroEditorHasOne)
{
    StartWith(Work::Nothing);
    QStringList unavailable;
    int tasks = 0;
    for (int task = FirstTask; task <= LastTask; ++task) {
        if (!IsTask(task))
            continue;
        ++tasks;
        if (!IsTaskAvailable(task))
            unavailable << QString::number(task) + ' ' + TaskCaption(task);
    }
    EXPECT_GT(tasks, 100);
    EXPECT_TRUE(unavailable.isEmpty()) << unavailable.join(", ").toStdString();
}

TEST(Handlers, EveryWindowThatAMenuItemOrButtonOfTheMainWindowOpensIsRegistered)
{
    StartWith(Work::Analyses);
    // Their items and buttons ask whether the program has the window that they open, and are disabled if not.
    const std::function<bool(WindowId)> has = HasWindow.CurrentHandler();
    std::set<int> asked;
    std::set<int> missing;
    HasWindow.Handle([&](WindowId id) {
        asked.insert(int(id));
        const bool answer = has(id);
        if (!answer)
            missing.insert(int(id));
        return answer;
    });
    Window& main = *FindWindow(WindowId::xMain);
    for (QMenu* menu : main.findChildren<QMenu*>())
        Q_EMIT menu->aboutToShow();
    RefreshControls(&main);
    HasWindow.Handle(has);

    EXPECT_GT(asked.size(), 50U);
    QStringList names;
    for (const int id : missing)
        names << QString::number(id);
    EXPECT_TRUE(missing.empty()) << "windows " << names.join(", ").toStdString();
}

} // namespace
} // namespace kelo
