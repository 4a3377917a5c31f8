/*
 * Runs search/match on a measured mixture of corundum, zincite and fluorite and works the results
 * window by mouse, keyboard and drops, checking the hits, the counts, the view and the files. Most
 * tests go through Review, which queues its work for the modal window, starts the search and
 * closes the window afterwards, so the checks placed after it see what outlives the window. SMHits
 * holds the found hits and SMHitIndex the selected one, while accepted hits go to PhaseIdList and
 * end as overlays. WorkCounts is compared with a copy taken on loading to tell whether the pattern
 * was changed. Settings and lists are global and have to be set before the step that reads them.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/core/progress.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/graphics/match/hitprofile.h"
#include "engine/model/calibration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/phasereport.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitstate.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/unmatchedpeaks.h"
#include "engine/services/view/viewrange.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "engine/surface/twips.h"
#include "engine/workspace/cardentry.h"
#include "engine/workspace/commands/hitviews.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/printing.h"
#include "support/shareddata.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A measured mixture of corundum, zincite and fluorite.
class Results : public testing::Test {
protected:
    // The data is copied into the work folder, so a test may overwrite the pattern, and its
    // companion files land beside the copy. m_measured keeps the counts as loaded, for telling
    // later whether the background was removed or a calibration applied.
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_DATA();
        SaveBytes(m_file = WorkFolder + "mixture.xy", ReadBytes(SharedData("patterns/iucr/cpd-1e.xy")));
        StartWithFile(m_file);
        m_measured = WorkCounts;
    }

    /// Searches with the background left in, and closes the window after `work`.
    static void Review(const std::function<void()>& work)
    {
        // The answer is to the question whether to remove the background. The dialog's work is
        // queued before RunQuickSM, which does not return until the window closes; Esc closes it
        // after the work, so the work must leave the window open.
        User().Answers = {Answer::No};
        InNextDialog([work] {
            work();
            Press("pList", "Esc");
        });
        RunQuickSM();
        Settle();
    }

    /// 0 when there is none.
    static int RowOf(const QString& name)
    {
        // Rows count from 1, so the first hit gives 1 and 0 is free to mean none. Tests rely on
        // this: a product of rows above 0 says that each name is listed, and a sum of 0 that none
        // is.
        const auto found = std::ranges::find_if(SMHits, [&](const CardEntry& hit) { return SameText(hit.Name, name); });
        return found == SMHits.end() ? 0 : int(found - SMHits.begin()) + 1;
    }

    // The name has to be listed, since a row of 0 would give an invalid cell. The row is scrolled
    // into view first, as a click on a cell outside the viewport would miss it; 10 pixels from the
    // left edge is where the check box lies.
    static void ClickCheckBox(const QString& name)
    {
        auto& list = Find<TableView>("pList");
        const QModelIndex cell = list.model()->index(RowOf(name) - 1, 0);
        list.scrollTo(cell);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {10, list.visualRect(cell).center().y()});
        Settle();
    }

    // Sends the two events that Qt delivers at the end of a drag, the enter before the drop,
    // without a real drag. sendEvent returns once each is handled, so the data, which the events
    // merely point to, lives long enough.
    static void Drop(const QString& list, QMimeData&& data, Qt::KeyboardModifiers keys = {})
    {
        QWidget* target = Find<TableView>(list).viewport();
        QDragEnterEvent enter({20, 5}, Qt::CopyAction, &data, Qt::LeftButton, keys);
        QDropEvent drop({20, 5}, Qt::CopyAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &enter);
        QApplication::sendEvent(target, &drop);
        Settle();
    }

    // The data is left empty: the format's name alone tells the list what is being dropped.
    // Control turns the copy into a move.
    static void DropEntry(const QString& list, const QString& format, Qt::KeyboardModifiers keys = {})
    {
        QMimeData data;
        data.setData("application/x-kelo-" + format, {});
        Drop(list, std::move(data), keys);
    }

    // Points are shares of the pane's width and height, with (0, 0) at the top left, so the tests
    // do not depend on the window's size. Equal points make a plain click.
    static void Drag(const QString& name, QPointF from, QPointF to)
    {
        QWidget& pane = Find(name);
        const auto at = [&pane](QPointF share) {
            return QPointF(share.x() * pane.width(), share.y() * pane.height()).toPoint();
        };
        QTest::mousePress(&pane, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(&pane, at(to));
        QTest::mouseRelease(&pane, Qt::LeftButton, {}, at(to));
        Settle();
    }

    QString m_file;
    CountArray m_measured;
};

TEST_F(Results, TheBackgroundQuestionThatClosesByItselfCancelsTheSearchAndTheStatusLineSaysSo)
{
    // Replaces the scripted answers with the real message windows for this test, since a message
    // that closes by itself has to be shown to do so.
    WindowFeedback feedback;
    const FeedbackScope installed{feedback};
    LetNextMessageCloseByItself("Cancel");
    RunQuickSM();
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xMatch));
    EXPECT_TRUE(SMHits.Empty());
    EXPECT_EQ(WorkCounts, m_measured) << "the background stays";
    EXPECT_EQ(TextOf("Ready"), "Closed by itself, answered Cancel: Remove the background before search/match?");
}

TEST_F(Results, ASearchThatKeepsNoneOfItsCandidatesSaysSoInTheWindow)
{
    // The start of the scan, counted a tenth as long: the search finds candidates, and the analysis believes none.
    QByteArray shortScan;
    // Keeps the rows of two cells up to 30 degrees and divides their counts by 10, so 20.01 with
    // 1234 counts becomes 20.01 with 123. Other rows, such as the empty one after the last line
    // break, are dropped.
    for (const QByteArray& row : ReadBytes(m_file).split('\n')) {
        const QList<QByteArray> cells = row.simplified().split(' ');
        if (cells.size() == 2 && cells[0].toDouble() <= 30)
            shortScan += cells[0] + ' ' + QByteArray::number(qRound(cells[1].toDouble() / 10)) + '\n';
    }
    SaveBytes(m_file, shortScan);
    StartWithFile(m_file);
    SMParams.AnalysisAfterSM = SMAnalysis::AnalyzeAndTrim;
    // The checks inside the work would be passed over silently if the window did not open, so this
    // flag proves that they ran.
    bool opened = false;
    Review([&opened] {
        Settle();
        opened = true;
        EXPECT_TRUE(SMHits.Empty());
        EXPECT_EQ(StatusLine().Text, "No Match Found in the Search!") << "not the idle line";
    });
    EXPECT_TRUE(opened);
}

TEST_F(Results, TwoPhasesAreCheckedTheThirdIsFoundInTheRestAndAllAreReported)
{
    int acceptedWidth = 0;
    Review([&acceptedWidth] {
        Shoot("results");
        EXPECT_EQ(StatusLine().Text, PhaseCaption(SMHits[SMHitIndex])) << "the selected hit, not the tip on sizing";
        for (const char* name : {"Corundum", "Zincite", "Fluorite"})
            EXPECT_TRUE(Find<TableView>("pList").Shown().Row(RowOf(name)).CellColors.contains(0)) << name;
        // With two hits checked, the right click erases those left unchecked, which leaves
        // corundum to be found again in the rest.
        ClickCheckBox("Fluorite");
        ClickCheckBox("Zincite");
        RightClick("EraseOK");
        EXPECT_EQ(SMHits.Count(), 2);

        const QImage pattern = Find<PlotPane>("wZoom").Picture();
        Click("gTool(7)");
        EXPECT_NE(Find<PlotPane>("wZoom").Picture(), pattern);
        // Lists the unmatched peaks. The first, near 25.57 degrees, is a line of corundum, which
        // is still unaccounted for.
        Press("pList", "Ins");
        EXPECT_NEAR(Find<QListWidget>("uList").item(0)->text().left(6).toDouble(), 25.57, 0.05);
        Shoot("residual");

        // Searches what the two checked phases leave. Corundum comes back as the selected hit, and
        // checking it with Space leaves no unmatched peak to report.
        Click("NSearch");
        EXPECT_EQ(SMHitIndex, RowOf("Corundum"));
        Press("pList", "Space");
        EXPECT_EQ(User().Statuses.count("No Unmatched Peaks Found!"), 1);
        EXPECT_EQ(StatusLine().Text, "No Unmatched Peaks Found!") << "not hidden by the selected hit's name";
        Click("FlipHit");
        DropEntry("cList", "hit");
        EXPECT_EQ(TextOf("HelloBar(2)").toInt(), RowOf("Corundum"));
        EXPECT_EQ(Find<TableView>("cList").Shown().Row(1).Cells[1], "Al2 O3");
        for (const UnmatchedPeak& peak : UnmatchedPeaks())
            EXPECT_LT(peak.Percent, 3) << peak.TwoTheta;
        EXPECT_NE(SMHits[RowOf("Corundum")].ListColor, SMHits[RowOf("Fluorite")].ListColor);
        Shoot("accepted");
        auto& accepted = Find<TableView>("cList");
        // Widened so that the width cannot equal the one that the list started with. It is noted
        // in twips, the unit of the stored widths, and compared after the window has closed.
        accepted.setColumnWidth(0, accepted.columnWidth(0) + 40);
        acceptedWidth = ToInt(ToTwips(accepted.columnWidth(0)));
    });
    EXPECT_EQ(RefDbOptions.CardPaneWidths[0], acceptedWidth) << "the card lists take up the accepted list's widths";
    Shoot("overlays");
    // The residual was shown in the window, yet the counts are back as measured, and the three
    // checked phases stay as overlays.
    EXPECT_EQ(WorkCounts, m_measured);
    EXPECT_EQ(OverlayCount(), 3);
    EXPECT_FALSE(HasHitState());

    InNextDialog([] {
        Type("NoteBox", "Three phases");
        User().Files = {WorkFolder + "mixture.rpt"};
        Click("rSave");
        Click("rExit");
    });
    ShowWindow(WindowId::xReport);
    // Emptied so that the note and the three phases shown next have to come from the saved
    // mixture.rpt.
    RefOverlay.Clear();
    ReportNote.clear();
    InNextDialog([] {
        EXPECT_EQ(TextOf("NoteBox"), "Three phases");
        EXPECT_EQ(Find<TableView>("HitList").Shown().RowCount(), 3);
        Click("rExit");
    });
    ShowWindow(WindowId::xReport);
}

TEST_F(Results, TheSimulatedHitsFollowAChangeOfTheInstrumentWidthMadeFromTheSimulationWindow)
{
    Review([] {
        ClickCheckBox("Corundum");
        // The button switches the simulation on and off, so it is pressed just when the simulation
        // is off.
        if (!SMState.SimulateChecked)
            Click("gTool(9)");
        ASSERT_FALSE(ComparisonCounts.empty());
        // The dialogs are nested: this work runs in the simulation window, and the inner one is
        // queued before SimuView opens the dialog for the width. The counts are copied first, as
        // the new width replaces them.
        InNextDialog([] {
            const CountArray before = ComparisonCounts;
            InNextDialog([] {
                Type("txtFWHM", "0.3");
                Click("QuitOK");
            });
            Click("SimuView");
            EXPECT_NE(ComparisonCounts, before) << "broader lines, while the simulation window is still open";
            Click("SimuQuit");
        });
        Click("gTool(10)");
    });
}

TEST_F(Results, ACalibrationOutlastsTheResidualAndErasing)
{
    CountArray calibrated;
    Review([&] {
        // Before a hit is checked, this button is off. After the check, Ctrl+6 calibrates and
        // changes WorkCounts.
        EXPECT_FALSE(IsEnabled("rTool(10)"));
        ClickCheckBox("Corundum");
        Press("pList", "Ctrl+6");
        calibrated = WorkCounts;
        Click("gTool(7)");
        Click("gTool(9)");
        Press("pList", "Del");
        // Ctrl+7 switches between the measured and the calibrated counts: the first press shows
        // the measured ones, the second brings the calibration back. It survives although the hit
        // was erased in between.
        Press("pList", "Ctrl+7");
        EXPECT_EQ(WorkCounts, m_measured);
        Press("pList", "Ctrl+7");
    });
    EXPECT_NE(calibrated, m_measured);
    EXPECT_EQ(WorkCounts, calibrated);
    EXPECT_TRUE(ComparisonCounts.empty());
}

TEST_F(Results, TheListIsTrimmedRestoredSavedAndReadAgain)
{
    Review([] {
        const int found = SMHits.Count();
        // A right click on row 2 leaves the selection on row 1.
        ClickRow("pList", 2, Qt::RightButton);
        EXPECT_EQ(SMHitIndex, 1);
        // Makes sure that there is something for the filter to remove; otherwise the check after
        // it would prove nothing.
        EXPECT_GT(RowOf("Uraninite"), 0);
        Click("FlipMenu");
        Choose("Filters(12)");
        EXPECT_EQ(RowOf("Uraninite"), 0);
        Click("ListOK");
        EXPECT_EQ(SMHits.Count(), found);

        User().Files = {WorkFolder + "kept.plf"};
        Click("rTool(4)");
        // A double click here empties the list. The saved copy is in kept.plf by now, from which
        // the full list is read again further down.
        QTest::mouseDClick(&Find("Image2"), Qt::LeftButton);
        EXPECT_FALSE(IsEnabled("rTool(4)"));
        EXPECT_TRUE(IsEnabled("ListOK")) << "the list after the search can be restored";
        Type("pdfCard", "99-1748");
        Press("pdfCard", "Return");
        EXPECT_EQ(SMHits.Count(), 1);
        EXPECT_FALSE(IsEnabled("ListOK")) << "a list of one hit is not kept, and the older copy is not offered";
        QTest::mouseDClick(&Find("Image2"), Qt::LeftButton);
        Type("pdfCard", "Quartz");
        Press("pdfCard", "Return");
        EXPECT_EQ(SMHits[1].Name, "Quartz");
        EXPECT_TRUE(IsEnabled("ListOK")) << "the five cards of quartz are kept";
        Pick("qList", "kept.plf");
        EXPECT_EQ(SMHits.Count(), found);

        Click("FlipHit");
        QTest::mouseDClick(&Find("Image3"), Qt::LeftButton);
        const QString best = SMHits[SMHitIndex].Name;
        // Control moves the hit instead of copying it: it leaves the hit list for the accepted
        // one. The second drop moves it back to the top, which leaves PhaseIdList empty.
        DropEntry("cList", "hit", Qt::ControlModifier);
        EXPECT_EQ(RowOf(best), 0);
        DropEntry("pList", "accepted-phase", Qt::ControlModifier);
        EXPECT_EQ(RowOf(best), 1);
        EXPECT_TRUE(PhaseIdList.Empty());
    });
}

TEST_F(Results, AListSavedAsAnXmlDocumentComesBackWithTheFiguresAndMatchesOfItsHits)
{
    Review([] {
        // A copy is needed because the list is emptied before the document is read back.
        std::vector<CardEntry> saved(SMHits.begin(), SMHits.end());
        User().Files = {WorkFolder + "hits.xml"};
        Click("rTool(4)");
        QTest::mouseDClick(&Find("Image2"), Qt::LeftButton);
        ASSERT_TRUE(SMHits.Empty());

        User().Files = {WorkFolder + "hits.xml"};
        Click("rTool(5)");
        ASSERT_EQ(SMHits.Count(), CountOf(saved));
        for (const CardEntry& before : saved) {
            const CardEntry& after = SMHits[RowOf(before.Name)];
            EXPECT_EQ(after.Fom, before.Fom) << before.Name;
            // The document keeps the scale in whole percent and the offset and ratio in thousandths.
            EXPECT_NEAR(after.IScale, before.IScale, 0.01) << before.Name;
            EXPECT_NEAR(after.Shift2T, before.Shift2T, 0.0005) << before.Name;
            EXPECT_NEAR(after.DRatio, before.DRatio, 0.0005) << before.Name;
        }
        EXPECT_EQ(SMHits[1].Name, saved.front().Name) << "the best hit heads the list again";
    });
}

TEST_F(Results, AHitListingThatTheReportReadsFromThePatternsListFileBringsTheLinesOfItsHits)
{
    std::vector<CardEntry> saved;
    Review([&saved] {
        saved.assign(SMHits.begin(), SMHits.end());
        // Named after the pattern, so that the report can find the list by itself.
        User().Files = {WorkFolder + "mixture.plf"};
        Click("rTool(4)");
    });
    // With no hits in memory, the listing has to read them from mixture.plf, and the hits in
    // SMHits afterwards are the ones it read. Two pages are the least for the report and its
    // listing.
    ClearHitLists();
    const ScopedPdfPrinter printer("listing");
    ReportOptions.HitListing = true;
    InNextDialog([] {
        Click("rPrint");
        Click("rExit");
    });
    ShowWindow(WindowId::xReport);
    EXPECT_GE(printer.Pages(), 2);

    ASSERT_EQ(SMHits.Count(), CountOf(saved));
    for (const CardEntry& before : saved) {
        const CardEntry& after = SMHits[RowOf(before.Name)];
        EXPECT_EQ(after.Fom, before.Fom) << before.Name;
        EXPECT_EQ(after.Lines.size(), before.Lines.size()) << before.Name << ": drawn and subtracted by them";
    }
}

TEST_F(Results, TheStatusLineNamesTheHitThatTheListSelectsAfterEachChange)
{
    Review([] {
        // Compares the selected hit with the expected name and with the status line. The ASSERT
        // leaves just this lambda, so the test goes on after a failure here.
        const auto shows = [](const QString& name) {
            ASSERT_TRUE(SelectedHit());
            EXPECT_EQ(SelectedHit()->Name.trimmed(), name);
            EXPECT_EQ(StatusLine().Text, PhaseCaption(*SelectedHit()));
        };
        const QString best = SMHits[1].Name.trimmed();
        ClickRow("pList", 2);
        shows(SMHits[2].Name.trimmed());

        // A card added by hand becomes the selected hit, and a new search then selects the best
        // hit again.
        Type("pdfCard", "Quartz");
        Press("pdfCard", "Return");
        shows("Quartz");
        Click("NSearch");
        shows(best);
        ClickRow("pList", 2);
        Press("pList", "Del");
        shows(SMHits[SMHitIndex].Name.trimmed());
        // The b edges follow one point for each hit, so with 20 hits item 23 stands for hit 3.
        HitXYSource().SelectItem(false, SMHits.Count() + 3); // a point of the scatter plot's b edges
        shows(SMHits[3].Name.trimmed());

        // Moving the lines, or checking a hit, leaves the list and the selection as they were.
        RightClick("pTool(3)");
        // Here the status line tells the offset of the lines instead of the hit's name. A click
        // with Control sets the offset back to zero.
        EXPECT_TRUE(StatusLine().Text.startsWith("2T(0)=")) << StatusLine().Text;
        Click("pTool(3)", Qt::ControlModifier);
        EXPECT_EQ(StatusLine().Text, "2T(0)=0.0");

        QTest::mouseDClick(&Find("Image2"), Qt::LeftButton);
        EXPECT_EQ(StatusLine().Text, "Press F1 for Help") << "no hit is named once the list is empty";
    });
}

TEST_F(Results, TheCardBoxStartsAtTheCurrentCardAndSharesItsEntriesWithTheMainWindow)
{
    CardHistory = {"Quartz (5 Hits)"}; // entered in the main window's box
    CurrentCard.Id = {99, 1748};
    Review([] {
        auto& box = Find<QComboBox>("pdfCard");
        EXPECT_EQ(box.currentText(), "99-1748");
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.itemText(0), "Quartz (5 Hits)");
        Type("pdfCard", "Fluorite");
        Press("pdfCard", "Return");
        // Matches no card, so it must not enter the history.
        Type("pdfCard", "Zzzq");
        Press("pdfCard", "Return");
    });
    EXPECT_EQ(CardHistory, (QStringList{"Fluorite", "Quartz (5 Hits)"})) << "what found something, newest first";
}

TEST_F(Results, AnIcsdCodeInTheCardBoxAddsThePatternCalculatedFromItsEntry)
{
    Review([] {
        const int found = SMHits.Count();
        const auto enter = [](const QString& text) {
            Type("pdfCard", text);
            Press("pdfCard", "Return");
        };
        // Asked before the index files are built, so the code can be neither found nor added.
        enter("ICSD#99");
        EXPECT_EQ(User().LastStatus(), "ICSD Index Files not Present!");
        EXPECT_EQ(SMHits.Count(), found);

        EXPECT_FALSE(LoadSGTables(true));
        // Builds index files of two entries and closes the database again before codes are looked
        // up in them. Entry 500 is not among the two.
        EXPECT_EQ(BuildIcsdDatabases(SmallIcsdConversion(), true).Read, 2);
        CloseIcsd();
        enter("ICSD#500");
        EXPECT_EQ(User().LastStatus(), "ICSD #500 Invalid or not in Index Files.");
        EXPECT_EQ(SMHits.Count(), found);

        // Sodium chloride (99) is card 60-0001 of the patterns calculated from the entries.
        enter("fiz 99 (sodium chloride)");
        ASSERT_EQ(SMHits.Count(), found + 1);
        const CardEntry& hit = SMHits[SMHitIndex];
        EXPECT_EQ(hit.Id, (CardId{60, 1}));
        EXPECT_EQ(hit.Fom, 999) << "listed without a figure of merit";
        EXPECT_GE(hit.Lines.size(), 3U);
        // The same entry as above in another spelling: both forms lead to code 99, so the count
        // stays at one more than found.
        enter("ICSD#99");
        EXPECT_EQ(SMHits.Count(), found + 1) << "a hit already listed is not added again";
    });
}

TEST_F(Results, ThePanesZoomAndTheToolsMoveTheLines)
{
    Review([] {
        Press("pList", "Ctrl+A");
        // The scan runs from 5 to 150 degrees, 145 wide, so the drag from 0.14 to 0.29 of the pane
        // shows 25.3 to 47.05 degrees.
        Drag("wZoom", {0.14, 0.9}, {0.29, 0.05});
        EXPECT_NEAR(PlotState.ViewFrom, 5 + 0.14 * 145, 0.3);
        EXPECT_NEAR(PlotState.ViewTo, 5 + 0.29 * 145, 0.3);
        EXPECT_EQ(TextOf("HelloBar(8)"), "Unzoom");
        Press("pList", "F11");
        Press("pList", "F4");
        Press("pList", "F10");
        RightClick("FlipAxis");
        Shoot("labels");
        // Dragging the overview by 0.1 of its width moves the view by as much: its start goes from
        // 0.14 to 0.24, or 39.8 degrees.
        Drag("wHigh", {0.2, 0.5}, {0.3, 0.5});
        EXPECT_NEAR(PlotState.ViewFrom, 5 + 0.24 * 145, 0.5);
        Drag("wZoom", {0.16, 0.9}, {0.31, 0.05});
        const ViewRange zoomed = PlotState.View();
        // Space in the overview shows the whole pattern, and in the zoom pane it returns to the
        // view before. That view is noted first for the comparison.
        Press("wHigh", "Space");
        EXPECT_EQ(TextOf("HelloBar(8)"), "LOG=OFF") << "the whole pattern";
        Press("wZoom", "Space");
        EXPECT_EQ(PlotState.View(), zoomed) << "the view before";

        const float width = PlotState.ViewWidth();
        Click("sTool(4)");
        EXPECT_LT(PlotState.ViewWidth(), width);

        Click("FlipView");
        // Works out the same cutout as the pane, whose width is given in twips at 15 a pixel. Its
        // first region starts at the angle that the click at the left edge has to bring into view.
        const HitCutout profile = SMCutout(SMHits[SMHitIndex], 15.0 * Find("wHigh").width());
        const float first = CurrentScan.AngleAt(profile.Regions.at(0).Points.First);
        Drag("wHigh", {0.01, 0.5}, {0.01, 0.5});
        EXPECT_LT(PlotState.ViewFrom, first);

        const float offset = SMHits[SMHitIndex].Shift2T;
        // A right click moves the lines down by a step; the click with Control then sets the
        // offset to zero, whatever it was.
        RightClick("pTool(3)");
        EXPECT_LT(SMHits[SMHitIndex].Shift2T, offset);
        Click("pTool(3)", Qt::ControlModifier);
        EXPECT_EQ(Find<TableView>("pList").Shown().Row(SMHitIndex).Cells[9], "0.000");

        Click("optFlip(1)");
        Click("AlignOK");
        RightClick("ExitOK");
        Press("pList", "Return");
        Click("gTool(18)");
        // Compared in screen positions, since the list and the plot may lie in different parent
        // widgets.
        const auto left = [](const char* name) { return Find(name).mapToGlobal(QPoint()).x(); };
        EXPECT_LT(left("pList"), left("wZoom"));
        Shoot("profile");
        const QImage card = Find<PlotPane>("CardFace").Picture();
        Press("pList", "Down");
        EXPECT_NE(Find<PlotPane>("CardFace").Picture(), card);
    });
}

TEST_F(Results, TheOverviewFrameSlidesOverThePatternAsShownUnderAZeroShift)
{
    Review([] {
        // With a shift, the angles shown differ from those of the data. The range is set from
        // OverallEnd, and the check after it confirms that it ends 10 degrees before the last
        // counts as shown.
        PlotState.ZeroShift = 0.5F;
        SetPlotRange(OverallEnd - 20, OverallEnd - 10, 0, 0);
        Settle();
        ASSERT_FLOAT_EQ(PlotState.ViewTo, DataTo() - 10);
        // A drag of 0.09 of the overview is about 13 degrees, more than the 10 that are left, so
        // the frame stops at the end and keeps its width.
        Drag("wHigh", {0.9, 0.5}, {0.99, 0.5});
        EXPECT_FLOAT_EQ(PlotState.ViewTo, DataTo()) << "up to the last counts as shown";
        EXPECT_FLOAT_EQ(PlotState.ViewWidth(), 10);
        // The shift is global and would otherwise stay set after the test.
        PlotState.ZeroShift = 0;
    });
}

TEST_F(Results, AStoppedSearchLeavesTheHitsAndClosingDuringOneOnlyStopsIt)
{
    Review([] {
        ClickCheckBox("Fluorite");
        RightClick("EraseOK");
        // Presses Esc at the very start of the search's progress, so the one hit on the list must
        // still be there.
        User().EscapeAtFraction = 0;
        Click("NSearch");
        EXPECT_EQ(SMHits.Count(), 1);

        // While this progress is alive, closing the window stops the work instead. It ends with
        // this block, so the Esc that Review sends afterwards can close the window.
        const Progress running("Searching");
        CloseWindow(WindowId::xMatch);
        EXPECT_TRUE(FormOpen(WindowId::xMatch));
        EXPECT_TRUE(running.Stopped());
    });
}

TEST_F(Results, TheListIsPrintedExportedAndPlotted)
{
    Review([] {
        const ScopedPdfPrinter printer("hits");
        // Has printing file the hits beside the pattern as well, which is why mixture.plf shows in
        // the list of hit files below.
        Prefs.SaveReportOnPrint = true;
        auto& list = Find<TableView>("pList");
        list.setColumnWidth(0, list.columnWidth(0) + 40);
        Click("rTool(3)");
        EXPECT_GE(printer.Pages(), 1);
        EXPECT_EQ(SMState.SMPaneWidths[0], ToInt(ToTwips(list.columnWidth(0)))) << "the printed names have its room";
        EXPECT_EQ(TextOf("qList"), "mixture.plf");

        // The right click exports the list, and the extension decides whether it is written as
        // text or as a document.
        for (const char* name : {"hits.gsm", "hits.xml"}) {
            User().Files = {WorkFolder + name};
            RightClick("rTool(4)");
            EXPECT_TRUE(BytesOf(WorkFolder + name).contains("Zincite")) << name;
        }

        InNextDialog([] {
            Pick("xList", "FOM");
            Pick("yList", "I%");
            EXPECT_TRUE(TextOf("HelloBar(3)").contains(QString::number(SMHits.Count())));
            Shoot("scatter");
            Click("QuitOK");
        });
        RightClick("rTool(7)");
    });
}

TEST_F(Results, TheOverviewShowsTheStartOfAScanThatBeginsOffTheDegreeWhole)
{
    const QString file = WorkFolder + "zincite-anatase.xy";
    SaveBytes(file, ReadBytes(SharedData("patterns/dara/TiO2-40_ZnO-60_8min.xy")));
    StartWithFile(file);
    Review([] {
        const auto* start = Find<QAbstractSpinBox>("txtXBeg").findChild<QLineEdit*>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->text(), "10.009");
        // The margins are taken off because the text has just the room between them; a start such
        // as 10.009 is longer than a whole degree and could be cut off.
        const QMargins margins = start->textMargins();
        EXPECT_GE(start->contentsRect().width() - margins.left() - margins.right(),
                  start->fontMetrics().horizontalAdvance(start->text()));
    });
}

TEST_F(Results, AFilterDialogTrimsTheListUnlessItIsCancelled)
{
    Review([] {
        const int found = SMHits.Count();
        // Asks for a cell edge from 4.5 to 5. Corundum's a edge, about 4.76 Å, fits, while zincite
        // (3.25 and 5.21) and fluorite (5.46) have none in that range.
        const auto filterByCell = [](const char* button) {
            InNextDialog([button] {
                Type("CellC1(0)", "4.5");
                Type("CellC2(0)", "5");
                Click(button);
            });
            Click("FlipMenu");
            Choose("Filters(3)");
        };
        // Cancelled first, with the same limits typed in, so that the count shows that they were
        // not applied.
        filterByCell("CellQuit");
        EXPECT_EQ(SMHits.Count(), found);
        filterByCell("CellOK");
        EXPECT_GT(RowOf("Corundum"), 0);
        EXPECT_EQ(RowOf("Zincite") + RowOf("Fluorite"), 0);
    });
}

TEST_F(Results, TheCardDataFilterTrimsByTheStrongestLineAlone)
{
    Review([] {
        ASSERT_GT(RowOf("Zincite") * RowOf("Corundum") * RowOf("Fluorite"), 0);
        InNextDialog([] {
            // Zincite's strongest line, at about 2.476 Å, lies between these limits. The other two
            // phases have theirs elsewhere and must go, whatever their weaker lines are.
            Type("Top3L(0)", "2.47");
            Type("Top3L(1)", "2.48");
            Click("MiscOK");
        });
        Click("FlipMenu");
        Choose("Filters(5)");
        EXPECT_GT(RowOf("Zincite"), 0);
        EXPECT_EQ(RowOf("Corundum") + RowOf("Fluorite"), 0);
    });
}

TEST_F(Results, RetrievedCardsAreShownAddedAndSearched)
{
    Review([] {
        InNextDialog([] {
            EXPECT_TRUE(QApplication::activeModalWidget()->windowTitle().contains(CardPDFNum(SMHits[1])));
            Click("QuitOK");
        });
        Click("HelloBar(6)");

        QTest::mouseDClick(&Find("Image2"), Qt::LeftButton);
        InNextDialog([] {
            // The second name adds to the cards retrieved by the first, so both minerals are there
            // to be sent to the results at the end.
            for (const char* mineral : {"Quartz", "Zincite"}) {
                Type("minName", mineral);
                Press("minName", "Return");
            }
            ClickRow("pList", 1);
            // Puts the one selected card on the emptied hit list and adds no overlay.
            Click("pdfPlot");
            EXPECT_EQ(SMHits.Count(), 1);
            EXPECT_EQ(OverlayCount(), 0);
            Click("pdf2SM");
        });
        // Searches among the retrieved cards. A figure below 100 shows that zincite was matched,
        // as a card merely listed carries 999.
        Click("rTool(13)");
        EXPECT_LT(SMHits[RowOf("Zincite")].Fom, 100);
        EXPECT_GT(RowOf("Zincite") * RowOf("Quartz"), 0);
    });
}

TEST_F(Results, AHitWithoutLinesFindsItsChemistryButNoLikenessByLines)
{
    SMState.SMAcceptedList = true;
    Review([] {
        ClickRow("pList", RowOf("Corundum"));
        // Takes away what a likeness by lines compares, while the formula stays for the search by
        // chemistry.
        SMHits[SMHitIndex].Lines.clear();
        DropEntry("cList", "hit");
        EXPECT_EQ(PhaseIdList.Count(), 1);

        Click("IsoFind");
        Choose("FindISO(0)");
        // The accepted corundum was on this same list, so its going shows that the list was
        // cleared before the search gave up.
        EXPECT_TRUE(PhaseIdList.Empty()) << "each likeness search begins afresh";
        EXPECT_EQ(User().Statuses.count("No Similar Phase Found!"), 0) << "nothing was compared";

        Click("IsoFind");
        Choose("FindISO(4)");
        EXPECT_GT(PhaseIdList.Count(), 1);
        for (const CardEntry& card : PhaseIdList) {
            // The elements may stand in either order in a card's formula, so the terms are sorted
            // before they are compared.
            QStringList terms = card.Formula.split(' ', Qt::SkipEmptyParts);
            terms.sort();
            EXPECT_EQ(terms, QStringList({"Al2", "O3"})) << card.Name.trimmed();
        }
    });
}

TEST_F(Results, AClickOnTheStatusLineStepsTheZoomBackAndOnlyThenAsksForHelp)
{
    std::vector<int> topics;
    // Notes the topics asked for instead of opening help.
    const ScopedHandler help(Command::OpenHelpTopic, [&topics](int topic) { topics.push_back(topic); });
    Review([&topics] {
        SetPlotRange(30, 40, 0, 0);
        Settle();
        Click("Ready");
        EXPECT_EQ(PlotState.ViewTo - PlotState.ViewFrom, CurrentScan.EndAngle - CurrentScan.StartAngle);
        EXPECT_TRUE(topics.empty());
        Click("Ready");
        const auto* window = dynamic_cast<const Window*>(QApplication::activeModalWidget());
        // The expected topic is that of the results window; the -1 stands for a dialog of another
        // class, from which no topic can be read.
        EXPECT_EQ(topics, std::vector{window ? window->HelpTopic() : -1});
    });
}

TEST_F(Results, TheZoomPaneMarksCalculatedReflectionsButNotThoseOfAStandard)
{
    Review([] {
        // Sets what the reflections stand for, has the view redrawn and returns the picture after
        // the redraw.
        const auto pictureWith = [](ReflContent kind) {
            CalibSet.ReflKind = kind;
            Notify(Changed::View);
            Settle();
            return Find<PlotPane>("wZoom").Picture();
        };
        // Taken before a reflection is added, so a mark in a later picture can be due to the added
        // one alone.
        const QImage plain = pictureWith(ReflContent::Structure);
        ReflRec reflection;
        reflection.TwoThetaCalc = 15;
        reflection.Strength = 5000;
        Refl.Add(reflection);
        EXPECT_NE(pictureWith(ReflContent::Structure), plain);
        EXPECT_EQ(pictureWith(ReflContent::Calibration), plain);
    });
}

TEST_F(Results, AListColumnWiderThanItsLimitTakesItsUsualWidth)
{
    SMState.HitListPlace = SMListPlace::Left;
    // At 15 twips a pixel this is about 1333 pixels. A width beyond the limit is replaced by the
    // default and not cut to the limit.
    SMState.HitListWidth = 20000; // twips, as a damaged settings file may hold
    Review([] {
        EXPECT_EQ(SMState.HitListWidth, SMStateRec().HitListWidth);
        EXPECT_EQ(Find("Frame2").width(), qRound(ToPixels(SMStateRec().HitListWidth)));
        EXPECT_GT(Find("Plots").width(), Find("Frame2").width());
    });
}

TEST_F(Results, TheMainWindowCanListTheHits)
{
    RefDbOptions.ListInMain = true;
    // The hits are listed in the main window, so no dialog opens and Review is not used. Yes
    // removes the background, which is why the counts differ from the measured ones.
    User().Answers = {Answer::Yes};
    RunQuickSM();
    EXPECT_EQ(ListMode, SideList::Hits);
    EXPECT_NE(WorkCounts, m_measured);
    // A reference, so the checks below see the lines that are current after each key press.
    const std::optional<CardLines>& shown = ShownCardLines();
    ClickRow("pList", 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Sticks.Name, SMHits[2].Name);
    Shoot("sidelist");
    // Noted before the deletion, after which the third hit moves up to row 2 and becomes the
    // selected one.
    const QString third = SMHits[3].Name;
    Press("pList", "Del");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Sticks.Name, third);

    // Enter overlays the selected hit; a second time it is already there.
    const int overlays = OverlayCount();
    Press("pList", "Return");
    ASSERT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(RefOverlay[OverlayCount()].Name, third);
    Press("pList", "Return");
    EXPECT_EQ(OverlayCount(), overlays + 1);
}

TEST(ClassLegend, TellsWhetherAnythingWasChanged)
{
    InNextDialog([] {
        Shoot("classes");
        Click("optHit(0)");
        Click("QuitOK");
    });
    // False stands for a window closed with nothing changed: option 0 was in force already.
    EXPECT_FALSE(ShowWindow(WindowId::xClass));

    InNextDialog([] {
        Click("optHit(2)");
        // Resets the colours, so the first crystal system has the plain text colour again, while
        // the scheme picked just before is kept.
        Click("cReset");
        Click("QuitOK");
    });
    EXPECT_TRUE(ShowWindow(WindowId::xClass));
    EXPECT_EQ(CardClasses.HitClassMode, ClassScheme::CrystalSystem);
    EXPECT_EQ(CardClasses.SystemColors[0], CardClassesRec::Text);
}

} // namespace
} // namespace kelo
