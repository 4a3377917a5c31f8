#include "engine/core/folders.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/work/patternnotes.h"
#include "platform/paths.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace kelo {
namespace {

QString WithThumbnail(const QString& path)
{
    EXPECT_TRUE(WriteIconBmp(path, ReadPatternFile(path).Scans.front().Scan));
    return path;
}

QWidget& ThumbnailWindow()
{
    QWidget* window = QApplication::activeModalWidget();
    EXPECT_NE(window, nullptr);
    return *window;
}

TEST(ThumbnailWindow, ReadsTheCurrentAndTheCheckedPatternsAndSavesAnEditedPadWithTheOtherNote)
{
    QDir().mkpath(WorkFolder + "th");
    const QString a = WithThumbnail(WritePatternF("th/a.dif"));
    const QString b = WithThumbnail(WritePatternF("th/b.dif", 0.1));
    const QString c = WithThumbnail(WritePatternF("th/c.dif", 0.2));
    WritePatternF("th/d.dif", 0.3); // no thumbnail: not shown
    ASSERT_TRUE(WriteNotes(SetFileExt(b, "not"), {.Private = "kept apart", .Printed = "old"}));
    StartWithFile(a);
    OpenOptions.ThumbNotes = true;
    OpenOptions.NotePart = 1;

    InNextDialog([&] {
        QWidget& window = ThumbnailWindow();
        EXPECT_TRUE(window.windowTitle().startsWith("3 Thumbnails in Folder [")) << window.windowTitle().toStdString();
        const auto checks = window.findChildren<QCheckBox*>("ArrCHK");
        const auto pads = window.findChildren<QPlainTextEdit*>("ArrPAD");
        ASSERT_GE(checks.size(), 3);
        EXPECT_EQ(checks[1]->text(), "b.dif");
        EXPECT_EQ(pads[1]->toPlainText(), "old");
        pads[1]->setPlainText("new");
        checks[2]->click();
        Click("CmdBttn(1)");
    });
    Choose("FileOpen(1)");
    Settle();
    EXPECT_EQ(ScanCount(), 2);
    EXPECT_TRUE(CurrentScan.Path().endsWith("a.dif"));
    const std::optional<PatternNotesRec> notes = ReadNoteFile(SetFileExt(b, "not"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Printed, "new");
    EXPECT_EQ(notes->Private, "kept apart");
    EXPECT_TRUE(QFileInfo::exists(c));
}

TEST(ThumbnailWindow, SaysSoWhenTheFolderHasNoThumbnail)
{
    QDir().mkpath(WorkFolder + "none");
    const QString a = WritePatternF("none/a.dif");
    StartWithFile(a);
    QFile::remove(ThumbFile(a)); // made when it was read
    Choose("FileOpen(1)");
    EXPECT_EQ(User().LastStatus(), "No Thumbnail Found in Data Folder!");
}

} // namespace
} // namespace kelo
