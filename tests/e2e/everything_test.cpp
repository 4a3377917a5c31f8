// Tries all that the program offers, with nothing loaded and with much: nothing may crash, hang or reach the error log.
// KELO_SEED gives the random user other ideas, and KELO_TRACE prints each step before it is taken.

#include "e2e/randomuser.h"
#include "e2e/startwith.h"
#include "engine/core/errorhandler.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/macroeditor.h"
#include "gui/kit/windows/window.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace kelo {
namespace {

constexpr int StepsInAWindow = 60;
constexpr int StepsInADialog = 25;
/// How long the random user waits for long work, such as a deep indexing search, before it stops it as the gauge
/// offers.
constexpr std::chrono::seconds Patience{30};

class Everything : public testing::TestWithParam<Work> {
protected:
    void ExpectNoError()
    {
        Settle();
        EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "") << "after " << m_user.LastSteps();
        QFile::remove(ErrLogPath());
    }

    /// The windows that only the folder that opens them knows, such as the clones of a structure, as they stand open.
    void PlayWithWindowsOfItsOwn()
    {
        std::vector<QPointer<Window>> opened;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<Window*>(widget);
                window && window->Id() == WindowId::None && window->isVisible() && !window->isModal())
                opened.emplace_back(window);
        for (const QPointer<Window>& window : opened) {
            if (!window)
                continue;
            m_user.Trace("its own " + window->windowTitle());
            for (int step = 0; step < StepsInAWindow && window && window->isVisible(); ++step) {
                m_user.PlayWith(window.get(), 1);
                ExpectNoError();
            }
            if (window)
                window->close();
            ExpectNoError();
        }
    }

    /// Opens each window that has been registered, in the order of their numbers, on a fresh start with the work of
    /// the test, and hands it to `use`.
    void ForEachWindow(const std::function<void(WindowId)>& use)
    {
        for (int number = 0; number < int(WindowId::None); ++number) {
            const auto id = WindowId(number);
            if (!HasWindow(id))
                continue;
            StartWith(GetParam());
            m_user.Trace(QString("window %1").arg(number));
            Guarded("win", [id] { ShowWindow(id); });
            use(id);
        }
    }

    RandomUser m_user{qEnvironmentVariableIntValue("KELO_SEED") * 3 + int(GetParam())};
};

TEST_P(Everything, Commands)
{
    for (CommandBase* command : AllCommands()) {
        const auto* action = dynamic_cast<Action<>*>(command);
        if (!action || !action->Handled())
            continue;
        StartWith(GetParam());
        m_user.Trace(command->Id());
        if (action->Enabled())
            Guarded("cmd", std::cref(*action));
        ExpectNoError();
    }
}

TEST_P(Everything, MenusAndButtonsOfTheMainWindow)
{
    for (size_t position = 0;; ++position) {
        StartWith(GetParam());
        const std::vector<QPointer<QObject>> controls = UsableControls(*FindWindow(WindowId::xMain));
        if (position >= controls.size())
            break;
        m_user.Use(*controls[position]);
        ExpectNoError();
    }
}

// Each task of the macro editor's list as the editor adds it, with its main task before a sub-task, run as a macro.
TEST_P(Everything, Tasks)
{
    const Catalogue rows = ListMacroTasks();
    for (int index = 0; index < int(rows.size()); ++index) {
        StartWith(GetParam());
        m_user.Trace("task " + rows[size_t(index)].Text());
        MacroEditor editor;
        editor.LoadMacro(1);
        Guarded("mac", [&] {
            if (editor.AddTask(rows, index))
                editor.Run();
        });
        ExpectNoError();
    }
}

// Its course depends on timing as well as on the seed, so only the "sanitize" preset runs it.
TEST_P(Everything, Windows)
{
    User().Patience = Patience;
    const auto waitsAgain = qScopeGuard([] { User().Patience.reset(); });
    m_user.PlayInDialogs(StepsInADialog);
    ForEachWindow([this](WindowId id) {
        for (int step = 0; step < StepsInAWindow && FormOpen(id); ++step) {
            m_user.PlayWith(FindWindow(id), 1);
            ExpectNoError();
        }
        PlayWithWindowsOfItsOwn();
        CloseWindow(id);
        ExpectNoError();
    });
}

// Each button of each window, pressed in turn on the window as the buttons before it have left it, and then the windows
// that they opened of their own: none may fail, whatever the work holds.
TEST_P(Everything, ButtonsOfEveryWindow)
{
    ForEachWindow([this](WindowId id) {
        if (!FormOpen(id)) {
            ExpectNoError();
            return;
        }
        QStringList buttons;
        for (const QPointer<QObject>& control : UsableControls(*FindWindow(id)))
            if (qobject_cast<QAbstractButton*>(control.get()) && control->objectName() != "QuitOK")
                buttons << control->objectName();
        buttons.removeDuplicates();
        for (const QString& name : buttons) {
            if (!FormOpen(id))
                Guarded("win", [id] { ShowWindow(id); });
            auto* button = FormOpen(id) ? FindWindow(id)->findChild<QAbstractButton*>(name) : nullptr;
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            m_user.Trace(FindWindow(id)->windowTitle().left(20) + ": " + name);
            Guarded("usr", [button] { QTest::mouseClick(button, Qt::LeftButton); });
            Settle();
            ExpectNoError();
        }
        PlayWithWindowsOfItsOwn();
        CloseWindow(id);
        ExpectNoError();
    });
}

constexpr std::array WorkNames{"Nothing", "APattern", "Analyses"};

INSTANTIATE_TEST_SUITE_P(With, Everything, testing::Values(Work::Nothing, Work::Pattern, Work::Analyses),
                         [](const auto& test) { return WorkNames[test.index]; });

} // namespace
} // namespace kelo
