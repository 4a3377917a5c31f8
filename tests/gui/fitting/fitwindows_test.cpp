/*
 * Works the two profile windows by clicks and keys: xPFit, which starts and fits profiles, and
 * xFWHM, which lists and edits the fitted ones. The tests first load a pattern or a fitted pair,
 * then open the window and compare its controls with shared state such as FitProfile, PeakList and
 * FitSetup. Where a test writes to that state behind an open window, it announces the change with
 * PublishFits or Notify before it relies on what the window shows. FitProfile counts from 1, so
 * its second profile is FitProfile[2].
 */
#include "../../engine/fitting/fitfixture.h"
#include "engine/core/changes.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/work/loadedscans.h"
#include "gui/core/statuswidgets.h"
#include "gui/kit/lists/tableview.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kelo {
namespace {

void ClickHead(int column)
{
    QHeaderView& head = *Find<TableView>("pList").horizontalHeader();
    // A header takes its mouse events in its viewport, and the section's position is in the same
    // coordinates. The 20 pixels keep the click off the section's edge, where it would grab the
    // resize handle instead.
    QTest::mouseClick(head.viewport(), Qt::LeftButton, {}, {head.sectionViewportPosition(column) + 20, 5});
    Settle();
}

TEST(xPFit, FitsThePeaksInViewAndOpensTheirList)
{
    LoadFourPeaks();
    // The range leaves two of the four peaks in view, at 68.15 and 68.62, which is why two
    // profiles are expected below.
    SetPlotRange(66.5F, 70.5F, 0, 0);
    ShowWindow(WindowId::xPFit);
    EXPECT_TRUE(IsEnabled("PFitAll"));
    EXPECT_FALSE(IsEnabled("PFitList"));

    Click("PFitInit");
    EXPECT_FALSE(IsEnabled("PFitKal1"));
    Click("PFitOK");
    EXPECT_THAT(FittedPositions(), AreAt({68.15F, 68.62F}));
    EXPECT_FALSE(IsEnabled("PFitAll"));
    Shoot("xPFit");

    Click("PFitKal1");
    EXPECT_FALSE(Find<QCheckBox>("PFitKal2").isChecked());
    Click("PFitList");
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 2);
}

TEST(xPFit, UndoInTheMainWindowBringsTheDoubletsBack)
{
    StartMainWindow();
    LoadFourPeaks();
    SetPlotRange(66.5F, 70.5F, 0, 0);
    Choose("DoItem(1)");
    Click("PFitOK");
    Click("PFitKal1");
    EXPECT_FALSE(IsEnabled("PFitKal1"));

    // Undo has to restore the checkbox along with the profiles, and a new fit from there must
    // arrive at the same two positions.
    Click("rTools(13)");
    EXPECT_TRUE(Find<QCheckBox>("PFitKal2").isChecked());
    Click("PFitOK");
    EXPECT_THAT(FittedPositions(), AreAt({68.15F, 68.62F}));
}

TEST(xPFit, EnterInTheMainWindowDoesNotFit)
{
    StartMainWindow();
    LoadFourPeaks();
    SetPlotRange(66.5F, 70.5F, 0, 0);
    Choose("DoItem(1)");
    ASSERT_FALSE(HasRefinedFits());
    // Return pressed in a field of the main window must not set off the fit while xPFit is open;
    // the same key in a field of xPFit does.
    Press("wZoom", "Return");
    EXPECT_FALSE(HasRefinedFits());
    Press("PFitSkew(0)", "Return");
    EXPECT_TRUE(HasRefinedFits());
}

TEST(xPFit, InitializeAfterANewPeakSearchStartsFromTheNewPeaks)
{
    StartMainWindow();
    LoadFourPeaks();
    SetPlotRange(66.5F, 70.5F, 0, 0);
    // A peak list of the stronger peak alone, and a fit of it.
    PeakFind();
    PeakList.RemoveIf([](const PeakRec& peak) { return peak.TwoTheta > 68.4F; });
    // Makes sure that just one peak lay above 68.4. Of the three left, the one at 68.15 is in
    // view, hence the single profile after Initialize.
    ASSERT_EQ(PeakList.Count(), 3);
    Choose("DoItem(1)");
    Click("PFitInit");
    Click("PFitOK");
    ASSERT_EQ(FitCount(), 1);

    // The search finds the weaker one again: Initialize starts a profile there beside the one fitted, with the
    // profiles reset or not, and starts both anew once the profiles are erased.
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 4);
    for (const bool reset : {false, true}) {
        Find<QCheckBox>("ApplyOK").setChecked(reset);
        Settle();
        Click("PFitInit");
        EXPECT_EQ(FitCount(), 2) << reset;
        Click("PFitOK");
        EXPECT_THAT(FittedPositions(), AreAt({68.15F, 68.62F})) << reset;
        // Takes the second profile out again, so that the next pass also begins with one fitted
        // profile beside two found peaks.
        FitProfile.Remove(2);
        PublishFits();
    }
    // The answer must be waiting before the erase is chosen, since the erase asks for it.
    User().Answers = {Answer::Ok};
    Choose("EraseItem(9)");
    ASSERT_EQ(FitCount(), 0);
    Click("PFitInit");
    Click("PFitOK");
    EXPECT_THAT(FittedPositions(), AreAt({68.15F, 68.62F}));

    // Without a peak list, Initialize only resets the profiles in view: it searches no peaks beside them.
    FitProfile.Clear();
    PeakList.Clear();
    AddFitProfileAt(68.15F);
    Click("PFitInit");
    EXPECT_EQ(FitCount(), 1);
}

TEST(xPFit, OptionsReachExistingProfilesOnlyWhenAsked)
{
    FitOverlappingPair();
    ShowWindow(WindowId::xPFit);
    Type("PFitSkew(2)", "0.9");
    // The typed 0.9 is a start value for later profiles; without ApplyOK the fitted ones keep
    // their own mixing.
    EXPECT_LT(FitProfile[1].Mixing, 0.7);

    Click("ApplyOK");
    Type("PFitSkew(2)", "0.8");
    Type("UseFW", "0.3");
    Click("cLock(0)");
    Click("PFitType(0)");
    EXPECT_EQ(FitProfile[2].Mixing, 0.8F);
    EXPECT_EQ(FitProfile[2].Fwhm, 0.3F);
    EXPECT_FALSE(FitProfile[2].Refine[RefineSkewness]);
    EXPECT_FALSE(FitProfile[2].IsPseudoVoigt());

    Click("PFitPeak");
    Click("PFitOver");
    EXPECT_TRUE(FitSetup.PeakOption);

    Pick("PFitBack", "Parabolic Background");
    Click("PFitHome");
    EXPECT_EQ(TextOf("PFitSkew(2)"), "0.5");
    // A parabola has three coefficients, so three background terms are expected, also after
    // PFitHome has put the shape values back to 0.5.
    EXPECT_EQ(FitSetup.BackTerms, 3);
}

TEST(xPFit, ReplacingTheDataAndAFailedFitOfAllScansWaitForTheNextFit)
{
    FitOverlappingPair();
    Pattern empty = DoubletScan(20, 80, {});
    // A scan without any counts gives the fit nothing to work on, so the fit of all scans is bound
    // to fail on it.
    std::ranges::fill(empty.Counts, 0);
    AddOverlaidScan(empty);
    ShowWindow(WindowId::xPFit);
    Click("PFitSwap");
    EXPECT_FALSE(IsEnabled("PFitSwap"));
    ASSERT_TRUE(IsEnabled("FitScan"));
    Click("FitScan");
    // A failed run leaves its button disabled as a successful one would; the next ordinary fit
    // enables it and PFitSwap again.
    EXPECT_FALSE(IsEnabled("FitScan"));

    Click("PFitOK");
    EXPECT_TRUE(IsEnabled("PFitSwap"));
    EXPECT_TRUE(IsEnabled("FitScan"));
}

TEST(xPFit, TheShapeStartValuesTakeOnlyAChangeOfMoreThanAThousandth)
{
    LoadFourPeaks();
    ShowWindow(WindowId::xPFit);
    for (int i = 0; i < 3; ++i) {
        const QString field = QString("PFitSkew(%1)").arg(i);
        float& stored = FitSetup.InitialShape[i];
        // Set anew for each field, so that both entries are measured from 0.5: 0.5005 is off by
        // 0.0005 and is ignored, while 0.502 is off by 0.002 and is stored.
        stored = 0.5F;
        Type(field, "0.5005");
        EXPECT_FLOAT_EQ(stored, 0.5F) << qPrintable(field);
        EXPECT_EQ(TextOf(field), "0.5") << "the stored value is shown again";
        Type(field, "0.502");
        EXPECT_FLOAT_EQ(stored, 0.502F) << qPrintable(field);
    }
}

TEST(xPFit, KBetaHasNoDoublet)
{
    LoadFourPeaks();
    // Set before the window is shown, as the window takes up the line on opening: it disables the
    // doublet checkbox and clears Ka2Present.
    Prefs.WaveLine = AnodeLine::KBeta;
    ShowWindow(WindowId::xPFit);
    EXPECT_FALSE(IsEnabled("PFitKal2"));
    EXPECT_FALSE(Ka2Present);
}

TEST(xFWHM, ControlsFollowTheSelectedProfile)
{
    FitOverlappingPair();
    ShowWindow(WindowId::xFWHM);
    ClickRow("pList", 2);
    Click("rFlag(4)");
    Pick("cLine", "Dot");
    EXPECT_TRUE(FitProfile[1].Refine[RefineSkewness]);
    EXPECT_EQ(FitProfile[2].LineStyle, 2);
    EXPECT_EQ(TextOf("HelloBar(5)"), "2 Profiles and 11 Variables to Refine");

    Press("pList", "Space");
    EXPECT_TRUE(TextOf("HelloBar(3)").startsWith("Crystallinity = 7"));
    Press("pList", "Space");
    Click("uFlag(0)");
    EXPECT_EQ(FitProfile[1].Fwhm, FitProfile[2].Fwhm);

    ClickHead(3);
    // The click on the head reorders the profiles themselves and not just the rows: 68.62 now
    // comes before 68.15.
    EXPECT_THAT(FittedPositions(), AreAt({68.62F, 68.15F}));

    // One profile goes with each click, and the window closes itself once the last is gone.
    Click("ListErase");
    Click("ListErase");
    EXPECT_FALSE(FormOpen(WindowId::xFWHM));
}

TEST(xFWHM, SaysUnderItsStatusWhatTheFitSaysAgainstItself)
{
    FitOverlappingPair();
    ShowWindow(WindowId::xFWHM);
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    // Counts corrected after the fit, as by the LP and absorption correction: the list is of the counts before.
    CurrentScan.ScanFits.CountsChanged = true;
    // The flag was written directly, which tells no window; without this notice the label would
    // stay hidden.
    Notify(Changed::Fits);
    Settle();
    const auto& doubts = Find<QLabel>("Doubts");
    ASSERT_TRUE(doubts.isVisible());
    EXPECT_EQ(TextOf("Doubts"), "Counts Changed by the LP & Absorption Correction After the Fit - Its Peak Is That of "
                                "the Counts Before: Fit the Scans Again!");
    // A narrow window wraps it whole.
    FindWindow(WindowId::xFWHM)->resize(420, 480);
    Settle();
    EXPECT_TRUE(doubts.isVisible());
    // heightForWidth is the height the wrapped text needs at the label's present width, so a
    // smaller label would cut off its last lines.
    EXPECT_GE(doubts.height(), doubts.heightForWidth(doubts.width()));
    Shoot("xFWHM-doubts");
    CurrentScan.ScanFits.CountsChanged = false;
    Notify(Changed::Fits);
    Settle();
    EXPECT_FALSE(doubts.isVisible());
}

TEST(xFWHM, SaysWhereAProfileStandsAtTheEndOfItsWindow)
{
    // A window that ends before the line's top.
    InstallPattern(DoubletScan(40, 50, {{45, 6000}}));
    Ka2Present = true;
    // The range stops at 44.96, short of the line at 45, and the profile starts at 44.95. The
    // window is reported as 43.98-44.98, 0.02 wider at both ends and still without the line's top.
    StartAt(44, 44.96F, {44.95F});
    // The fit counts as done even though the profile ran to the edge, so the status alone would
    // not warn anyone; the label has to.
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ShowWindow(WindowId::xFWHM);
    Settle();
    ASSERT_TRUE(Find<QLabel>("Doubts").isVisible());
    EXPECT_THAT(TextOf("Doubts").toStdString(),
                testing::HasSubstr("Stands at the End of Its Window of 43.98-44.98°, Beyond Which Its Top May Lie - "
                                   "Widen the Window and Fit It Again!"));
}

TEST(xPFit, TheMainStatusLineSaysWithinItsRoomThatAProfileStandsAtTheEndOfItsWindow)
{
    // A window that ends before the line's top: the doubt comes before the fit's iterations and R, which the line
    // would otherwise keep in its room.
    StartMainWindow();
    InstallPattern(DoubletScan(40, 50, {{45, 6000}}));
    Ka2Present = true;
    StartAt(44, 44.96F, {44.95F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    Settle();
    const auto& line = Find<StatusLabel>("Ready");
    // The tool tip carries the whole message and Shown() the part that fits the line, so the doubt
    // must stand first to be seen at all.
    EXPECT_TRUE(line.toolTip().contains("Fitting Halted at Iteration ")) << line.toolTip().toStdString();
    EXPECT_TRUE(line.toolTip().contains("Beyond Which Its Top May Lie - Widen the Window and Fit It Again!"));
    EXPECT_TRUE(line.Shown().startsWith("The Profile at 44.98° Stands at the End of Its Window of 43.98-44.98°"))
        << line.Shown().toStdString();
}

TEST(xFWHM, CountsWhatRefineWouldRefine)
{
    FitOverlappingPair();
    // Adds a profile at 30 in a range of its own. The pair near 68 stays fitted but is out of
    // view, so it is left out of the count until the plot range returns to it.
    StartAt(29, 31, {30});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ShowWindow(WindowId::xFWHM);
    EXPECT_EQ(TextOf("HelloBar(5)"), "1 Profiles and 7 Variables to Refine");
    SetPlotRange(66.5F, 70.5F, 0, 0);
    Settle();
    EXPECT_EQ(TextOf("HelloBar(5)"), "2 Profiles and 12 Variables to Refine");
}

TEST(xFWHM, CtrlClickOnAHeadEditsTheCell)
{
    FitOverlappingPair();
    ShowWindow(WindowId::xFWHM);
    // The click in ClickHead carries no modifier, so Ctrl is reported as held through User() and
    // stays so for all edits below.
    User().Held = Qt::ControlModifier;
    const auto edit = [](const QString& keys, int column = 8) {
        ClickHead(column);
        // The table may still own editors of earlier edits; children are listed in the order they
        // were added, so the last is the one just opened.
        QLineEdit* editor = Find<TableView>("pList").findChildren<QLineEdit*>().last();
        // Typing an empty string sends no key at all, and Return would then confirm the old text.
        // Backspace empties the field instead.
        if (keys.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace); // the whole text was selected
        else
            QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    };
    const FitProfileRec before = FitProfile[1];
    // If the skewness were 0 already, an entry wrongly read as 0 would change nothing and the
    // comparison below would prove nothing.
    ASSERT_NE(before.Skewness, 0);
    // A text without a number is no value, not 0.
    for (const QString& text : {QString(), QString("x")})
        edit(text, 7);
    EXPECT_EQ(FitProfile[1], before);
    edit("12.5x");
    // The number in front of the x is taken and the x dropped. The figure in parentheses becomes a
    // question mark, and so does the total area.
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(1).Cells[8], "12.500 (?)");
    EXPECT_EQ(TextOf("HelloBar(1)"), "Total Area = ?");
}

TEST(xFWHM, AssignsAndStripsAPhase)
{
    FitOverlappingPair();
    // Two lines with nearly the same spacing compete for the profile at 68.15. Matching picks the
    // first, with H = 2, and sList then offers the second, with H = 3.
    RefOverlay.Add(
        {.FileName = "quartz.dsp",
         .Name = "Quartz",
         .Lines = {{.D = 1.3752F, .Intensity = 7, .H = 2, .L = 3}, {.D = 1.3718F, .Intensity = 8, .H = 3, .L = 1}},
         .Color = Colors::LightRed});
    OverlayIndex = 1;
    ShowWindow(WindowId::xFWHM);
    Click("DoMatch");
    Click("DoColor");
    EXPECT_EQ(FitProfile[1].H, 2);
    Shoot("xFWHM");

    Pick("sList", Find<QComboBox>("sList").itemText(1));
    EXPECT_EQ(FitProfile[1].H, 3);
    EXPECT_EQ(Find<QComboBox>("sList").currentIndex(), 1);

    // Without a phase the second profile is not part of the one being stripped, so it alone
    // remains.
    FitProfile[2].Phase = 0;
    Click("DoStrip");
    EXPECT_THAT(FittedPositions(), AreAt({68.62F}));
}

TEST(xFWHM, AWindowAsWideAsASmallScreenNamesThePhaseAndItsLineWhole)
{
    FitOverlappingPair();
    RefOverlay.Add({.FileName = "spinel-group.dsp",
                    .Name = "Magnesium Aluminum Oxide (Spinel)",
                    .Lines = {{.D = 1.3752F, .Intensity = 7, .H = 4, .K = 4, .L = 0},
                              {.D = 1.3718F, .Intensity = 8, .H = 5, .K = 3, .L = 1}}});
    OverlayIndex = 1;
    ShowWindow(WindowId::xFWHM);
    Window& window = *FindWindow(WindowId::xFWHM);
    constexpr int WidthOnASmallScreen = 940; // as it opens on a screen of 1024 pixels
    window.resize(WidthOnASmallScreen, window.height());
    // Has to come before the checks: the match fills sList with the two candidate lines whose text
    // must fit.
    Click("DoMatch");
    ASSERT_EQ(Find<QComboBox>("sList").count(), 2);
    EXPECT_TRUE(ShowsItsTextWhole(Find<QComboBox>("qList"))) << TextOf("qList").toStdString();
    EXPECT_TRUE(ShowsItsTextWhole(Find<QComboBox>("sList"))) << TextOf("sList").toStdString();
}

} // namespace
} // namespace kelo
