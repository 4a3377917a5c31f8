/*
 * Drives the definition dialog through simulated typing and clicks. Work handed to InDialog runs
 * while the dialog is open and sees its widgets. Once EditAsciiDefs has returned, the tests check
 * what stayed behind: AsciiDefs in memory and the files read back through Saved.
 */
#include "engine/core/activitylog.h"
#include "engine/core/folders.h"
#include "engine/model/openoptions.h"
#include "engine/services/asciidefs/asciideffile.h"
#include "gui/patternio/xascii.h"
#include "platform/files.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QTabBar>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The work has to be queued before EditAsciiDefs opens the dialog on the import tab. It is
// captured by reference, so it must have run by the time this returns.
void InDialog(const std::function<void()>& work)
{
    InNextDialog([&] {
        work();
        Click("ExitOK");
    });
    EditAsciiDefs(AsciiImport);
}

AsciiDefRec Saved(const QString& name)
{
    AsciiDefRec definition;
    EXPECT_TRUE(ReadAsciiDef(false, name, definition)) << name;
    return definition;
}

TEST(AsciiDialog, KeepsEachFieldWithinItsLimits)
{
    // The rows run in order in one dialog, so a refused value shows what the row before left: "*"
    // keeps the "*.ata" made from "data".
    const std::array<QString, 3> cases[] = {
        {"FilterType", ".TXT", "*.txt"}, {"FilterType", "data", "*.ata"}, {"FilterType", "*", "*.ata"},
        {"FilterWide(0)", "99", "80"},   {"FilterWide(0)", "1", "2"},     {"FilterLine(0)", "2000", "1"},
        {"FilterLine(0)", " ID ", "ID"}, {"NewStep", "0.2", "0.1"},       {"NewStep", "0.004", "Auto"},
        {"NewStep", "0.005", "0.005"},   {"iScaling", "2.5", "2.5"},      {"iScaling", "0", "1.0"},
        {"DataLine", "8", "8"},
    };
    InDialog([&] {
        for (const auto& [field, typed, shown] : cases) {
            Type(field, typed);
            EXPECT_EQ(TextOf(field), shown) << field << " " << typed;
        }
        Click("StepSize");
        EXPECT_EQ(TextOf("DataLine"), "1");
    });
    EXPECT_EQ(User().Messages, QStringList{"File Type of 1-3 Letters Required!"});
}

TEST(AsciiDialog, TheTabsEditTwoDefinitions)
{
    QStringList log;
    const ScopedHandler<void, QString> logging{Command::AppendToActivityLog, [&](const QString& line) { log << line; }};
    InDialog([] {
        Type("DataCols", "20");
        // Each tab disables a field of the other: cJustify on import, StepSize on export.
        EXPECT_FALSE(IsEnabled("cJustify"));
        Press("DataCols", "Ctrl+Tab");
        EXPECT_EQ(TextOf("DataCols"), "10");
        EXPECT_FALSE(IsEnabled("StepSize"));
        Click("cJustify");
    });
    EXPECT_EQ(AsciiDefs[AsciiImport].DataCol, 20);
    EXPECT_FALSE(AsciiDefs[AsciiImport].RightJustify);
    EXPECT_TRUE(AsciiDefs[AsciiExport].RightJustify);
    EXPECT_TRUE(log.contains("Import & Export of Foreign Ascii Pattern Files")) << log.join('|').toStdString();
}

TEST(AsciiDialog, AnEditOfTheDefaultFileOutlivesACancelledSave)
{
    InDialog([] {
        Type("DataCols", "20");
        // No text is scripted for the name, so this save is the cancelled one.
        Click("SaveOK");
    });
    EXPECT_EQ(Saved(DefFileName("aff")).DataCol, 20);

    InDialog([] { Click("HomeOK"); });
    EXPECT_EQ(Saved(DefFileName("aff")).DataCol, 20);
}

TEST(AsciiDialog, AnEditOfTheDefaultFileIsWrittenAlsoWhenTheOtherTabIsShownAtClosing)
{
    InDialog([] {
        Type("DataCols", "20");
        Find<QTabBar>("Tabs").setCurrentIndex(AsciiExport);
    });
    EXPECT_EQ(Saved(DefFileName("aff")).DataCol, 20);
}

TEST(AsciiDialog, AValueTypedAndNotYetLeftBelongsToTheDefinitionItWasTypedFor)
{
    InDialog([] {
        TypeAndStay("DataCols", "20");
        // The switch must store the 20 in the import definition before the field is refilled with
        // the export's 10.
        Find<QTabBar>("Tabs").setCurrentIndex(AsciiExport);
        EXPECT_EQ(TextOf("DataCols"), "10") << "the export definition's";
        TypeAndStay("DataCols", "30");
        // HomeOK replaces the 30 still being typed, so the export definition ends at 10.
        Click("HomeOK");
        EXPECT_EQ(TextOf("DataCols"), "10") << "the default definition's";
    });
    EXPECT_EQ(AsciiDefs[AsciiImport].DataCol, 20);
    EXPECT_EQ(AsciiDefs[AsciiExport].DataCol, 10);
}

TEST(AsciiDialog, ANamedDefinitionIsWrittenOnlyBySave)
{
    InDialog([] {
        // The two saves take these names in turn: first.aff gets 11 and second.aff gets 12. The 13
        // is never saved, so the file still holds 12.
        User().Texts = {"first", "second"};
        Type("DataCols", "11");
        Click("SaveOK");
        Type("DataCols", "12");
        Click("SaveOK");
        Type("DataCols", "13");
    });
    EXPECT_EQ(Saved("second.aff").DataCol, 12);

    InDialog([] {
        EXPECT_TRUE(TextOf("FilterList").startsWith("second.aff <*.txt, "));
        User().Answers = {Answer::Ok};
        // Deleting the definition in use falls back to first.aff, hence the 11.
        Click("KillOK");
        EXPECT_EQ(TextOf("DataCols"), "11");
    });
    EXPECT_EQ(DefinitionFiles.Import, "first.aff");
    EXPECT_FALSE(FileExists(AsciiDefPath("second.aff")));
}

} // namespace
} // namespace kelo
