/*
 * Exercises the report windows for peaks, phase identification, calibration, paints and macro
 * results, and checks that the lists and the engine's shared data stay in step. Clicks, keys and
 * typed indices change PeakList, PaintList and the preferences. In the other direction, tests that
 * write to the shared data directly call Notify so that an open window takes up the change. Most
 * tests start from the same searched pattern of four peaks, which is why rows and peak numbers can
 * be written out. Dialogs that wait for the user get their steps through InNextDialog before they
 * are opened.
 */
#include "engine/core/clipboard.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/printer.h"
#include "engine/core/errorhandler.h"
#include "engine/core/windows.h"
#include "engine/fitting/macroresults.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/characterization.h"
#include "engine/services/files/companions.h"
#include "engine/services/work/loadedscans.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/services/printing/printers.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "support/engine/densitysource.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/othercopy.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/gui/driver.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Settles before reading, so that a refresh still pending is included. Call it again after a
// change instead of holding on to an earlier result.
const Table& Listed()
{
    Settle();
    return Find<TableView>("pList").Shown();
}

/// The three peaks of silicon, and a fourth that is not.
struct ResultLists : testing::Test {
    // The pattern has to be installed first, since the search works on the current one. It leaves
    // peaks 1 to 4 in order of angle: 28.44, 33, 47.30 and 56.12.
    ResultLists()
    {
        InstallPattern(Mixture());
        PeakFind(false);
    }

    // Moves the four peaks by the same amount, so Mixture(0.04) has its first at 28.48. That makes
    // a second scan whose peaks pair up with those of the first.
    static Pattern Mixture(double shift = 0)
    {
        Pattern scan =
            GaussianScan({{28.44 + shift, 10000}, {33 + shift, 900}, {47.30 + shift, 5500}, {56.12 + shift, 3000}});
        scan.Folder = Scratch() + '/';
        return scan;
    }
};

} // namespace

TEST_F(ResultLists, PeaksAreShownGraftedTrimmedAndErased)
{
    float shown = 0;
    // Stands in for the command that marks a peak in the plot and catches the angle a row click
    // sends.
    const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { shown = angle; });
    ASSERT_TRUE(ShowWindow(WindowId::xPID0));
    ClickRow("pList", 3);
    EXPECT_NEAR(shown, 47.30, 0.01);
    // Without an overlaid phase there are no lines to take indices from, so both buttons are off.
    EXPECT_FALSE(IsEnabled("ListGraft") || IsEnabled("ListTrim"));

    Click("FlipOK");
    Choose("PeakItem(4)");
    OverlaySilicon();
    // Grafting gives the peaks the indices of the matching silicon lines, so the one at 47.30 in
    // row 3 becomes 2 2 0.
    Click("ListGraft");
    EXPECT_EQ(Listed().Row(3).Cells[3], "( 2 2 0)");
    Shoot("xPID0");
    // Trimming drops the peaks that no line matched. That is the one at 33, which leaves three.
    Click("ListTrim");
    EXPECT_EQ(Listed().RowCount(), 3);
    EXPECT_TRUE(Find("pList").window()->windowTitle().startsWith("Peak Search Report (3 Peaks"));

    Click("ListCopy");
    EXPECT_TRUE(ClipboardText().contains("\n2-Theta\td(Å)\t( h k l )\tBG\tHeight"));
    // Three peaks are left, and the key and the two clicks take one each. With the last one gone
    // the window closes by itself.
    Press("pList", "Del");
    Click("ListErase");
    Click("ListErase");
    EXPECT_TRUE(PeakList.Empty());
    EXPECT_FALSE(FormOpen(WindowId::xPID0));
}

TEST_F(ResultLists, ThePeakListSaysWhichPatternItsKeptPeaksWereFoundOn)
{
    ASSERT_TRUE(ShowWindow(WindowId::xPID0));
    EXPECT_FALSE(Find<QWidget>("KeptFrom").isVisible());
    // The peaks stay listed once another pattern is loaded in place of the one they were found on.
    PeakListKeptFrom = "/lab/dolomite.xy";
    Notify(Changed::Peaks);
    EXPECT_TRUE(Find<QWidget>("KeptFrom").isVisible());
    // The note gives the file name without its folder, so "/lab/dolomite.xy" appears as
    // [dolomite.xy].
    EXPECT_TRUE(TextOf("KeptFrom")
                    .startsWith("The Listed Peaks Were Found on [dolomite.xy], Not on [" + CurrentScan.FileName + "]"))
        << qPrintable(TextOf("KeptFrom"));
    Shoot("xPID0-kept");
    // The pattern's own peaks, searched in their place, are listed without it.
    PeakFind(false);
    ASSERT_TRUE(ShowWindow(WindowId::xPID0));
    EXPECT_FALSE(Find<QWidget>("KeptFrom").isVisible());
}

TEST_F(ResultLists, AnIndexTypedOnAKeptListMakesItThePatternsOwn)
{
    ASSERT_TRUE(ShowWindow(WindowId::xPID0));
    PeakListKeptFrom = "/lab/dolomite.xy";
    Notify(Changed::Peaks);
    ClickRow("pList", 2);
    // Has to come before the real edit. Entering the value already there must leave the mark of
    // the other pattern alone, and the edit after it clears that mark for good.
    Type("hkl(0)", "0"); // as it was
    EXPECT_EQ(PeakListKeptFrom, "/lab/dolomite.xy");
    Type("hkl(0)", "2");
    EXPECT_EQ(PeakList[2].H, 2);
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_FALSE(Find<QWidget>("KeptFrom").isVisible());
}

TEST_F(ResultLists, APeakThatIsGoneGivesWayToTheLastPeakOrInTheIdReportsToTheFirst)
{
    OverlaySilicon();
    // The row expected after peak 4 is erased: the last of the three that remain in the peak
    // report, the first in both identification reports.
    for (const auto& [window, row] : {std::pair{WindowId::xPID0, 3}, {WindowId::xPID1, 1}, {WindowId::xPID2, 1}}) {
        SCOPED_TRACE(int(window));
        // Built anew for each window, because the round before has erased a peak.
        InstallPattern(Mixture());
        PeakFind(false);
        ASSERT_TRUE(ShowWindow(window));
        ClickRow("pList", 4);
        Press("pList", "Del");
        EXPECT_EQ(Find<TableView>("pList").SelectedRow(), row);
        CloseWindow(window);
        // No peak in view: the report opens at the same row.
        PlotState.ViewFrom = 60;
        ASSERT_TRUE(ShowWindow(window));
        EXPECT_EQ(Find<TableView>("pList").SelectedRow(), row);
        CloseWindow(window);
        PlotState.ViewFrom = 0;
    }
}

TEST_F(ResultLists, TheIdReportsListOnlyThePatternsOwnPeaks)
{
    OverlaySilicon();
    // One peak at 30.5, which falls between the pattern's first and second. In PeakList it becomes
    // number 2 and moves the pattern's own later peaks up by one.
    Pattern other = GaussianScan({{30.5, 30000}});
    other.Folder = Scratch() + '/';
    AddOverlaidScan(other);
    for (const WindowId window : {WindowId::xPID1, WindowId::xPID2}) {
        SCOPED_TRACE(int(window));
        // Searching and overlaying again restores the peak that the round before has erased.
        PeakFind(false);
        OverlayPeaks();
        ASSERT_EQ(PeakList.Count(), 5);
        ASSERT_EQ(PeakList[2].Tag, 1);
        float shown = 0;
        const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { shown = angle; });
        ASSERT_TRUE(ShowWindow(window));
        // The other scan's peak, three times the pattern's strongest, has no row and moves none of those after it.
        ASSERT_EQ(Listed().RowCount(), 4);
        EXPECT_TRUE(Listed().Row(2).Cells[1].startsWith("33.0")) << qPrintable(Listed().Row(2).Cells[1]);
        // Its title counts the rows, with the largest P/N among them.
        EXPECT_TRUE(Listed().Title.endsWith(PeakCountText(false))) << qPrintable(Listed().Title);
        EXPECT_TRUE(Listed().Title.contains("(4 Peaks")) << qPrintable(Listed().Title);
        // Row 2 of the report is PeakList[3], the peak at 33. The checks below would fail if the
        // row number were used as the peak number, since that would erase the peak at 30.5.
        ClickRow("pList", 2);
        EXPECT_NEAR(shown, 33, 0.01);
        Press("pList", "Del");
        EXPECT_EQ(PeakList.Count(), 4);
        EXPECT_NEAR(PeakList[2].TwoTheta, 30.5, 0.01);
        EXPECT_NEAR(PeakList[3].TwoTheta, 47.30, 0.01);
        if (window == WindowId::xPID1)
            Shoot("xPID1-overlaid");
        CloseWindow(window);
    }
}

TEST_F(ResultLists, IndicesAreTypedAndMoved)
{
    ShowWindow(WindowId::xPID0);
    ClickRow("pList", 3);
    // An index of three digits is refused: the peak keeps 0 and the box keeps the focus.
    Type("hkl(0)", "123");
    EXPECT_EQ(PeakList[3].H, 0);
    EXPECT_TRUE(Find("hkl(0)").hasFocus()); // to be typed again
    Type("hkl(0)", "1e12");
    EXPECT_EQ(PeakList[3].H, 0);
    EXPECT_TRUE(Find("hkl(0)").hasFocus()) << "refused as any index of 100 or more is";
    // The refusal must not go through the error log, which stays empty.
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
    Type("hkl(0)", "-5");
    EXPECT_EQ(PeakList[3].H, -5);
    EXPECT_FALSE(Find("hkl(0)").hasFocus());
    // After the l index, h is next, whether the box is left or Enter is pressed.
    Type("hkl(2)", "2");
    EXPECT_EQ(PeakList[3].L, 2);
    EXPECT_TRUE(Find("hkl(0)").hasFocus());
    QWidget& l = Find("hkl(2)");
    l.setFocus();
    // Selects the old text first, so that the typed 0 replaces the 2 instead of being added to it.
    QTest::keyClick(&l, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&l, "0");
    Press("hkl(2)", "Return");
    EXPECT_EQ(PeakList[3].L, 0);
    EXPECT_TRUE(Find("hkl(0)").hasFocus());
    // Hands the index on to the next peak: the -5 goes from peak 3 to peak 4, peak 3 is back at 0,
    // and the boxes show peak 4.
    Click("hklSpin(1)");
    EXPECT_EQ(std::pair(PeakList[3].H, PeakList[4].H), std::pair(0, -5));
    EXPECT_EQ(TextOf("hkl(0)"), "-5");
    Press("hkl(0)", "Home");
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 1);
    // A peak without indices holds zeros but shows an empty box, so the text and the stored value
    // differ here.
    EXPECT_EQ(TextOf("hkl(0)"), "");
    EXPECT_EQ(PeakList[1].H, 0);
}

TEST_F(ResultLists, PrintSavesOnlyTheMissingFiles)
{
    const ScopedPdfPrinter printer;
    // The known content put in place beforehand shows whether printing overwrites a peak file that
    // exists.
    SaveBytes(CompanionOutput("pks"), "earlier peaks");
    ShowWindow(WindowId::xPID0);
    Click("ListPrint");
    EXPECT_EQ(printer.Pages(), 1);
    EXPECT_EQ(BytesOf(CompanionOutput("pks")), "earlier peaks");
    EXPECT_TRUE(BytesOf(CompanionOutput("pid")).contains("PEAK: "));
    // With the file gone, the same click has to write it again.
    QFile::remove(CompanionOutput("pks"));
    Click("ListPrint");
    EXPECT_TRUE(FileExists(CompanionOutput("pks")));
}

TEST_F(ResultLists, AMacroNamesItsPdfAfterPatternAndReport)
{
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    UsePrinter(std::make_unique<FilePrinter>(QPageSize(QPageSize::A4)));
    // While a macro runs, the PDF is named after the pattern and the report. The check on
    // CompanionOutput makes sure that the usual name is not used as well.
    MacroRunning = 1;
    Command::PrintPeakMeasure();
    // Takes the file printer out of use before its PDF is read.
    UsePrinter(nullptr);
    EXPECT_TRUE(BytesOf(InOutputFolder("sample - Peak Paint Report.pdf")).startsWith("%PDF"));
    EXPECT_FALSE(FileExists(CompanionOutput("pdf")));
}

// The characterization of a run over a list holds every pattern of it: it is named after the macro, as its pages are
// headed, and not after the last pattern, which is the current one when the run ends.
TEST_F(ResultLists, AMacroNamesThePdfOfItsCharacterizationAfterItself)
{
    PeakCharOptions.CharItems = CharItem::Area | CharItem::Location | CharItem::ToPrinter;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    OutputPaintResults(CollectResults::Yes);
    // The colon cannot stand in a Windows file name, so the name expected below has a hyphen in
    // its place.
    MacroOptions.Title = "Clays: Kaolinite";
    UsePrinter(std::make_unique<FilePrinter>(QPageSize(QPageSize::A4)));
    MacroRunning = 1;
    // Queued first, because showing the results opens a dialog that has to be left before the PDF
    // can be checked.
    InNextDialog([] { Click("rExit"); });
    ShowCharacterizationResults();
    UsePrinter(nullptr);
    EXPECT_TRUE(
        BytesOf(InOutputFolder("Task Macro [Clays- Kaolinite] - Peak Characterization.pdf")).startsWith("%PDF"));
    EXPECT_FALSE(FileExists(InOutputFolder("sample - Peak Characterization.pdf")));
}

TEST_F(ResultLists, ARightClickOnPrintShowsTheDialogAndThenPrints)
{
    AddOverlaidScan(Mixture(0.04));
    OverlayPeaks();
    AutoCalibrate();
    bool confirmed = false;
    // Replaces the printer dialog and returns whatever confirmed holds at that moment. It is
    // captured by reference, so the loop can change the answer between clicks.
    const ScopedHandler dialog(Command::ShowPrinterDialog, [&](PageOrientation&) { return confirmed; });
    for (const auto& [window, extension] : {std::pair{WindowId::xPID3, "pkc"}, {WindowId::xCSRM, "2th"}}) {
        // A printer of its own for each window, so the page count starts at 0 again.
        const ScopedPdfPrinter printer;
        ASSERT_TRUE(ShowWindow(window));
        // The refusal comes first: once the accepted print has written the companion file, its
        // absence could no longer be checked.
        for (const bool answer : {false, true}) {
            confirmed = answer;
            RightClick("ListPrint");
            EXPECT_EQ(printer.Pages(), answer ? 1 : 0);
            EXPECT_EQ(FileExists(CompanionOutput(extension)), answer);
        }
        Shoot(extension);
    }
}

TEST_F(ResultLists, ThePeakComparisonSaysThatAScanOfAnotherAnodeIsComparedAsItStands)
{
    AddOverlaidScan(Mixture(0.04));
    OverlayPeaks();
    ASSERT_TRUE(ShowWindow(WindowId::xPID3));
    EXPECT_FALSE(Find<QWidget>("ReportNotes").isVisible());
    // Gives the overlaid scan an anode different from the current scan's, whichever that is: 0
    // where the current one is 1, otherwise 1.
    PatternRecs(2).Anode = CurrentScan.Anode == 1 ? 0 : 1;
    Notify(Changed::Scans);
    EXPECT_TRUE(Find<QWidget>("ReportNotes").isVisible());
    EXPECT_TRUE(TextOf("ReportNotes").startsWith("Warning: [" + PatternRecs(2).FileName + "] Was Scanned in Anode"))
        << qPrintable(TextOf("ReportNotes"));
    Click("ListCopy");
    EXPECT_TRUE(ClipboardText().contains(TextOf("ReportNotes")));
}

TEST_F(ResultLists, TheCompactIdReportNamesTheShownPhasesItHasNoColumnFor)
{
    // Exactly 32 phases are the most the report lists, so there is no note yet. The 33rd, added
    // below, brings it up.
    for (int phase = 1; phase <= 32; ++phase)
        OverlaySilicon(0, QString("Phase %1").arg(phase));
    ASSERT_TRUE(ShowWindow(WindowId::xPID2));
    EXPECT_FALSE(Find<QWidget>("ReportNotes").isVisible());
    OverlaySilicon(0, "Phase 33");
    Notify(Changed::Overlays);
    EXPECT_TRUE(Find<QWidget>("ReportNotes").isVisible());
    EXPECT_EQ(TextOf("ReportNotes"), "Only the First 32 Shown Phases Are Listed: 1 from [Phase 33] On Are Left Out, "
                                     "and No Peak Shows Their Lines");
    Click("ListCopy");
    EXPECT_TRUE(ClipboardText().contains(TextOf("ReportNotes")));
}

TEST_F(ResultLists, TheCalibrationListShowsTheDoubtsOfItsCurveUnderItsFigures)
{
    AddOverlaidScan(Mixture(0.04));
    OverlayPeaks();
    AutoCalibrate();
    ASSERT_TRUE(ShowWindow(WindowId::xCSRM));
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    // A curve beyond the error window.
    CalibSet.PolyOrder = 0;
    CalibSet.Coef = {0.5F, 0, 0};
    Notify(Changed::Peaks);
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("Calibration Curve Corrects 0.5")) << qPrintable(TextOf("Doubts"));
    Shoot("xCSRM-doubts");
}

TEST_F(ResultLists, AnotherLineIsChosenForAPeak)
{
    OverlaySilicon();
    // The same phase with its lines moved by 0.1, so its 2 2 0 line is at 47.400 beside silicon's
    // at 47.300. Row 3 then has two lines to choose from.
    OverlaySilicon(0.1, "Twin");
    ShowWindow(WindowId::xPID1);
    Click("ColorOK");
    ClickRow("pList", 3);
    Shoot("xPID1");
    // The choice of lines widens with the window, up to the roll button.
    QWidget& lines = Find("qList");
    const QWidget& roll = Find("FlipWH");
    lines.window()->resize(1300, 440);
    Settle();
    // Maps an x of a widget to its window, because the two widgets compared may have different
    // parents.
    const auto edge = [](const QWidget& widget, int x) { return widget.mapTo(widget.window(), QPoint(x, 0)).x(); };
    // The right edge of the list has to come within 20 pixels of the left edge of the roll button.
    EXPECT_GT(edge(lines, lines.width()), edge(roll, 0) - 20);
    LineList.Clear(); // as any other matching does
    Pick("qList", "Twin(220)=47.400(55.0%)");
    Notify(Changed::View);
    EXPECT_EQ(Listed().Row(3).Cells[5], "Twin");
    // Row 2 is the peak at 33, which belongs to neither phase, so there is no choice to show.
    ClickRow("pList", 2);
    EXPECT_FALSE(Find("qList").isVisible());

    // A change of the overlays drops the choice made by hand, and the peak goes back to silicon.
    // The change of view above left it standing.
    Notify(Changed::Overlays);
    EXPECT_EQ(Listed().Row(3).Cells[5], "Silicon");
    ShowWindow(WindowId::xPID2);
    EXPECT_EQ(Listed().Columns.back().Caption, "Twin");
    Shoot("xPID2");
}

TEST_F(ResultLists, ThePeakDialogShowsTheIdReportsOfThePeaksAsTheyAre)
{
    OverlaySilicon();
    ASSERT_TRUE(AddFitProfileAt(28.44f));
    // A copy, because PeakList itself may be rebuilt when the reports open. The areas compared
    // below must still be those from before the profile was fitted.
    const std::vector<PeakRec> found(PeakList.begin(), PeakList.end());
    ShowWindow(WindowId::xPeak);
    Click("LineOK");
    ASSERT_TRUE(FormOpen(WindowId::xPID1));
    RightClick("LineOK");
    ASSERT_TRUE(FormOpen(WindowId::xPID2));
    const std::vector<PeakRec> shown(PeakList.begin(), PeakList.end());
    ASSERT_EQ(shown.size(), found.size()) << "the profile is not made a peak";
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(shown[i].Area, found[i].Area) << i;
}

TEST_F(ResultLists, ThePeakDialogIdentifiesThePatternsOwnPeaksInPlaceOfThoseKeptFromAnother)
{
    OverlaySilicon();
    // Taken before the list is replaced by a single foreign peak at 40, so that the pattern's own
    // peaks can be recognised when they return.
    const std::vector<PeakRec> own(PeakList.begin(), PeakList.end());
    PeakList = {{.TwoTheta = 40, .Height = 5000, .Background = 10}};
    PeakListKeptFrom = "/lab/dolomite.xy";
    ShowWindow(WindowId::xPeak);
    RightClick("LineOK");
    ASSERT_TRUE(FormOpen(WindowId::xPID2));
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    // Compares the angles alone. A different number of peaks also fails, since the ranges must be
    // equally long.
    EXPECT_TRUE(std::ranges::equal(PeakList, own, {}, &PeakRec::TwoTheta, &PeakRec::TwoTheta));
}

TEST_F(ResultLists, ADockedListStaysLive)
{
    ShowWindow(WindowId::xPID0);
    // A right click on the roll button docks the list: the window closes and ListMode says which
    // list the side pane holds.
    RightClick("FlipWH");
    EXPECT_FALSE(FormOpen(WindowId::xPID0));
    ASSERT_EQ(ListMode, SideList::Peaks);
    // Takes its content the way the side pane does, from the mode the docking has set.
    TableView docked("docked", SideListContent(ListMode));
    EXPECT_EQ(docked.Shown().RowCount(), 4);
    // Removing the peak is not enough for the table to follow. The notification makes it read the
    // list again.
    PeakList.Remove(2);
    Notify(Changed::Peaks);
    EXPECT_EQ(docked.Shown().RowCount(), 3);
}

TEST_F(ResultLists, PaintsTakeAStyleAndLoseColumns)
{
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}) && MakePaint({46.7F, 47.9F}) && MakePaint({55.6F, 56.7F}));
    ShowWindow(WindowId::xArea);
    ClickRow("pList", 2);
    // The style goes to the selected area alone: area 2 gets 4 while area 1 stays at 0.
    Pick("cList", "Diagonal Up");
    EXPECT_EQ(std::pair(int(PaintList[1].PaintStyle), int(PaintList[2].PaintStyle)), std::pair(0, 4));
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 2);
    Shoot("xArea");
    Click("HideCT");
    // With one column hidden, the left angle moves up to index 1.
    EXPECT_EQ(Listed().Columns[1].Caption, "Left Angle");
    // After an erase the list is at its first area again.
    Press("pList", "Del");
    Settle();
    EXPECT_EQ(PaintList.Count(), 2);
    EXPECT_EQ(Find<TableView>("pList").SelectedRow(), 1);
    // Area 2, at 46.7, is gone, so the third one has taken its number.
    EXPECT_NEAR(PaintList[2].LeftAngle, 55.6, 0.01);
    Press("pList", "Del");
    Press("pList", "Del");
    EXPECT_FALSE(FormOpen(WindowId::xArea));
}

TEST_F(ResultLists, ThePaintAndCalibrationReportsTakeNoGridOrSizeKeys)
{
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}) && MakePaint({46.7F, 47.9F}));
    AutoCalibrate();
    const bool grid = Prefs.ListGridLines;
    for (const WindowId id : {WindowId::xArea, WindowId::xCSRM}) {
        ASSERT_TRUE(ShowWindow(id));
        QWidget& window = *Find("pList").window();
        // A little over the smallest size, so that a key which shrank the window to its minimum
        // would show up in the comparison.
        window.resize(window.minimumSizeHint() + QSize(13, 7));
        Settle(); // the lines of buttons that so narrow a window wraps take the height they need
        const QSize size = window.size();
        Press("pList", "Ctrl+G");
        Press("pList", "Ctrl+J");
        EXPECT_EQ(Prefs.ListGridLines, grid);
        EXPECT_EQ(window.size(), size);
        CloseWindow(id);
    }
    // In the paint report, Delete erases only from the list.
    ShowWindow(WindowId::xArea);
    // The focus is on a button here, so both areas stay. The same key pressed in the list then
    // takes one.
    Press("HideCT", "Del");
    EXPECT_EQ(PaintList.Count(), 2);
    Press("pList", "Del");
    EXPECT_EQ(PaintList.Count(), 1);
}

TEST_F(ResultLists, TheResultsOfAMacroAreShownOnce)
{
    PeakCharOptions.CharItems = CharItem::Area | CharItem::Location | CharItem::Fwhm | CharItem::ToClipboard;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}) && MakePaint({46.7F, 47.9F}));
    // Collects the results of both areas in the macro results file, which the dialog below reads.
    OutputPaintResults(CollectResults::Yes);
    const ScopedPdfPrinter printer("characterization");
    InNextDialog([] {
        // The second area has to be in the copied text, and not just the first.
        EXPECT_TRUE(ClipboardText().contains("Range 02 <"));
        Shoot("xResult");
        Click("rPrint");
        Click("rExit");
    });
    ShowCharacterizationResults();
    EXPECT_EQ(printer.Pages(), 1);
    // Closing the dialog removes the results file, so the same results are not offered a second
    // time.
    EXPECT_FALSE(FileExists(MacroResultsFile()));
}

TEST_F(ResultLists, ClosingTheResultsLeavesTheFileToAMacroThatAnotherCopyRuns)
{
    PeakCharOptions.CharItems = CharItem::Area | CharItem::Location;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    OutputPaintResults(CollectResults::Yes);
    // The other copy has begun a macro since this one's ended.
    OtherCopy other([](OtherCopy& self) {
        // Held until the function returns. The pause keeps it locked while the first dialog is
        // closed, and Finish lets it go.
        const MacroResultsLock running;
        self.Pause();
        return true;
    });
    // Without this the dialog could be closed before the other copy holds the lock, and the file
    // would rightly be deleted.
    ASSERT_TRUE(other.Paused());
    InNextDialog([] { Click("rExit"); });
    ShowCharacterizationResults();
    EXPECT_TRUE(FileExists(MacroResultsFile())) << "the other copy's";
    EXPECT_TRUE(other.Finish());
    InNextDialog([] { Click("rExit"); });
    // The same steps with the lock released: now closing the dialog does delete the file.
    ShowCharacterizationResults();
    EXPECT_FALSE(FileExists(MacroResultsFile()));
}

TEST(ScatterWindow, RemembersItsColumnsAndZooms)
{
    std::vector<float> values{5, 6, 8, 3};
    int selected = 0;
    const XYSource source = DensitySource(values, selected);
    InNextDialog([] {
        EXPECT_EQ(TextOf("HelloBar(3)"), "12 Data Points");
        // The menu item's dots say that it opens a window; the window's own title has none.
        EXPECT_EQ(Find("PicBox").window()->windowTitle(), "X-Y Scatter-Plot");
        Shoot("xCPlot");
        // Changes the column for the next opening. The second window has to start with the 4
        // points of Density and not with the 12 seen here.
        Pick("yList", "Density");
        Click("QuitOK");
    });
    Command::ShowScatterPlot(source);
    InNextDialog([] {
        EXPECT_EQ(TextOf("HelloBar(3)"), "4 Data Points");
        // The values run from 0 to 5 across and to 8.4 upward, so the upper half holds all but the last.
        QWidget& pane = Find("PicBox");
        // The drag frames the upper half of the plot, from about 4.2 to 8.4. The values 5, 6 and 8
        // are inside and 3 is not, which leaves 3 points.
        QTest::mousePress(&pane, Qt::LeftButton, {}, {30, 21});
        QTest::mouseMove(&pane, {pane.width() - 1, pane.height() / 2});
        QTest::mouseRelease(&pane, Qt::LeftButton, {}, {pane.width() - 1, pane.height() / 2});
        EXPECT_EQ(TextOf("HelloBar(3)"), "3 Data Points");
        // A right click undoes the zoom and brings the fourth point back.
        RightClick("PicBox");
        EXPECT_EQ(TextOf("HelloBar(3)"), "4 Data Points");
        Click("QuitOK");
    });
    Command::ShowScatterPlot(source);
}

} // namespace kelo
