/*
 * Checks which windows the unload functions close and what a requested shutdown calls on its
 * manager. The Closing fixture handles CloseWindow by noting each id in Closed, so the tests can
 * read the order of closing without real windows.
 */
#include "engine/core/closing.h"
#include "engine/core/shutdown.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "support/engine/scopedhandler.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using enum WindowId;
using testing::Contains;
using testing::ElementsAre;

class Closing : public testing::Test {
protected:
    std::vector<WindowId> Closed;
    ScopedHandler<void, WindowId> Closer{CloseWindow, [this](WindowId window) { Closed.push_back(window); }};
};

TEST_F(Closing, AKeptWindowDoesNotKeepTheOthers)
{
    // True from this handler keeps a window: under AskFirst::Yes xQuant stays and the unload
    // returns false, yet xICDD is closed all the same.
    const ScopedHandler ask(Command::CloseFormAsk, [](WindowId window) { return window == xQuant; });
    EXPECT_FALSE(UnloadAnalysisWindows(AskFirst::Yes));
    EXPECT_THAT(Closed, Contains(xICDD));
    EXPECT_TRUE(UnloadAnalysisWindows(AskFirst::No));
    EXPECT_THAT(Closed, Contains(xQuant));
}

TEST_F(Closing, TheOverlayListStaysWhileThereAreOverlays)
{
    RefOverlay.Add();
    ListMode = SideList::Overlays;
    UnloadPeakWindows(PeakChange::OverlaysChanged);
    EXPECT_THAT(Closed, ElementsAre(xPID1, xPID2));
    EXPECT_EQ(ListMode, SideList::Overlays);

    RefOverlay.Clear();
    UnloadPeakWindows(PeakChange::OverlaysChanged);
    // Closed still holds the ids from the first unload, so only its last entry is compared.
    EXPECT_EQ(Closed.back(), xBars);
    EXPECT_EQ(ListMode, SideList::None);
}

TEST(Shutdown, IsCarriedOutOnlyAsRequested)
{
    struct : LoginManager {
        void PowerOff() override { Calls << "power off"; }
        void LogOff() override { Calls << "log off"; }
        QStringList Calls;
    } manager;
    // None adds no call, so three modes leave two entries.
    for (const Shutdown mode : {Shutdown::None, Shutdown::LogOff, Shutdown::PowerOff}) {
        ShutdownMode = mode;
        ExitWindowsByMode(manager);
    }
    EXPECT_THAT(manager.Calls, ElementsAre("log off", "power off"));
}

} // namespace
} // namespace kelo
