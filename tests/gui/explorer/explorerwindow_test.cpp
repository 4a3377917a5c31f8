#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "gui/kit/lists/tableview.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QDir>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

void OpenTreeFolder(const QString& folder)
{
    auto& tree = Find<QTreeWidget>("fList");
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == folder)
            tree.setCurrentItem(*it);
    }
    Settle();
}

QStringList Names(const Table& table)
{
    QStringList names;
    for (const TableRow& row : table.Rows)
        names << row.Cells.value(0);
    return names;
}

TEST(ExplorerWindow, ScansAPlaceOpensThreePatternsRenamesAndRebuildsTheTreeFromTheCache)
{
    StartMainWindow();
    const QString folder = WorkFolder + "xp/";
    QDir().mkpath(folder + "sub");
    WritePatternF("xp/a.dif");
    WritePatternF("xp/b.dif", 0.1);
    WritePatternF("xp/c.dif", 0.2);
    WritePatternF("xp/sub/d.dif", 0.3);
    SaveBytes(ProgFileName("fxp"), ("scan= 1 Data [" + folder + "]\r\n").toUtf8());
    RegWrite("User", "XPX", "\\001");
    OpenOptions.LastFileType = 2;
    OpenOptions.DateFilterOn = false;

    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Folder(s) with 4 (*.dif) Files  ");
    OpenTreeFolder(folder);
    auto& list = Find<TableView>("dList");
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif"}));
    EXPECT_EQ(list.Shown().Row(1).Cells.value(3), "Pattern F"); // the scan title of the selected file
    Shoot("explorer");

    // The first click on the date puts the newest first; the second reverses.
    QFile newest(folder + "b.dif");
    ASSERT_TRUE(newest.open(QIODevice::Append) &&
                newest.setFileTime(QDateTime::currentDateTime().addDays(1), QFile::FileModificationTime));
    newest.close();
    OpenTreeFolder(folder + "sub/");
    OpenTreeFolder(folder);
    Q_EMIT list.horizontalHeader()->sectionClicked(2);
    Settle();
    EXPECT_EQ(Names(list.Shown()).value(0), "b.dif");
    Q_EMIT list.horizontalHeader()->sectionClicked(2);
    Settle();
    EXPECT_EQ(Names(list.Shown()).value(2), "b.dif");
    Q_EMIT list.horizontalHeader()->sectionClicked(0);
    Settle();
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif"}));

    // The next folder that holds files, then none after it.
    Click("NextOK(1)");
    EXPECT_EQ(Find<QTreeWidget>("fList").currentItem()->data(0, Qt::UserRole).toString(), folder + "sub/");
    Click("NextOK(1)");
    EXPECT_EQ(User().LastStatus(), "Last Folder on List!");
    Click("NextOK(0)");
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif"}));

    list.selectAll();
    Click("OpenOK");
    EXPECT_EQ(ScanCount(), 3);
    EXPECT_TRUE(CurrentScan.Path().endsWith("a.dif")) << CurrentScan.Path().toStdString();

    list.model()->setData(list.model()->index(0, 0), "e", Qt::EditRole);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(folder + "e.dif"));
    EXPECT_EQ(Names(list.Shown()).value(0), "e.dif");
    list.model()->setData(list.model()->index(1, 0), "c", Qt::EditRole);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(folder + "b.dif"));
    EXPECT_EQ(User().LastMessage(), "File Already Exists with Given Name!");

    // Another explorer opens on the folder that the first one showed, from the cache alone.
    CloseWindow(WindowId::xFolder);
    QDir(folder + "sub").removeRecursively();
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Folder(s) with 4 (*.dif) Files  ");
    EXPECT_EQ(Find<QTreeWidget>("fList").currentItem()->data(0, Qt::UserRole).toString(), folder);
}

} // namespace
} // namespace kelo
