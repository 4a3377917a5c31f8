/*
 * Exercises Command::ShowFileDialog from inside its own modal loop. Each test first queues a
 * callback with InNextDialog and then calls the command, which returns once the callback has
 * accepted or rejected the dialog. The order matters: a callback queued after the call would come
 * too late to close it. WriteScratch supplies the files on disk, and User() the scripted answers
 * to questions.
 */
#include "engine/core/commands/filedialog.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// Call this only while a dialog is open, since it dereferences the active modal widget. A modal
// widget of another class makes the reference cast throw std::bad_cast.
QFileDialog& Chooser()
{
    return dynamic_cast<QFileDialog&>(*QApplication::activeModalWidget());
}

void Enter(const QString& name)
{
    Chooser().findChild<QLineEdit*>("fileNameEdit")->setText(name);
    // QFileDialog declares accept() protected, so the call goes through the public one of QDialog.
    // It is virtual, so the file dialog's own checks still run.
    static_cast<QDialog&>(Chooser()).accept();
}

} // namespace

TEST(FileDialog, AddsTheChosenKindsExtensionBeforeItAsksToOverwrite)
{
    WriteScratch("Anatase 0.5.bmp", "old");
    WriteScratch("results.xml", "old");
    // FilterIndex counts from zero, so 1 selects the bitmap kind. "Anatase 0.5" must become
    // "Anatase 0.5.bmp": the ".5" is no extension.
    const FileDialogArgs args{.Mode = FileDialogMode::Save,
                              .Folder = Scratch(),
                              .Filters = {"XML Document (*.xml)", "Bitmap (*.bmp;*.dib)"},
                              .FilterIndex = 1};

    // No keeps the dialog open after the first Enter, and Yes lets the second one close it.
    User().Answers = {Answer::No, Answer::Yes};
    InNextDialog([] {
        Enter("Anatase 0.5");
        EXPECT_TRUE(Chooser().isVisible());
        Enter("Anatase 0.5");
    });
    const FileChoice choice = Command::ShowFileDialog(args);
    EXPECT_EQ(choice.Paths, QStringList{Scratch("Anatase 0.5.bmp")});
    EXPECT_EQ(choice.FilterIndex, 1);

    // A name that brings a listed extension keeps it, although the bitmap kind is selected.
    InNextDialog([] { Enter("results.xml"); });
    EXPECT_EQ(Command::ShowFileDialog(args).Paths, QStringList{Scratch("results.xml")});
    EXPECT_EQ(User().Messages.size(), 2);
}

TEST(FileDialog, ListsFilesWhateverTheirCase)
{
    WriteScratch("SAMPLE.NOT", "x");
    WriteScratch("sample.raw", "x");
    InNextDialog([] {
        EXPECT_EQ(Chooser().nameFilters(), (QStringList{"Auto-Loadable Note File (*.not)", "All Files (*)"}));
        const auto* files = Chooser().findChild<QFileSystemModel*>();
        const QModelIndex folder = files->index(Scratch());
        // QFileSystemModel reads a folder in the background, so the row count is waited for. One
        // row means that sample.raw was filtered out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->rowCount(folder) == 1; }));
        EXPECT_EQ(files->fileName(files->index(0, 0, folder)), "SAMPLE.NOT");
        Chooser().reject();
    });
    EXPECT_TRUE(Command::ShowFileDialog({.Folder = Scratch(), .Extension = "*.not", .Filter = "Auto-Loadable Note"})
                    .Paths.isEmpty());
}

TEST(FileDialog, AKindGetsTheWordFileOnlyWhereItLacksIt)
{
    const struct {
        const char* kind;
        const char* mask;
        const char* filter;
    } cases[] = {
        {"Auto-Loadable Note", "*.not", "Auto-Loadable Note File (*.not)"},
        {"d-Spacing & I% Listing", "*.dsp", "d-Spacing & I% Listing File (*.dsp)"},
        {"Refinement Control File", "*.wpf", "Refinement Control File (*.wpf)"},
        {"XRD Pattern Files", "*.raw", "XRD Pattern Files (*.raw)"},
        {"Peak Search Report (*.pid)", "*.pid", "Peak Search Report (*.pid)"},
    };
    for (const auto& c : cases) {
        InNextDialog([&c] {
            EXPECT_EQ(Chooser().nameFilters(), (QStringList{c.filter, "All Files (*)"})) << c.kind;
            Chooser().reject();
        });
        Command::ShowFileDialog({.Folder = Scratch(), .Extension = c.mask, .Filter = c.kind});
    }
}

TEST(FileDialog, ShowsTheSizeTypeAndDateOfAFileWhole)
{
    WriteScratch("a-pattern-with-a-long-name.qlv", QByteArray(33'000, 'x'));
    InNextDialog([] {
        const auto* files = Chooser().findChild<QFileSystemModel*>();
        const QModelIndex folder = files->index(Scratch());
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->rowCount(folder) == 1; }));
        auto* details = Chooser().findChild<QTreeView*>();
        Chooser().setViewMode(QFileDialog::Detail);
        // The narrow dialog and the long file name compete for width, so the name column has to
        // give way.
        Chooser().resize(400, 300);
        QTest::qWait(50);
        const QHeaderView* header = details->header();
        // Column 0 holds the name and may be cut off, so the check starts at 1.
        for (int column = 1; column < header->count(); ++column) {
            const int needed = details->sizeHintForIndex(files->index(0, column, folder)).width();
            EXPECT_GE(header->sectionSize(column), needed) << "column " << column;
        }
        Chooser().reject();
    });
    Command::ShowFileDialog({.Folder = Scratch()});
}
