// The preferences as they act on the main window: their key from wherever the focus is, and where files go.

#include "engine/core/windows.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/workspace/files/filekinds.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(FromTheMainWindow, CtrlZOpensThePreferencesFromTheCardBoxToo)
{
    StartWithPatternF();
    for (const char* control : {"ZoomPane", "pdfCard"}) {
        bool opened = false;
        InNextDialog([&opened] {
            opened = FormOpen(WindowId::xSetup);
            Click("QuitOK");
        });
        Press(control, "Ctrl+Z");
        EXPECT_TRUE(opened) << control;
    }
}

// A thumbnail is the pattern's own companion, which the open dialog, the explorer and the search for similar files look
// for beside it: the side bar's thumbnail switch decides whether loading writes one, wherever output files go.
TEST(FromTheMainWindow, AThumbnailIsWrittenBesideTheDataWhileThumbnailsAreShownWhereverOutputGoes)
{
    StartMainWindow();
    const QString pattern = WritePatternF("g.dif");
    for (const bool toDataFolder : {false, true}) {
        InNextDialog([toDataFolder] {
            Find<QTabWidget>("Tabs").setCurrentIndex(3);
            Settle();
            if (Find<QCheckBox>("mCheck(1)").isChecked() != toDataFolder)
                Click("mCheck(1)");
            Click("QuitOK");
        });
        ShowWindow(WindowId::xSetup);
        ASSERT_EQ(Prefs.OutputToDataFolder, toDataFolder);
        for (const bool shown : {false, true}) {
            QFile::remove(SetFileExt(pattern, "gip"));
            MainLayout.ThumbnailShown = shown;
            ASSERT_TRUE(ReadDropFile(pattern));
            Settle();
            EXPECT_EQ(FileExists(SetFileExt(pattern, "gip")), shown) << toDataFolder;
        }
    }
}

TEST(FromTheMainWindow, WithALargeFontThePreferencesFitA1024PixelScreen)
{
    QFont font = QApplication::font();
    const QFont before = font;
    font.setPointSizeF(font.pointSizeF() * 1.5);
    QApplication::setFont(font);
    for (int page = 0; page < 4; ++page) {
        InNextDialog([page] {
            Find<QTabWidget>("Tabs").setCurrentIndex(page);
            Settle();
            const QWidget& dialog = *QApplication::activeModalWidget();
            EXPECT_LE(dialog.minimumSizeHint().width(), 1024) << page;
            EXPECT_LE(dialog.width(), 1024) << page;
            Shoot(QString("xSetup-large-%1").arg(page));
            Click("QuitOK");
        });
        ShowWindow(WindowId::xSetup);
    }
    QApplication::setFont(before);
}

} // namespace
} // namespace kelo
