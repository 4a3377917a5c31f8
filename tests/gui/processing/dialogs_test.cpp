/*
 * Drives the processing dialogs as a user would, finding controls by name, and compares what they
 * show with the engine state behind them. Most tests load a pattern, open a window on it, turn to
 * a page, click or type, and then read both the widgets and globals such as PeakHeader, BackSet,
 * CalibSet and UndoCounts. Those globals outlive a dialog and are shared by the tests, so a test
 * sets the values it depends on. Where a test writes to a global itself, a Notify with the kind of
 * change, and then Settle, brings an open dialog up to date before it is read. The last tests open
 * the main window instead, and compare the status line's cut text with its full tooltip.
 */
#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/smoothing.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/operations/combining.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/reports/peakactions.h"
#include "engine/services/work/loadedscans.h"
#include "engine/surface/recordingsurface.h"
#include "gui/core/statuswidgets.h"
#include "gui/processing/spectrumpane.h"
#include "platform/safesave.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <QCheckBox>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace kelo {
namespace {

// Loads the pattern before showing the window, so that the dialog opens on silicon. A shift moves
// the peaks up in angle: with 0.1, the calibration tests expect an offset of -0.1. The assertion
// leaves this helper alone, so after a window fails to open the calling test still goes on, with
// the failure recorded.
void OpenOnSilicon(WindowId window, double shift = 0)
{
    LoadSilicon(shift);
    ASSERT_TRUE(ShowWindow(window));
    Settle();
}

// Pages count from 0. Tests turn to their page explicitly instead of relying on the one a dialog
// opens with.
void TurnToPage(int page)
{
    Find<QTabWidget>("Tabs").setCurrentIndex(page);
    Settle();
}

TEST(PeakDialog, SearchesItsRangeAndShowsTheChosenFilter)
{
    OpenOnSilicon(WindowId::xPeak);
    TurnToPage(0);
    // Read before the search, so that the same check after it shows that the search enabled the
    // button.
    EXPECT_FALSE(IsEnabled("ListOK"));
    // Both ends are typed as 50, the end first. The two peaks below 50 degrees, near 28.44 and
    // 47.3, are still found, so the second entry does not shrink the range to nothing.
    Type("PeakXend", "50");
    Type("PeakXbeg", "50");
    Click("SrchOK");
    Shoot("peak-search");
    EXPECT_EQ(PeakList.Count(), 2);
    EXPECT_EQ(TextOf("FilterNp"), "17");
    EXPECT_TRUE(IsEnabled("ListOK"));

    TurnToPage(1);
    Click("PeakID(6)");
    Shoot("peak-labeling");
    // Compared for equality, so one more label flag left set would fail as well as one not set.
    EXPECT_EQ(PeakHeader.LabelItems, PeakLabel::LineMarker | PeakLabel::Hkl);
}

TEST(PeakDialog, TheZoomWindowGivesTheRangeOfTheCountsShown)
{
    OpenOnSilicon(WindowId::xPeak);
    TurnToPage(0);
    // The view is in shifted angles and the search range in those of the counts, so the shift has
    // to come off: 30.5 - 0.5 = 30 and 40.5 - 0.5 = 40. The rollback restores the shift when the
    // test ends, but not the view limits.
    const QScopedValueRollback shifted(PlotState.ZeroShift, 0.5F);
    PlotState.ViewFrom = 30.5F;
    PlotState.ViewTo = 40.5F;
    QTest::mouseDClick(&Find<QWidget>("RangeLabel"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(PeakHeader.RangeFrom, 30);
    EXPECT_FLOAT_EQ(PeakHeader.RangeTo, 40);
    // Runs before the local rollback is destroyed, so the windows go while the shift they were
    // opened with still stands.
    DiscardWindows();
}

TEST(PeakDialog, AVariableFilterLengthSuitsThePatternAndNotTheOneBefore)
{
    // Two copper doublets a quarter of a degree apart, in steps of 0.01 degree, after a search with a long filter.
    InstallPattern(DoubletScan(27, 33, {{30, 5000, 0.1}, {30.25, 5000, 0.1}}, 1, 0.01F));
    // Filter is not the length itself. The pairs checked in these tests fit length = 2 × Filter +
    // 7: 17 shows as 41 here, and 4 shows as 15 in the test of odd lengths.
    PeakHeader.AutoFilter = true;
    PeakHeader.Filter = 17;
    ASSERT_TRUE(ShowWindow(WindowId::xPeak));
    Settle();
    TurnToPage(0);
    EXPECT_EQ(TextOf("FilterNp"), "41");
    // Repeating the search catches a length that feeds on the one chosen before and drifts from
    // one Apply to the next. The count is asserted first because the two peaks are then read by
    // number, counted from 1.
    for (int apply = 1; apply <= 3; ++apply) {
        Click("SrchOK");
        ASSERT_EQ(PeakList.Count(), 2) << apply;
        EXPECT_NEAR(PeakList[1].TwoTheta, 30, 0.01) << apply;
        EXPECT_NEAR(PeakList[2].TwoTheta, 30.25, 0.01) << apply;
        // The width of one doublet, its K-alpha-2 line in it.
        EXPECT_LT(PeakList[1].FWHM, 0.2) << apply;
        // The length that suits these peaks, the same on every Apply.
        EXPECT_EQ(TextOf("FilterNp"), "23") << apply;
    }
}

TEST(PeakDialog, TheFilterLengthIsOddAndWrapsAround)
{
    OpenOnSilicon(WindowId::xPeak);
    TurnToPage(0);
    // An even length goes up to the next odd one, 14 to 15, and typing a length also turns the
    // automatic choice off.
    Type("FilterNp", "14");
    EXPECT_EQ(TextOf("FilterNp"), "15");
    EXPECT_EQ(PeakHeader.Filter, 4);
    EXPECT_FALSE(PeakHeader.AutoFilter);
    // 7 is the low end of the lengths, so one step down comes round to 99 at the other end.
    Type("FilterNp", "7");
    Press("FilterNp", "Down");
    EXPECT_EQ(TextOf("FilterNp"), "99");
}

/// Opens the peak search on silicon, and saves its parameters with 7.5 sigmas as a preset of that name.
void SavePresetOfSevenAndAHalfSigmas(const QString& name)
{
    OpenOnSilicon(WindowId::xPeak);
    TurnToPage(0);
    Type("PeakSigmas", "7.5");
    // Queued before the click, because the request for a name is answered from here while the
    // click is being handled.
    User().Texts = {name};
    Click("SaveOK");
}

TEST(PeakDialog, APresetBringsBackWhatResetTookAway)
{
    SavePresetOfSevenAndAHalfSigmas("strict");
    Click("HomeOK");
    EXPECT_EQ(TextOf("PeakSigmas"), "3.00");
    // Another preset is picked in between, so that picking the saved one is a change of selection
    // whatever entry the reset left in the list.
    Pick("fList", "Default Peak Search");
    Pick("fList", "strict");
    EXPECT_EQ(TextOf("PeakSigmas"), "7.50");
}

TEST(PeakDialog, APresetRefusedAsInvalidLeavesTheListOnTheOneBefore)
{
    SavePresetOfSevenAndAHalfSigmas("sound");
    SaveBytes(DataFileName("broken.pkp", "pkp"), "no parameters");
    // The file was written without the dialog's part in it, so the list has to be told before it
    // can offer "broken".
    Notify(Changed::Presets);
    Settle();
    Pick("fList", "broken");
    // A refused preset changes neither the selection nor the parameters: both stay as "sound" left
    // them.
    EXPECT_EQ(TextOf("fList"), "sound");
    EXPECT_EQ(TextOf("PeakSigmas"), "7.50");
}

TEST(PeakDialog, TheThresholdCurveFollowsTheSigmas)
{
    OpenOnSilicon(WindowId::xPeak);
    TurnToPage(0);
    EXPECT_FALSE(IsEnabled("Threshold"));
    // The threshold curve stands on the background, so its button stays disabled until there is
    // one.
    ResampleBackground();
    Settle();
    Click("Threshold");
    Type("PeakSigmas", "5");
    // While the curve is shown, UndoCounts holds it. Silicon's background is 100 counts, whose
    // square root is 10, so five sigmas lie 5 × 10 = 50 above it. The typed 5 has to reach the
    // curve without another click on the button.
    EXPECT_EQ(UndoCounts[0], BackgroundCurve[0] + 50);
    // The second click takes the curve away again and leaves nothing pending.
    Click("Threshold");
    EXPECT_EQ(UndoState, UndoStage::None);
}

TEST(PeakDialog, TheCutoffArrowsStepByHalfAPercentUpTo99)
{
    OpenOnSilicon(WindowId::xPeak);
    TurnToPage(0);
    // The step is cut at both limits: 98.8 + 0.5 = 99.3 becomes 99, and 0.3 - 0.5 = -0.2 becomes
    // 0. From 99.5, already past the limit, Up comes back to 99, while 5 - 0.5 = 4.5 is a plain
    // step.
    const struct {
        QString typed, key, shown;
    } cases[] = {{"98.8", "Up", "99.00"}, {"99.5", "Up", "99.00"}, {"0.3", "Down", "0.00"}, {"5", "Down", "4.50"}};
    for (const auto& c : cases) {
        Type("PeakCutoff", c.typed);
        Press("PeakCutoff", c.key);
        EXPECT_EQ(TextOf("PeakCutoff"), c.shown) << qPrintable(c.typed + " " + c.key);
    }
}

TEST(ProcessingDialogs, CtrlTabTurnsThePageFromAnyControl)
{
    // From a button below the pages, and from a box on the other page, which turns it once.
    const struct {
        WindowId window;
        QString button, box;
    } cases[] = {{WindowId::xPeak, "SrchOK", "PeakUp"}, {WindowId::xTheta, "QuitOK", "AutoOK"}};
    for (const auto& c : cases) {
        OpenOnSilicon(c.window);
        TurnToPage(0);
        Press(c.button, "Ctrl+Tab");
        EXPECT_EQ(Find<QTabWidget>("Tabs").currentIndex(), 1) << qPrintable(c.button);
        // With two pages a key handled twice, by the box and again by its window, would come back
        // to page 1, so ending on page 0 shows a single turn.
        Press(c.box, "Ctrl+Tab");
        EXPECT_EQ(Find<QTabWidget>("Tabs").currentIndex(), 0) << qPrintable(c.box);
    }
}

TEST(PeakDialog, OpensAgainWhereItWasClosed)
{
    // Where a window manager frames a window only once it is shown (-platform xcb), each opening came a title bar
    // higher.
    StartMainWindow();
    // Waits in real time, since a window manager places and frames a window in its own time,
    // outside this program's event queue.
    QTest::qWait(200);
    std::vector<QPoint> frames;
    for (int time = 0; time < 3; ++time) {
        ASSERT_TRUE(ShowWindow(WindowId::xPeak));
        QTest::qWait(200);
        // The position is that of the frame, title bar included. One saved without the frame and
        // restored with it would move the window by the height of the bar at each opening.
        frames.push_back(Find("QuitOK").window()->frameGeometry().topLeft());
        Click("QuitOK");
        Settle();
    }
    // Each later opening is compared with the first one, so a small drift cannot pass as a
    // difference between neighbours.
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[0]);
    DiscardWindows();
}

TEST(SmoothDialog, EveryChangeIsOfferedAndAcceptingClosesIt)
{
    OpenOnSilicon(WindowId::xSmooth);
    // Opening the dialog already puts a smoothed pattern in UndoCounts; this copy shows that
    // moving the slider makes a new one.
    const CountArray narrow = UndoCounts;
    Press("FilterSlide", "Alt+Right");
    EXPECT_EQ(TextOf("Frame2"), "Savitzky-Golay Filter (11 Points)");
    EXPECT_NE(UndoCounts, narrow);

    Click("Operate(2)");
    Shoot("smoothing");
    EXPECT_TRUE(HasBackground());
    EXPECT_EQ(SmoothSet.SmoothMode, SmoothKind::BackgroundOnly);
    // Smoothing the background alone leaves the strongest peak whole: 10000 counts on a background
    // of 100.
    EXPECT_EQ(std::ranges::max(UndoCounts), 10100);
    AcceptDerived();
    EXPECT_FALSE(FormOpen(WindowId::xSmooth));
    // Accepting exchanges the two sets of counts: the smoothed ones go into work, and UndoCounts
    // now holds the measured ones, ready to be brought back.
    EXPECT_EQ(UndoCounts, SiliconScan().Counts);
}

TEST(SmoothDialog, TheDerivativeCaptionNamesTheDerivativeShown)
{
    OpenOnSilicon(WindowId::xSmooth);
    // With no derivative shown, the caption offers both and Reverse has nothing to act on. Once
    // one is shown, the caption names that one, not the one the next click would bring.
    Click("Operate(0)");
    EXPECT_EQ(TextOf("Operate(4)"), "Show 1st/2nd Derivatives");
    EXPECT_EQ(TextOf("Operate(3)"), "");
    EXPECT_FALSE(IsEnabled("Reverse"));
    Click("Operate(3)");
    EXPECT_EQ(TextOf("Operate(4)"), "Show First Derivatives");
    EXPECT_TRUE(IsEnabled("Reverse"));
    Click("Operate(4)");
    EXPECT_EQ(TextOf("Operate(4)"), "Show Second Derivatives");
}

TEST(SmoothDialog, OverlaysAreSmoothedAndRestored)
{
    OpenOnSilicon(WindowId::xSmooth);
    // The overlay is a copy of the pattern itself, so WorkCounts, which the smoothing leaves
    // alone, serves below as the overlay's unsmoothed counts.
    AddOverlaidScan(SiliconScan());
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    PeakList = {{PeakList[1]}};
    PeakList[1].Tag = 1; // the overlaid scan's, as a swap leaves them
    // A copy, because smoothing the overlays rewrites the height and width of the peak in the
    // list.
    const PeakRec measured = PeakList[1];
    Settle();
    Click("OverOK");
    EXPECT_NE(PatternRecs(2).Counts, WorkCounts);
    // The peak's height has to follow the smoothed counts of the overlay, not those of the pattern
    // in work.
    EXPECT_EQ(PeakList[1].Height, PatternRecs(2).Counts[CurrentScan.PointAt(measured.TwoTheta + 0.01)]);
    EXPECT_GT(PeakList[1].FWHM, measured.FWHM);
    EXPECT_EQ(TextOf("OverOK"), "&Restore the Overlays");
    Click("OverOK");
    EXPECT_EQ(PatternRecs(2).Counts, WorkCounts);
    EXPECT_EQ(PatternRecs(2).MaxCount, CurrentScan.MaxCount) << "by which Ctrl scales it to the pattern";
    EXPECT_EQ(PeakList[1].Height, measured.Height);
    EXPECT_FLOAT_EQ(PeakList[1].FWHM, measured.FWHM);
}

// A long filter spreads a weak line beside a strong one into its background, and the line leaves the overlaid
// scan's peaks; restoring the scan's counts gives its peaks back as they were.
TEST(SmoothDialog, RestoredOverlaysGetBackThePeaksThatTheFilterTookFromThem)
{
    const Pattern doublet = GaussianScan({{40, 10000, 0.1}, {40.3, 1000, 0.1}}, 30, 50);
    InstallPattern(doublet);
    AddOverlaidScan(doublet);
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 2);
    for (PeakRec& peak : PeakList)
        peak.Tag = 1; // the overlaid scan's, as a swap leaves them
    const NumberedList<PeakRec> measured = PeakList;
    // A wide filter, set for this test alone: the rollback puts the old width back for the tests
    // after it.
    const QScopedValueRollback width(SmoothSet.SmoothWidth, 12);
    ASSERT_TRUE(ShowWindow(WindowId::xSmooth));
    Settle();
    Click("OverOK");
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_NEAR(PeakList[1].TwoTheta, 40, 0.01);
    Click("OverOK");
    EXPECT_EQ(PatternRecs(2).Counts, doublet.Counts);
    // The whole list is compared, so the weak peak has to return with its fitted values and the
    // strong one has to lose what smoothing changed in it.
    EXPECT_EQ(PeakList, measured);
}

TEST(BackgroundDialog, FitsReportsTheAreaAndRemoves)
{
    OpenOnSilicon(WindowId::xBack);
    EXPECT_FALSE(IsEnabled("BGRemove"));
    EXPECT_EQ(TextOf("BGArea"), "?");
    Click("BGApply");
    Type("BGDown", "0");
    // Ending the range at 35 leaves silicon's first line, near 28.44, as the one peak whose area
    // is reported.
    Type("BGXend", "35");
    Shoot("background");
    EXPECT_NEAR(TextOf("BGPeak").toInt(), 106446, 200);

    Click("BGNoka2");
    Click("BGRemove");
    EXPECT_FALSE(FormOpen(WindowId::xBack));
    // The strongest point had 10100 counts and the background under it 100, so 10000 remain.
    EXPECT_NEAR(CurrentScan.MaxCount, 10000, 1);
    // The removal is already in work at this point, with the measured counts kept for undo, so
    // this call exchanges them back and WorkCounts equals the scan as loaded.
    AcceptDerived();
    EXPECT_EQ(WorkCounts, SiliconScan().Counts);
}

TEST(BackgroundDialog, AnAmorphousBackgroundGoesWithTheSplineAlone)
{
    OpenOnSilicon(WindowId::xBack);
    // Starts from another kind of fit, so that the switch to the spline is the work of picking the
    // amorphous background.
    Pick("sList", "Linear Fit");
    Click("BGPick(0)");
    EXPECT_EQ(TextOf("sList"), "Cubic Spline");
    EXPECT_FALSE(IsEnabled("BGAuto"));
    Pick("sList", "Parabolic Fit");
    EXPECT_EQ(BackSet.SamplingWidth, 3);
}

TEST(BackgroundDialog, ATypedThresholdKeepsTheAutomaticOneAndTheArrowsSetItByHand)
{
    // Set before the dialog opens, so that the arrow key further down has an automatic threshold
    // to turn off.
    BackSet.AutoThreshold = true;
    OpenOnSilicon(WindowId::xBack);
    Type("BGNoise", "9");
    EXPECT_TRUE(BackSet.AutoThreshold);
    EXPECT_LT(BackSet.ThresholdSigma, 9); // raised from the sampling width instead
    Press("BGNoise", "Up");
    EXPECT_FALSE(BackSet.AutoThreshold);
    EXPECT_FALSE(Find<QCheckBox>("BGAuto").isChecked());
}

TEST(BackgroundDialog, CtrlRemoveStripsThePeaks)
{
    OpenOnSilicon(WindowId::xBack);
    Click("BGApply");
    // Ctrl is given twice, as the state of the keyboard that User() reports and as the modifier of
    // the click itself.
    User().Held = Qt::ControlModifier;
    Click("BGRemove", Qt::ControlModifier);
    // Taking the background off would leave 10000 counts. A maximum under 140 shows that the peaks
    // went instead and the background of 100 stayed.
    EXPECT_LT(CurrentScan.MaxCount, 140);
    EXPECT_EQ(UndoCounts, SiliconScan().Counts);
}

TEST(CalibrationDialog, BuildsStoresShowsAndErasesACurve)
{
    OpenOnSilicon(WindowId::xTheta, 0.1);
    TurnToPage(0);
    EXPECT_FALSE(IsEnabled("SaveOK"));
    Click("cBuild");
    EXPECT_TRUE(IsPending(DerivedKind::Calibration));
    Shoot("calibration");
    // The name that the save will ask for, queued before the click.
    User().Texts = {"Monday"};
    Click("SaveOK");

    TurnToPage(1);
    EXPECT_EQ(TextOf("Curve"), "Monday");
    Click("FlipOK");
    // The move is sent to the native window, so the point in the box has to be mapped to that
    // window's coordinates first.
    QTest::mouseMove(Find("CurveBox").window()->windowHandle(),
                     Find("CurveBox").mapTo(Find("CurveBox").window(), QPoint(150, 60)));
    Shoot("calibration-curves");
    // The correction takes back the 0.1 degree by which the pattern was loaded too high.
    EXPECT_TRUE(TextOf("Delta2T").endsWith("Delta=-0.100 ")) << qPrintable(TextOf("Delta2T"));

    Click("ApplyOK");
    // Applying a curve from the file is pending as a kind of its own, apart from the Calibration
    // kind that building one leaves.
    EXPECT_TRUE(IsPending(DerivedKind::StoredCurve));
    Click("EraseOK");
    EXPECT_EQ(TextOf("Curve"), "No Calibration Curves on File!");
    // -1 stands for no curve selected, since 0 is the first one in the list.
    EXPECT_EQ(CalibSet.CurveSel, -1);
}

TEST(CalibrationDialog, SaysUnderItsFiguresWhereTheCurveCannotBeRight)
{
    // Silicon's pattern against silicon's lines is sound.
    OpenOnSilicon(WindowId::xTheta, 0.1);
    TurnToPage(0);
    Click("cBuild");
    // Makes sure that a curve was built: without one, an empty line of doubts would prove nothing.
    ASSERT_TRUE(IsEnabled("SaveOK"));
    EXPECT_EQ(TextOf("Doubts"), "");
    EXPECT_FALSE(Find("Doubts").isVisible());

    // Lines that scatter about the curve as lines matched at random within the error window would.
    CalibSet.StdDev = 0.15F;
    // The figure was written straight into CalibSet, so the dialog has to be told before it judges
    // the curve again.
    Notify(Changed::Calibration);
    Settle();
    EXPECT_TRUE(Find("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("Matched Lines Scatter About the Calibration Curve by 0.15°"))
        << qPrintable(TextOf("Doubts"));
    Shoot("calibration-doubts");
}

TEST(CalibrationDialog, ASuccessTakesTheFailureBeforeOffTheStatusLine)
{
    OpenOnSilicon(WindowId::xTheta, 0.1);
    TurnToPage(0);
    // Choosing the straight line already fits a curve, without a click on cBuild, so the narrowed
    // range below starts from a success.
    Click("PolyOpt(1)");
    ASSERT_TRUE(CalibrationFitted());
    // A straight line over a range that holds one of silicon's lines; the message closes by itself, unread.
    const float to = std::exchange(CalibSet.RangeTo, 40.0F);
    User().Answers = {Answer::None};
    Click("cBuild");
    ASSERT_FALSE(CalibrationFitted());
    ASSERT_EQ(StatusLine().Text, "Insufficient Line-Peak Matches to Calibrate!");
    // With the full range back the same button succeeds, and the status line has to return to its
    // idle hint instead of keeping the failure.
    CalibSet.RangeTo = to;
    Click("cBuild");
    ASSERT_TRUE(CalibrationFitted());
    EXPECT_EQ(StatusLine().Text, IdleHint());
}

TEST(CalibrationDialog, ShowsNoFigureOfACurveThatItsLinesNoLongerDetermine)
{
    OpenOnSilicon(WindowId::xTheta, 0.1);
    TurnToPage(0);
    Click("PolyOpt(1)");
    Click("cBuild");
    ASSERT_EQ(CalibSet.MatchCount, 3);
    EXPECT_TRUE(TextOf("BuildCaption").contains("ESD of Fit = ")) << qPrintable(TextOf("BuildCaption"));
    // Erasing the matched lines down to one leaves a straight line unfitted.
    EraseCalibrationLine(1);
    // The remaining lines move up after each erasure, so number 1 is erased twice. Of three lines
    // one is left, and a straight line needs two.
    EraseCalibrationLine(1);
    Settle();
    ASSERT_EQ(CalibSet.MatchCount, 1);
    EXPECT_FALSE(TextOf("BuildCaption").contains("ESD")) << qPrintable(TextOf("BuildCaption"));
    EXPECT_FALSE(IsEnabled("SaveOK"));
    EXPECT_FALSE(IsEnabled("cReport"));
    Shoot("calibration-lines-erased");
}

TEST(CalibrationDialog, ARelabelledAnodeFitsTheLinesAgainWhereTheNewWavelengthPutsThem)
{
    // Silicon's peaks 0.1 degree above where copper puts its lines, then named as measured at a wavelength that puts
    // the line of 111 on its peak.
    constexpr float Spacing111 = 3.13555F; // angstrom
    OpenOnSilicon(WindowId::xTheta, 0.1);
    TurnToPage(0);
    Click("cBuild");
    ASSERT_NEAR(CalibSet.Coef[0], -0.1, 0.005);
    const QString before = TextOf("BuildCaption");

    // Bragg's law, wavelength = 2 d sin(theta). The factor pi / 360 halves 28.54 degrees and turns
    // it into radians, which gives about 1.5458 angstrom. 28.54 is the 28.44 of the line with
    // copper plus the shift of 0.1.
    const float wavelength = 2 * Spacing111 * std::sin(float(28.54 * std::numbers::pi / 360));
    SetUserWavelength(wavelength);
    SetAnode(UserAnode);
    Settle();
    ASSERT_TRUE(CalibrationFitted());
    EXPECT_NEAR(Refl[1].TwoThetaCalc, 28.54, 0.002) << "the line of 111 where the new wavelength puts it";
    // Its peak is on it, and those of the other two lie below theirs now.
    EXPECT_GT(CalibSet.Coef[0], 0.03);
    EXPECT_NE(TextOf("BuildCaption"), before);
    EXPECT_TRUE(IsPending(DerivedKind::Calibration));
    // Taken before cBuild is clicked, to show that the fit made on its own after the new
    // wavelength is the one the button would make.
    const QString after = TextOf("BuildCaption");
    const float offset = CalibSet.Coef[0];
    Click("cBuild");
    EXPECT_FLOAT_EQ(CalibSet.Coef[0], offset) << "as Calibrate makes it";
    EXPECT_EQ(TextOf("BuildCaption"), after);

    // A zero shift, also announced as a new wavelength, leaves the fit as it stands.
    const std::array<float, 3> coef = CalibSet.Coef;
    PlotState.ZeroShift = 0.05F;
    Notify(Changed::Wavelength);
    Settle();
    EXPECT_EQ(CalibSet.Coef, coef);
}

TEST(CalibrationDialog, TheCurvePlotShowsBothEndAnglesWhole)
{
    // The odd limits and step give the end angles many digits, and so wide labels.
    InstallPattern(GaussianScan({{50, 1000}}, 15.007F, 124.999F, 0.01313));
    // The curve goes straight into the list and is selected before the window opens, so the second
    // page has one to draw without a fit.
    CalibCurves = {{"Wide", 1, false, {0.05F, 0.0001F, 0}}};
    CalibSet.CurveSel = 0;
    ASSERT_TRUE(ShowWindow(WindowId::xTheta));
    Settle();
    TurnToPage(1);
    Click("FlipOK");
    QWidget& box = Find("CurveBox");
    box.resize(300, 150);
    Settle();

    // The end label is centred on the graph's right edge: no letter may reach the box's own edge.
    const QImage picture = box.grab().toImage();
    // The top right corner serves as the background colour. The two rightmost columns are then
    // compared with it over their full height, and the first pixel that differs ends the test.
    const QColor back = picture.pixelColor(picture.width() - 1, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() - 2; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixelColor(x, y), back) << x << ", " << y;
}

TEST(CalibrationDialog, OverlaysTakeThePlaceOfTheStandard)
{
    OpenOnSilicon(WindowId::xTheta);
    TurnToPage(0);
    RefOverlay.Add({.Lines{{.D = 3.14F, .Intensity = 100}}});
    // The overlay was added while the dialog was open; this is what makes it swap the standard for
    // the overlay.
    Notify(Changed::Overlays);
    Settle();
    EXPECT_FALSE(Find("cSRM").isVisible());
    EXPECT_EQ(TextOf("cBar"), "Current PDF Overlay(s)");
    Click("cBuild");
    // With copper's 1.5406 angstrom, a spacing of 3.14 puts the line at 2 asin(1.5406 / 6.28) =
    // 28.40 degrees. Silicon's peak lies at 28.44, so the offset is -0.04.
    EXPECT_NEAR(CalibSet.Coef[0], -0.04, 0.001);
}

TEST(CalibrationDialog, TheLimitsTakeOnlyAChangeOfMoreThanAHundredth)
{
    OpenOnSilicon(WindowId::xTheta);
    TurnToPage(0);
    // The stored numbers are held by reference, so the loop sets the real settings and reads them
    // back after typing. The slight values are 0.005 away from the start, under the hundredth that
    // counts as a change.
    const struct {
        QString field;
        float& stored;
        float start, slight, clear;
    } cases[] = {{"ErrWin", CalibSet.ErrorWindow, 0.3F, 0.305F, 0.5F},
                 {"Outlier", CalibSet.OutlierFactor, 2, 2.005F, 2.5F}};
    for (const auto& c : cases) {
        c.stored = c.start;
        Type(c.field, QString::number(c.slight));
        EXPECT_FLOAT_EQ(c.stored, c.start) << qPrintable(c.field);
        Type(c.field, QString::number(c.clear));
        EXPECT_FLOAT_EQ(c.stored, c.clear) << qPrintable(c.field);
    }
}

TEST(ProcessingDialogs, TheirNumbersIgnoreAChangeWithinTheirLeastStep)
{
    // Each field is typed digit by digit; the leading digits of the slight change repeat the stored number.
    const struct {
        WindowId window;
        QString field;
        // A function and not a reference, because CurrentAnode() has to be asked after the pattern
        // of each case is loaded.
        std::function<float&()> stored;
        float start, slight, clear;
    } cases[] = {{WindowId::xPeak, "PeakSigmas", []() -> float& { return PeakHeader.Sigmas; }, 3, 3.005F, 3.5F},
                 {WindowId::xBack, "BGNoise", []() -> float& { return BackSet.ThresholdSigma; }, 3, 3.05F, 3.5F},
                 {WindowId::xBack, "BGDown", []() -> float& { return BackSet.DownShift; }, 2, 2.005F, 2.5F},
                 {WindowId::xBack, "BGRatio", []() -> float& { return CurrentAnode().Ratio; }, 2, 2.0005F, 2.5F},
                 {WindowId::xSmooth, "txtSigma", []() -> float& { return SmoothSet.PeakSigma; }, 3, 3.05F, 3.5F}};
    for (const auto& c : cases) {
        // An automatic threshold would replace the number typed into BGNoise, so it is turned off
        // for these cases.
        BackSet.AutoThreshold = false;
        OpenOnSilicon(c.window);
        if (c.window == WindowId::xPeak)
            TurnToPage(0);
        c.stored() = c.start;
        Type(c.field, QString::number(c.slight));
        EXPECT_FLOAT_EQ(c.stored(), c.start) << qPrintable(c.field);
        Type(c.field, QString::number(c.clear));
        EXPECT_FLOAT_EQ(c.stored(), c.clear) << qPrintable(c.field);
    }
}

TEST(ProcessingDialogs, TheCalibrationAndBackgroundRangesTakeOnlyAMoveOfMoreThanATenth)
{
    // The peak search takes any move of its range; the other two ignore one of a tenth or less.
    const struct {
        WindowId window;
        QString field;
        float& stored;
        bool isStart;
        bool ignoresSlightMoves;
    } cases[] = {{WindowId::xTheta, "xbeg", CalibSet.RangeFrom, true, true},
                 {WindowId::xTheta, "xend", CalibSet.RangeTo, false, true},
                 {WindowId::xBack, "BGXbeg", BackSet.RangeStart, true, true},
                 {WindowId::xBack, "BGXend", BackSet.RangeEnd, false, true},
                 {WindowId::xPeak, "PeakXbeg", PeakHeader.RangeFrom, true, false}};
    for (const auto& c : cases) {
        OpenOnSilicon(c.window);
        TurnToPage(0);
        // A whole degree at least one degree inside the scan, so that both moves stay within it.
        // For a scan ending at 80 this is 79, and the moves go to 79.05 and 79.5.
        const float start = c.isStart ? std::ceil(CurrentScan.StartAngle) + 1 : std::floor(CurrentScan.EndAngle) - 1;
        c.stored = start;
        Type(c.field, QString::number(start + 0.05));
        EXPECT_FLOAT_EQ(c.stored, c.ignoresSlightMoves ? start : start + 0.05F) << qPrintable(c.field);
        Type(c.field, QString::number(start + 0.5));
        EXPECT_FLOAT_EQ(c.stored, start + 0.5F) << qPrintable(c.field);
    }
}

TEST(ProcessingDialogs, ARangeEndTypedBeyondThePatternChangesNothing)
{
    // "81" beyond a pattern that ends at 80: its "8" alone lies in each range, and was taken on the way.
    const struct {
        WindowId window;
        QString field;
        float& from;
        float& to;
    } cases[] = {{WindowId::xTheta, "xend", CalibSet.RangeFrom, CalibSet.RangeTo},
                 {WindowId::xBack, "BGXend", BackSet.RangeStart, BackSet.RangeEnd},
                 {WindowId::xPeak, "PeakXend", PeakHeader.RangeFrom, PeakHeader.RangeTo}};
    for (const auto& c : cases) {
        InstallPattern(DoubletScan(1, 80, {{28.44F, 5000, 0.1F}, {47.3F, 3000, 0.1F}}));
        ASSERT_TRUE(ShowWindow(c.window));
        Settle();
        TurnToPage(0);
        // A range from 1 makes the passing "8" a valid end, so a field that took each digit at
        // once would be caught.
        c.from = 1;
        c.to = 70;
        Type(c.field, "81");
        EXPECT_FLOAT_EQ(c.to, 70) << qPrintable(c.field);
        EXPECT_EQ(TextOf(c.field), "70.0") << qPrintable(c.field);
        // An end inside the pattern is still taken, so the refusal of 81 is not a field that
        // ignores typing.
        Type(c.field, "75.5");
        EXPECT_FLOAT_EQ(c.to, 75.5F) << qPrintable(c.field);
    }
}

TEST(CalibrationDialog, ForAHitItOnlyAnswersWhetherToCalibrate)
{
    LoadSilicon();
    for (const QString button : {"cBuild", "QuitOK"}) {
        // Marks the dialog as opened to answer a question. It has to be set anew on each pass,
        // since QuitOK clears it.
        CalibSet.CalibBusy = true;
        // The clicks are arranged beforehand, because in this mode ShowWindow returns once the
        // dialog has been answered.
        InNextDialog([&] {
            Click("PolyOpt(1)");
            Click(button);
        });
        ShowWindow(WindowId::xTheta);
        // The flag itself carries the answer: still set after cBuild, cleared after QuitOK.
        EXPECT_EQ(CalibSet.CalibBusy, button == "cBuild");
        // Choosing the straight line fits and offers a curve in the ordinary dialog. Here neither
        // that click nor cBuild may leave anything pending.
        EXPECT_EQ(UndoState, UndoStage::None);
    }
}

TEST(FourierDialog, FiltersAtOnceAndRefusesAWindowBeyondTheSpectrum)
{
    LoadSilicon();
    FFTZoomRange(FFTSpace::Theta);
    Settle();
    EXPECT_TRUE(IsPending(DerivedKind::FourierFilter));
    EXPECT_EQ(TextOf("fftTerm"), "1024");
    // One more than the 1024 terms. The entry is refused with a single beep and the window stands
    // at half the terms, 512.
    Type("fftBand", "1025");
    EXPECT_EQ(TextOf("fftBand"), "512");
    EXPECT_EQ(User().Beeps, 1);
    Type("fftDamp", "3");
    Shoot("fourier");
    // The stronger damping flattens the peaks, which began at 10100 counts.
    EXPECT_LT(std::ranges::max(UndoCounts), 9000);

    QWidget& plot = Find("PicBox");
    EXPECT_EQ(plot.grab().toImage().pixelColor(plot.width() - 3, 3), PlotInk::Screen()[PlotColor::PatternBackground]);
    // Dragging the window's edge from the middle of the plot to a quarter of its width moves it
    // from 512 to 1024 / 4 = 256 terms. The tolerance of 3 allows for the width of a pixel.
    QTest::mousePress(&plot, Qt::LeftButton, {}, {plot.width() / 2, 20});
    QTest::mouseMove(&plot, {plot.width() / 4, 20});
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, {plot.width() / 4, 20});
    Settle();
    EXPECT_NEAR(TextOf("fftBand").toInt(), 256, 3);

    AcceptDerived();
    EXPECT_FALSE(FormOpen(WindowId::xFFT));
}

TEST(FourierDialog, TheSpectrumKeepsClearOfTheFrequencyCaption)
{
    // Makes the drawing method callable from the test, so that the spectrum can be drawn on a
    // recording surface without showing a dialog.
    struct Pane : SpectrumPane {
        using SpectrumPane::DrawPicture;
        using SpectrumPane::SpectrumPane;
    };
    LoadSilicon();
    // Points 0 to 1023, both included, are 1024 points.
    FFTData = TransformRange(CurrentScan, {0, 1023}, FFTSpace::Theta);
    const FFTFilter filter{.Window = FFTData.Terms() / 2, .Damping = 2};
    Pane pane(filter, [](FFTFilter) {});
    RecordingSurface surface({9000, 3000});
    pane.DrawPicture(surface);

    const DrawnFigure* caption = surface.FindText("Frequency");
    ASSERT_NE(caption, nullptr);
    const auto curves = surface.Figures(Figure::Polyline);
    ASSERT_EQ(curves.size(), 2); // measured and damped
    // y grows downwards, so a point clear of the caption has a y no greater than the caption's
    // top.
    for (const DrawnFigure& curve : curves)
        for (const QPointF& point : curve.Points)
            ASSERT_LE(point.y(), caption->Bounds.top()) << point.x();
}

TEST(Calibration, TheMainStatusLineOfACalibratedPatternBeginsWithWhatItsCurveIsNotKnownAt)
{
    // A parabola fitted to lines from 20 to 45 degrees, applied to a scan that reaches 140.
    StartMainWindow();
    InstallPattern(GaussianScan({{30, 1000}}, 10, 140));
    const std::array<float, 4> scatter{0.005F, -0.005F, -0.004F, 0.004F};
    Refl.Clear();
    NumberedList<PeakRec> peaks;
    // Six lines, at 20, 25 and so on to 45. Each peak lies below its line by a parabola plus a
    // small scatter, which repeats after four peaks. At 20 degrees that is 0.05 - 0.004 + 0.005 =
    // 0.051, so the peak is at 19.949. Without scatter the curve would have no uncertainty to
    // report far from its lines.
    for (float angle = 20; angle <= 45; angle += 5) {
        Refl.Add({.TwoThetaCalc = angle});
        peaks.Add({.TwoTheta = angle - (0.05F - 1e-5F * angle * angle + scatter[std::size_t(peaks.Count()) % 4])});
    }
    CalibSet = {.PolyOrder = 2, .OutlierFactor = 6, .RangeFrom = 10, .RangeTo = 140};
    // Fitted directly, without the dialog; the fit has to succeed before it can be applied to the
    // pattern.
    ASSERT_TRUE(CalibrationCurve(CalibSet, Refl, peaks));
    PeakList = peaks;
    ApplyThetaCalibration(false, DerivedKind::Calibration);
    AcceptDerived();
    Settle();
    const auto& line = Find<StatusLabel>("Ready");
    EXPECT_TRUE(line.toolTip().contains("Pattern Theta-Calibrated [")) << line.toolTip().toStdString();
    EXPECT_TRUE(line.Shown().startsWith("Calibration Curve Is Uncertain by ")) << line.Shown().toStdString();
    // These lists are shared with other tests, so the made-up lines and peaks are taken out again.
    Refl.Clear();
    PeakList.Clear();
}

TEST(WidthCurve, TheMainStatusLineSaysWithinItsRoomThatAnOverlayKeptFromAnotherPatternGaveIt)
{
    // Lone peaks every 5 degrees, and a selected overlay kept from another pattern whose lines meet three of them.
    StartMainWindow();
    std::vector<Gaussian> lone;
    for (double angle = 25; angle < 100; angle += 5)
        lone.push_back({angle, 5000, 0.15 + 1e-5 * angle * angle});
    InstallPattern(GaussianScan(lone, 20, 100));
    PeakFind();
    RefOverlay.Clear();
    OverlayRec& overlay = RefOverlay.Add({.Name = "Anatase - Titanium Oxide", .Formula = "Ti O2"});
    // 30, 60 and 90 fall on peaks of the pattern. 21.3 meets none, since the first peak is at 25.
    // The lines are stored as spacings, hence the conversion from angles.
    for (const float line : {30.0F, 60.0F, 90.0F, 21.3F})
        overlay.Lines.push_back(LineRec{.D = TwoThetaToD(line), .Intensity = 100});
    overlay.KeptFrom = "/lab/anatase after 600 C.xy";
    // Overlays count from 1, and 0 selects none, as the reset at the end does.
    OverlayIndex = 1;
    Refl.Clear();
    Notify(Changed::Overlays);
    BuildFWHMCurve(WidthSource::Peaks);
    Settle();
    ASSERT_EQ(CalibSet.ReflKind, ReflContent::WidthCurve);
    // The line cuts the note short at its end: what it keeps says that the curve may be another phase's.
    const auto& line = Find<StatusLabel>("Ready");
    EXPECT_TRUE(line.Shown().startsWith("FWHM Curve May Be of Another Pattern's Phase")) << line.Shown().toStdString();
    // The note gives the file's name without its folder.
    EXPECT_TRUE(line.toolTip().contains("an Overlay Kept from [anatase after 600 C.xy]"))
        << line.toolTip().toStdString();
    RefOverlay.Clear();
    OverlayIndex = 0;
    Refl.Clear();
}

TEST(Combining, TheMainStatusLineSaysWithinItsRoomThatThePatternsCountsWereInterpolated)
{
    // A pattern of 0.02 degree summed with an overlaid scan of a long name on 0.01 degree: the line cuts the warning
    // short at its end, and what it keeps says that the pattern's counts were interpolated.
    StartMainWindow();
    const QString name = "holder of the second sample, measured again.xy";
    InstallPattern(GaussianScan({{30, 1000}}, 20, 60));
    // Leaves the pattern as scan 1, so that the scan added next is number 2, the one CombineScans
    // is asked for.
    DropOverlaidScans();
    Pattern overlay = GaussianScan({{40, 500}}, 20, 60, 0.01);
    overlay.FileName = name;
    AddOverlaidScan(overlay);
    ASSERT_TRUE(CombineScans(Combination::Sum, 2));
    Settle();
    const auto& line = Find<StatusLabel>("Ready");
    // The tooltip has the whole warning, including the long name at its end for which the line has
    // no room.
    EXPECT_TRUE(line.toolTip().contains("Finer Step of 0.01° of [" + name + "]")) << line.toolTip().toStdString();
    EXPECT_TRUE(line.Shown().startsWith("Warning: the Pattern's Counts Interpolated")) << line.Shown().toStdString();
    DropOverlaidScans();
}

} // namespace
} // namespace kelo
