// Tries all that the program offers, with nothing loaded and with much: nothing may crash, hang or reach the error log.
// KELO_SEED gives the random user other ideas, and KELO_TRACE prints each step before it is taken.

#include "e2e/randomuser.h"
#include "e2e/startwith.h"
#include "engine/core/errorhandler.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/macroeditor.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

namespace kelo {
namespace {

constexpr int StepsInAWindow = 60;
constexpr int StepsInADialog = 25;

class Everything : public testing::TestWithParam<Work> {
protected:
    void ExpectNoError()
    {
        Settle();
        EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "") << "after " << m_user.LastSteps();
        QFile::remove(ErrLogPath());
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
    m_user.PlayInDialogs(StepsInADialog);
    for (int number = 0; number < int(WindowId::None); ++number) {
        const auto id = WindowId(number);
        if (!HasWindow(id))
            continue;
        StartWith(GetParam());
        m_user.Trace(QString("window %1").arg(number));
        Guarded("win", [id] { ShowWindow(id); });
        for (int step = 0; step < StepsInAWindow && FormOpen(id); ++step) {
            m_user.PlayWith(FindWindow(id), 1);
            ExpectNoError();
        }
        CloseWindow(id);
        ExpectNoError();
    }
}

constexpr std::array WorkNames{"Nothing", "APattern", "Analyses"};

INSTANTIATE_TEST_SUITE_P(With, Everything, testing::Values(Work::Nothing, Work::Pattern, Work::Analyses),
                         [](const auto& test) { return WorkNames[test.index]; });

} // namespace
} // namespace kelo
