#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/refdb/similar/similarsearch.h"
#include "gui/kit/lists/tableview.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QFile>
#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(FindWindow, FindsACopyOfTheCurrentPatternListsItsCountsAndOverlaysIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QByteArray mixture = BytesOf(SharedData("patterns/iucr/cpd-1e.xy"));
    WriteScratch("find/sample.xy", mixture);
    WriteScratch("find/other.xy", BytesOf(SharedData("patterns/iucr/brucite.xy")));
    WriteScratch("find/Sub/copy.xy", mixture);
    StartWithFile(Scratch("find/sample.xy"));
    FindSpec.Folder = Scratch("find/");
    OpenOptions.FindFileType = 0;
    ShowWindow(WindowId::xFind);
    EXPECT_FALSE(IsEnabled("OverOK"));

    Click("OneDir");
    EXPECT_THAT(TextOf("HelloBar").toStdString(), testing::StartsWith("0 Similar Files among 1 Files in ["));

    FindSpec.Folder = Scratch("find/Sub/");
    Click("OneDir");
    EXPECT_THAT(TextOf("HelloBar").toStdString(), testing::StartsWith("1 Similar Files among 1 Files in ["));
    const Table& rows = Find<TableView>("fList").Shown();
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.Row(1).Cells.value(1), "copy.xy");
    EXPECT_EQ(rows.Row(1).Cells.value(4), "0.0");
    EXPECT_TRUE(IsEnabled("OverOK"));
    Click("OverOK");
    EXPECT_EQ(ScanCount(), 2);
}

} // namespace
} // namespace kelo
