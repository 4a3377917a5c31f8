// The overlays that a new pattern keeps from the one before, as an analyst meets them going from pattern to pattern.

#include "engine/core/folders.h"
#include "engine/model/overlays.h"
#include "engine/model/phasereport.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/quant/rir.h"
#include "engine/reports/phaseidpage.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/resultfiles.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "gui/kit/lists/tableview.h"
#include "platform/text.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/printing.h"
#include "support/shareddata.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace kelo {
namespace {

/// 0 when there is none.
int OverlayNamed(const QString& name)
{
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay)
        if (RefOverlay[overlay].Name.contains(name, Qt::CaseInsensitive))
            return overlay;
    return 0;
}

/// As SearchAndCheckHits, with "Erase Existing PDF Hits" unticked in the set-up first.
void SearchAddingToTheHits()
{
    User().Answers = {Answer::Yes};
    InNextDialog([] {
        TableView& filters = Find<TableView>("smFilter");
        for (int row = 1; row <= filters.Shown().RowCount(); ++row) {
            if (filters.Shown().Row(row).Cells.at(0) == "Erase Existing PDF Hits") {
                ClickRow("smFilter", row);
                Press("smFilter", "Space");
            }
        }
        EXPECT_FALSE(SMState.SMEraseHits);
        InNextDialog([] {
            Press("pList", "Ctrl+4");
            Press("pList", "Esc");
        });
        Click("SrchOK");
    });
    ClickMenuItem("smItem(0)");
    Settle();
}

/// The first column of the Phase ID report's list, whose kept phases are in a column as wide as the list allows. The
/// report is printed too, into `printed`.
QStringList ReportedPhases(const QString& printed)
{
    QStringList phases;
    InNextDialog([&phases, &printed] {
        TableView& list = Find<TableView>("HitList");
        const Table rows = list.Shown();
        for (int row = 1; row <= rows.RowCount(); ++row) {
            phases << rows.Row(row).Cells.at(0);
            if (phases.back().contains("kept from")) {
                EXPECT_EQ(rows.Row(row).Tip, phases.back()) << "the whole caption, where the column is too narrow";
            }
        }
        int columns = 0;
        for (int column = 0; column < rows.ColumnCount(); ++column)
            columns += list.columnWidth(column);
        EXPECT_GE(columns, list.viewport()->width()) << "the phases' column takes the width that the list has";
        for (int column = 1; column < rows.ColumnCount(); ++column) {
            int needed = list.horizontalHeader()->sectionSizeHint(column);
            for (int row = 1; row <= rows.RowCount(); ++row)
                needed = std::max(needed, list.fontMetrics().horizontalAdvance(rows.Row(row).Cells.at(column)));
            const int padding = list.fontMetrics().height();
            EXPECT_LE(list.columnWidth(column), needed + padding)
                << "column " << column << " takes room that the phases need";
        }
        Shoot(printed);
        const ScopedPdfPrinter printer(printed);
        Click("rPrint");
        EXPECT_GE(printer.Pages(), 1);
        Click("rExit");
    });
    ClickMenuItem("smItem(3)");
    return phases;
}

/// Shows the search/match results again and closes them, as one does to look at the hits once more.
void ViewHitsAgain()
{
    InNextDialog([] { Press("pList", "Esc"); });
    ClickMenuItem("smItem(1)");
    Settle();
}

/// Prints the hit list from the results window, which files it beside the pattern as well when nothing is there yet;
/// `before` runs in the window first.
void PrintHitsInTheResults(const QString& printed, const std::function<void()>& before = {})
{
    Prefs.SaveReportOnPrint = true;
    InNextDialog([&printed, &before] {
        if (before)
            before();
        const ScopedPdfPrinter printer(printed);
        Click("rTool(3)");
        EXPECT_GE(printer.Pages(), 1);
        Press("pList", "Esc");
    });
    ClickMenuItem("smItem(1)");
    Settle();
}

class KeptOverlays : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_DATA();
        StartWithFile(CopyOfSharedData("patterns/rockjock/dolomite.xy"));
        RefOverlay.Clear();
        SearchAndCheckHits();
        ASSERT_NE(OverlayNamed("Dolomite"), 0);
        ASSERT_TRUE(ReadDropFile(CopyOfSharedData("patterns/rockjock/ilmenite.xy")));
        Settle();
        ASSERT_NE(OverlayNamed("Dolomite"), 0) << "the new pattern keeps the overlays, for the user to compare";
        ASSERT_TRUE(RefOverlay[OverlayNamed("Dolomite")].IsKept());
    }
};

TEST_F(KeptOverlays, ASearchThatErasesTheHitsTakesThePhasesOfThePatternBeforeWithThem)
{
    SearchAndCheckHits();
    ASSERT_NE(OverlayNamed("Ilmenite"), 0);
    EXPECT_EQ(OverlayNamed("Dolomite"), 0);
    std::set<ColorRef> colors;
    for (const OverlayRec& overlay : RefOverlay) {
        EXPECT_FALSE(overlay.IsKept());
        EXPECT_TRUE(colors.insert(overlay.Color).second) << "two overlays in one colour";
    }

    User().Messages.clear();
    ClickMenuItem("Options(9)");
    Click("CalcWTP");
    float total = 0;
    for (const OverlayRec& overlay : RefOverlay)
        total += overlay.WtPct;
    EXPECT_NEAR(total, 1, 1e-4);
    EXPECT_GT(RefOverlay[OverlayNamed("Ilmenite")].WtPct, 0.5);
    for (const QString& message : User().Messages)
        EXPECT_FALSE(message.contains("kept from")) << qPrintable(message);
    Click("QuitOK");

    const QStringList reported = ReportedPhases("xReport-own");
    EXPECT_TRUE(reported.filter("Dolomite").isEmpty()) << qPrintable(reported.join('|'));
    EXPECT_FALSE(reported.filter("Ilmenite").isEmpty());
}

TEST_F(KeptOverlays, AnAssayAndAReportThatTakeAKeptPhaseSaySo)
{
    SearchAddingToTheHits();
    const int ilmenite = OverlayNamed("Ilmenite");
    const int dolomite = OverlayNamed("Dolomite");
    ASSERT_NE(ilmenite, 0);
    ASSERT_NE(dolomite, 0) << "a search that adds to the hits leaves the kept overlays";
    EXPECT_FALSE(RefOverlay[ilmenite].IsKept());
    EXPECT_TRUE(RefOverlay[dolomite].IsKept());
    EXPECT_NE(RefOverlay[ilmenite].Color, RefOverlay[dolomite].Color);

    User().Messages.clear();
    ClickMenuItem("Options(9)");
    Click("CalcWTP");
    EXPECT_FALSE(User().Messages.filter("kept from another pattern").filter("Dolomite").isEmpty())
        << qPrintable(User().Messages.join('|'));
    Click("QuitOK");

    ReportOptions.PlotOnPage = false; // the phases in a table of their own
    const QStringList reported = ReportedPhases("xReport-kept");
    ASSERT_EQ(reported.filter("Dolomite").size(), 1) << qPrintable(reported.join('|'));
    EXPECT_TRUE(reported.filter("Dolomite").front().contains("kept from dolomite.xy"));
    EXPECT_FALSE(reported.filter("Ilmenite").front().contains("kept from"));

    // On the printed table the note stays whole in the name column, and the phase's name gives way to it.
    const Sheets sheets = RecordReport(DrawPhaseIDReport);
    ASSERT_FALSE(sheets.empty());
    const QStringList printed = sheets[0].Texts().filter("Dolomite");
    ASSERT_EQ(printed.size(), 1) << qPrintable(sheets[0].Texts().join('|'));
    EXPECT_TRUE(printed[0].endsWith("(kept from dolomite.xy, not identified on this pattern)"))
        << qPrintable(printed[0]);
}

TEST_F(KeptOverlays, AReportSavedBringsBackThePhasesOfThisPatternAlone)
{
    SearchAddingToTheHits();
    ASSERT_TRUE(RefOverlay[OverlayNamed("Dolomite")].IsKept());
    ASSERT_FALSE(RefOverlay[OverlayNamed("Ilmenite")].IsKept());
    const NumberedList<OverlayRec> overlays = RefOverlay;
    // As an XML document and as a report file.
    for (const char* extension : {"xml", "rpt"}) {
        SCOPED_TRACE(extension);
        RefOverlay = overlays;
        const QString report = WorkFolder + "ilmenite-report." + extension;
        ASSERT_TRUE(SaveReportFile(report));

        // Read where the pattern has no overlays, as when it is opened again, the report gives it its phases.
        RefOverlay.Clear();
        ASSERT_TRUE(LoadReport(report));
        EXPECT_NE(OverlayNamed("Ilmenite"), 0);
        EXPECT_EQ(OverlayNamed("Dolomite"), 0) << "a phase of the pattern before";
    }
}

TEST_F(KeptOverlays, ThePatternsHitFileHoldsItsOwnHitsAlone)
{
    // The list holds the hits of the pattern before only: the file would give them to this pattern, which the
    // Phase ID report and the list of hit files read as its own.
    PrintHitsInTheResults("hits-kept");
    EXPECT_EQ(CompanionFile("plf"), "");

    // Cards added by hand to those hits are this pattern's.
    std::set<int> kept;
    PrintHitsInTheResults("hits-added", [&kept] {
        for (const CardEntry& hit : SMHits) {
            EXPECT_TRUE(hit.IsKept()) << qPrintable(hit.Name);
            kept.insert(hit.Id.Key());
        }
        Type("pdfCard", "Ilmenite");
        Press("pdfCard", "Return");
    });
    ASSERT_FALSE(kept.empty());
    ASSERT_GT(SMHits.Count(), int(kept.size()));
    const auto filed = ReadHitFile(CompanionFile("plf"));
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->Count(), SMHits.Count() - int(kept.size()));
    for (const CardEntry& card : *filed)
        EXPECT_FALSE(kept.contains(card.Id.Key())) << qPrintable(card.Name);
}

TEST_F(KeptOverlays, TheCheckedHitsOfThePatternBeforeShownAgainAreNoPhasesOfThisOne)
{
    ViewHitsAgain();
    ASSERT_NE(OverlayNamed("Dolomite"), 0);
    EXPECT_TRUE(RefOverlay[OverlayNamed("Dolomite")].IsKept()) << "the hits were matched against the pattern before";

    // Without the overlays, the hits checked on the pattern before come back as overlays kept from it.
    RefOverlay.Clear();
    ViewHitsAgain();
    ASSERT_NE(OverlayNamed("Dolomite"), 0);
    EXPECT_TRUE(RefOverlay[OverlayNamed("Dolomite")].IsKept());
    const QStringList reported = ReportedPhases("xReport-rehits");
    ASSERT_EQ(reported.filter("Dolomite").size(), 1) << qPrintable(reported.join('|'));
    EXPECT_TRUE(reported.filter("Dolomite").front().contains("kept from dolomite.xy"));

    // A hit that the user checks on this pattern is one of its phases.
    RefOverlay.Clear();
    int dolomite = 0;
    for (int hit = 1; hit <= SMHits.Count(); ++hit)
        if (SMHits[hit].Name.contains("Dolomite", Qt::CaseInsensitive))
            dolomite = hit;
    ASSERT_NE(dolomite, 0);
    CheckHit(dolomite, false);
    CheckHit(dolomite, true);
    ViewHitsAgain();
    ASSERT_NE(OverlayNamed("Dolomite"), 0);
    EXPECT_FALSE(RefOverlay[OverlayNamed("Dolomite")].IsKept());
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

// A pattern file that the instrument writes its next measurement over keeps the phases of the one before, which the
// report's list and its printed table say are of the measurement that the file held before.
TEST(KeptOverlaysOfAMeasurementBefore, TheReportSaysWhichMeasurementOfTheFileThePhasesWereKeptFrom)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QString path = CopyOfSharedData("patterns/rockjock/dolomite.xy");
    StartWithFile(path);
    RefOverlay.Clear();
    SearchAndCheckHits();
    ASSERT_NE(OverlayNamed("Dolomite"), 0);

    const QString next = CopyOfSharedData("patterns/rockjock/ilmenite.xy");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(next, path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QFileInfo(next).lastModified().addSecs(3600), QFileDevice::FileModificationTime));
    written.close();
    ASSERT_TRUE(ReadDropFile(path));
    Settle();
    const int dolomite = OverlayNamed("Dolomite");
    ASSERT_NE(dolomite, 0);
    ASSERT_TRUE(RefOverlay[dolomite].IsKept());

    const QString note = "(kept from the measurement that dolomite.xy held before, not identified on this one)";
    ReportOptions.PlotOnPage = false;
    const QStringList reported = ReportedPhases("xReport-before");
    ASSERT_EQ(reported.filter("Dolomite").size(), 1) << qPrintable(reported.join('|'));
    EXPECT_TRUE(reported.filter("Dolomite").front().endsWith(note)) << qPrintable(reported.filter("Dolomite").front());
    const Sheets sheets = RecordReport(DrawPhaseIDReport);
    ASSERT_FALSE(sheets.empty());
    // The phase's name gives way to the note on the printed table.
    const QStringList printed = sheets[0].Texts().filter("(kept from");
    ASSERT_EQ(printed.size(), 1) << qPrintable(sheets[0].Texts().join('|'));
    EXPECT_TRUE(printed[0].startsWith("Dol") && printed[0].endsWith(note)) << qPrintable(printed[0]);
}

TEST(KeptOverlaysOfASwap, ThePhasesOfThePatternSwappedOutAreKeptFromItAndComeBackWithIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/rockjock/dolomite.xy"));
    RefOverlay.Clear();
    SearchAndCheckHits();
    ASSERT_NE(OverlayNamed("Dolomite"), 0);
    ASSERT_TRUE(OverlayFile({CopyOfSharedData("patterns/rockjock/ilmenite.xy")}));
    SelectScanOverlay(2);

    SwapScan();
    Settle();
    ASSERT_EQ(CurrentScan.FileName, "ilmenite.xy");
    const QStringList reported = ReportedPhases("xReport-swapped");
    ASSERT_EQ(reported.filter("Dolomite").size(), 1) << qPrintable(reported.join('|'));
    EXPECT_TRUE(reported.filter("Dolomite").front().contains("kept from dolomite.xy"));

    SelectScanOverlay(2);
    SwapScan();
    Settle();
    ASSERT_EQ(CurrentScan.FileName, "dolomite.xy");
    EXPECT_FALSE(RefOverlay[OverlayNamed("Dolomite")].IsKept());
}

} // namespace
} // namespace kelo
