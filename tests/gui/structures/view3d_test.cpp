#include "engine/core/commands/structureview.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/structures/support/teststructures.h"
#include "gui/kit/plotpane.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(View3D, ShowsTheCurrentStructureAndTurnsIt)
{
    ASSERT_FALSE(LoadSGTables(true));
    CurrentStructure = Silicon();
    CurrentStructure.Atoms[1].AtomicNumber = 14;
    CurrentStructure.Name = "Silicon";
    Command::Show3DView(false);
    Settle();
    auto& pane = Find<PlotPane>("Pic3D");
    EXPECT_TRUE(FileExists(CsdFile("kelo3d.htm")));
    const QImage before = pane.Picture();
    Press("Pic3D", "Left");
    Settle();
    const QImage after = pane.Picture();
    EXPECT_NE(before, after) << "an arrow key turns the view";
    int coloured = 0;
    for (int y = 0; y < after.height(); y += 4)
        for (int x = 0; x < after.width(); x += 4)
            coloured += after.pixelColor(x, y) != QColor(255, 255, 225) ? 1 : 0;
    EXPECT_GT(coloured, 20) << "balls, sticks and the cell are drawn";
    Shoot("view3d");
    DiscardWindows();
}

TEST(View3D, ThePageGoesToTheBrowserOrSaysThatThereIsNone)
{
    ASSERT_FALSE(LoadSGTables(true));
    CurrentStructure = Silicon();
    Command::Show3DView(true);
    ASSERT_EQ(User().Launched.size(), 1);
    EXPECT_EQ(User().Launched[0].last(), CsdFile("kelo3d.htm"));
    EXPECT_TRUE(User().Asked.empty());

    const ScopedLauncher nothingStarts([](const QString&, const QStringList&) { return false; });
    Command::Show3DView(true);
    ASSERT_EQ(User().Asked.size(), 1U);
    EXPECT_EQ(User().Asked[0].Text, "Internet Browser Required for 3D View!");
    EXPECT_EQ(User().Asked[0].Style, Msg::Exclamation);
}

} // namespace
} // namespace kelo
