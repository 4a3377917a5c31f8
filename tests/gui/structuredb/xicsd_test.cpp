/*
 * Drives the xICSD window from an empty path to a found or missing file, and follows one built
 * reference card into the structure database window. Each test loads the scripted User() with
 * files, answers or a poll limit before the click that uses them up, then reads messages, widgets
 * and global settings. The paths, RefDB and CurrentCard are shared state, so the long test needs
 * its steps in order: choose a file, build the patterns, read a card, drop it.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/windows.h"
#include "engine/model/cards.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The fixture needs the space group tables, and a failed assertion in SetUp keeps the test body
// from running. LoadSGTables reports success as false.
class IcsdWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
    void TearDown() override
    {
        DiscardWindows();
        CloseIcsd();
    }
};

TEST_F(IcsdWindow, AFileChosenByHandIsKeptAndItsReferencePatternsAreBuilt)
{
    const IcsdConversion small = SmallIcsdConversion(); // its database opens with any password
    // With no path stored the window has nothing to calculate from, which gives the disabled
    // CalcOK a cause.
    RefDbPaths.IcsdPath.clear();
    ShowWindow(WindowId::xICSD);
    Settle();
    EXPECT_FALSE(IsEnabled("CalcOK")) << "no file yet";

    User().Files = {small.IcsdPath};
    Click("ReadOK");
    Settle();
    EXPECT_EQ(RefDbPaths.IcsdPath, small.IcsdPath);
    EXPECT_TRUE(TextOf("fList").startsWith(small.IcsdPath + " <"));
    EXPECT_TRUE(IsEnabled("CalcOK"));
    Shoot("xICSD");

    User().Answers = {Answer::Cancel};
    Click("CalcOK");
    Settle();
    EXPECT_TRUE(User().LastMessage().startsWith("You are about to create PDF subfiles [ICSD-ALL] && [ICSD-MIN]"));
    EXPECT_FALSE(FindDB("ICSD-ALL"));
    EXPECT_TRUE(FormOpen(WindowId::xICSD)) << "a refusal leaves the window";

    // The answers are used in the order of the questions: Ok to creating the subfiles, No to the
    // oxidation states.
    User().Answers = {Answer::Ok, Answer::No};
    Click("CalcOK");
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xICSD));
    EXPECT_TRUE(User().Messages.contains("Do you want to assign default oxidation states to neutral atoms in a "
                                         "structure phase? (elemental compounds and alloy phases will be excluded)"));
    EXPECT_FALSE(FileExists(CsdFile("ICSD-ALL.csd"))) << "only the reference files are made";
    const std::optional<int> all = FindDB("ICSD-ALL");
    ASSERT_TRUE(all);
    EXPECT_EQ(RefDB[*all].Count, 2);
    EXPECT_EQ(ReadLines(CsdFile("icsd.fiz")), QStringList{small.IcsdPath});

    // A card of those patterns dropped on the structure database window adds its structure, read from the ICSD.
    CreateGcsd(CsdFile("mine.csd"), 1);
    // The setting holds the bare file name, while CreateGcsd was given the full path from CsdFile.
    RefDbPaths.GcsdFile = "mine.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    CurrentCard = {.Id = {60, 1}, .Db = "ICSD-ALL"};
    ASSERT_TRUE(ReadCard(CurrentCard));
    ASSERT_TRUE(CurrentCard.Id.HasStructure());
    QMimeData card;
    card.setText(PDFNumText(CurrentCard.Id));
    QWidget& window = *Find<TableView>("pList").window();
    // sendEvent delivers at once, so isAccepted can be read on the next line. Qt events hold the
    // mime data by pointer, so card must outlive them.
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &card, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop({50, 50}, Qt::CopyAction, &card, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &drop);
    Settle();
    ASSERT_EQ(Find<TableView>("pList").Shown().RowCount(), 1);
    EXPECT_EQ(Find<TableView>("pList").Shown().Rows[0].Cells[1], "Na Cl");

    // The same mime object now names another card, and a fresh event is needed because the first
    // one is already accepted.
    card.setText("99-0001");
    QDragEnterEvent other({50, 50}, Qt::CopyAction, &card, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &other);
    EXPECT_FALSE(other.isAccepted()) << "only a card with a structure";
}

TEST_F(IcsdWindow, ASearchThatFindsNothingSaysSo)
{
    RefDbPaths.IcsdPath.clear();
    ShowWindow(WindowId::xICSD);
    Settle();
    User().EscapeAfterPolls = 0; // the walk of the machine's drives stops at its first folder
    Click("FindOK");
    Settle();
    EXPECT_EQ(User().LastStatus(), "Unable to Find [FIZ Crystal Structure Database File]");
    EXPECT_TRUE(IsEnabled("FindOK"));
}

} // namespace
} // namespace kelo
