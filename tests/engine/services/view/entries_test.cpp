/*
 * Drives the code behind the side lists, blinking, label tools, page colours, image saving and
 * tree texts through the global model. Load sets up scans and overlays named by number, so that
 * after a move a name tells which record stands at a place. OverlayIndex and PlotState.ActiveScan
 * choose the target before a call, and the records are compared afterwards. Questions and messages
 * go to the scripted user.
 */
#include "engine/core/commands/wholefit.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/coloritems.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/markers.h"
#include "engine/services/view/plotimage.h"
#include "engine/services/view/treetexts.h"
#include "engine/services/work/loadedscans.h"
#include "support/engine/flatscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QImage>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The installed scan counts as the first, so overlaid scans start at 2 and a call with one scan
// adds none.
void Load(int scans, int overlays)
{
    InstallPattern(FlatScan());
    for (int scan = 2; scan <= scans; ++scan)
        AddOverlaidScan(FlatScan(QString::number(scan)));
    for (int overlay = 1; overlay <= overlays; ++overlay)
        RefOverlay.Add({.Name = QString::number(overlay)});
}

TEST(ListEntries, HeadersAndCells)
{
    Load(3, 0);
    EXPECT_EQ(ScanListHeader(), "Scan ID (2 Overlays)");
    ListMode = SideList::Scans;
    EXPECT_EQ(ScanListHeader(), "       Scan ID (2 Overlays)");
    const PatternRec scan{.ScanShift = 0.25f, .ScanScale = 12.34567f, .CountOffset = -25};
    // An offset of -25 is -2.5 percent of the maximum of 1000 counts and is shown as -3. With a
    // maximum of 0 there is no percentage, hence the question mark below.
    EXPECT_EQ(ScanValueCells(scan).join(u' '), "-3 0.25 12.346");
    CurrentScan.MaxCount = 0;
    EXPECT_EQ(ScanValueCells(scan).first(), "?");
}

TEST(ListEntries, TheMarkOfTheSelectedOverlayStaysInItsPlace)
{
    Load(1, 4);
    OverlayIndex = 2;
    RefOverlay[2].Shown = OverlayShown::Current;
    RefOverlay[3].Shown = OverlayShown::Hidden;
    // Place 9 is past the end, so overlay 2 goes to place 4 and the order becomes 1, 3, 4, 2.
    // Current stays at place 2, now held by overlay 3, and the moved overlay ends up Hidden.
    ASSERT_TRUE(MoveSelectedOverlay(9));
    EXPECT_EQ(RefOverlay[2].Name + RefOverlay[3].Name + RefOverlay[4].Name, "342");
    EXPECT_EQ(RefOverlay[2].Shown, OverlayShown::Current);
    EXPECT_EQ(RefOverlay[4].Shown, OverlayShown::Hidden);
}

TEST(ListEntries, PeaksStayWithTheScanAndThePhaseThatAMoveRenumbers)
{
    Load(4, 3);
    // Tag is one less than the number of the scan, and a LinePhase of 0 names no overlay. The four
    // peaks get phases 1, 2, 3 and 0 and read as -1, 22, 33 and 4- in owners.
    for (int scan = 1; scan <= 4; ++scan)
        PeakList.Add({.TwoTheta = 10.0f * float(scan), .LinePhase = scan % 4, .Tag = scan - 1});
    const auto owners = [] {
        QString names;
        for (const PeakRec& peak : PeakList) {
            names += peak.Tag == 0 ? QString("-") : PatternRecs(peak.Tag + 1).FileName;
            names += RefOverlay.Has(peak.LinePhase) ? RefOverlay[peak.LinePhase].Name : QString("-");
        }
        return names;
    };
    ASSERT_EQ(owners(), "-122334-");

    PlotState.ActiveScan = 4;
    // The scans now stand as 1, 4, 2, 3 and, after the second move, the overlays as 2, 3, 1. To
    // keep its owners, the second peak must go from Tag 1 to 2 and from phase 2 to 1.
    ASSERT_TRUE(MoveActiveScan(2));
    OverlayIndex = 1;
    ASSERT_TRUE(MoveSelectedOverlay(3));
    EXPECT_EQ(RefOverlay[1].Name + PatternRecs(2).FileName, "24");
    EXPECT_EQ(owners(), "-122334-");
}

TEST(Blink, ShiftStepsScansAndCtrlOverlaysUnlessOnlyOneKindCan)
{
    Load(2, 2);
    OverlayIndex = 2;
    // With two scans loaded, Shift moves the overlays; a third scan makes it step the scans and
    // leaves the overlays to Ctrl.
    EXPECT_TRUE(ArrowKeyBlink(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(OverlayIndex, 1);

    AddOverlaidScan(FlatScan());
    PlotState.ActiveScan = 3;
    EXPECT_TRUE(ArrowKeyBlink(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_TRUE(ArrowKeyBlink(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_EQ(PlotState.ActiveScan, 2);
    EXPECT_EQ(OverlayIndex, 2);
    EXPECT_FALSE(ArrowKeyBlink(Qt::Key_Up, Qt::KeypadModifier));
}

TEST(Markers, CtrlReachesThePeaksPastTheOverlays)
{
    Load(1, 2);
    ToggleLabelItem(LabelButton::Intensity, Qt::ControlModifier);
    EXPECT_EQ(RefOverlay[2].LabelBits, StickLabel::LineMarker | StickLabel::Intensity);

    PeakList.Add();
    ToggleLabelItem(LabelButton::Intensity, Qt::ControlModifier);
    EXPECT_EQ(PeakHeader.LabelItems, PeakLabel::LineMarker | PeakLabel::Intensity);
    EXPECT_EQ(RefOverlay[2].LabelBits, StickLabel::LineMarker | StickLabel::Intensity);

    RefDbOptions.StickFontSize = 24;
    LabelFontStep(1);
    // The size wraps round: a step up from 24 gives 4.
    EXPECT_EQ(RefDbOptions.StickFontSize, 4);

    MarkerSizeTool(StepWay::Primary);
    EXPECT_FLOAT_EQ(PeakHeader.MarkerScale, 1.01f);
    ToggleLabelItem(LabelButton::Marker);
    MarkerSizeTool(StepWay::Primary);
    EXPECT_EQ(Prefs.StickScale, 3);
}

TEST(Markers, WhileAFitShowsItsMarkersCtrlStillReachesTheOverlays)
{
    const auto shown = Command::WPFMarkersShown.CurrentHandler();
    const auto toggle = Command::WPFToggleLabel.CurrentHandler();
    int fitToggles = 0;
    Command::WPFMarkersShown.Handle([] { return true; });
    Command::WPFToggleLabel.Handle([&](int) { ++fitToggles; });
    Load(1, 2);
    PeakList.Add();
    const int peakLabels = PeakHeader.LabelItems;

    ToggleLabelItem(LabelButton::Intensity, Qt::ControlModifier);
    // The handlers outlive the test, and one of them refers to a local variable, so both are put
    // back before the checks.
    Command::WPFMarkersShown.Handle(shown);
    Command::WPFToggleLabel.Handle(toggle);
    EXPECT_EQ(fitToggles, 0);
    EXPECT_EQ(RefOverlay[2].LabelBits, StickLabel::LineMarker | StickLabel::Intensity);
    EXPECT_EQ(PeakHeader.LabelItems, peakLabels);
}

TEST(ColorItems, APageListsAtMost32ScansAnd32Overlays)
{
    Load(40, 40);
    EXPECT_EQ(PageColorItems(false).size(), 11U + 2);
    PrintLayout.PrintColorMode = PrintColoring::Color;
    RefOverlay[1].Shown = OverlayShown::Hidden;
    const auto items = PageColorItems(true);
    EXPECT_EQ(items.size(), 1U + 11 + 32 + 32);
    // The hidden overlay 1 takes no place within the limit, so overlays 2 to 33 fill the 32.
    EXPECT_EQ(items.back().Number, 33);
}

TEST(PlotImage, TheExtensionDecidesAndAFailureIsReported)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const auto& [name, head] : {std::pair{"a.JPG", "\xff\xd8"}, {"a.jpeg", "\xff\xd8"}, {"a.bmp", "BM"}}) {
        EXPECT_TRUE(SavePlotImage(image, Scratch(name)));
        EXPECT_TRUE(BytesOf(Scratch(name)).startsWith(head)) << name;
    }
    EXPECT_FALSE(SavePlotImage(image, Scratch("missing/a.jpg")));
    EXPECT_EQ(User().Messages.size(), 1);
}

TEST(PlotImage, AsksOnlyWhenTheFileExists)
{
    Pattern scan = FlatScan();
    scan.Folder = Scratch() + u'/';
    InstallPattern(scan);
    Prefs.ImageKind = ImageFormat::Jpeg;
    EXPECT_EQ(AskImageFile(ImageChoice::WithBitmaps), Scratch("flat.jpg"));
    WriteScratch("flat.wmf", "x");
    EXPECT_FALSE(AskImageFile(ImageChoice::VectorOnly));
    // The first call met no flat.jpg and asked nothing, so request 0 belongs to the second call,
    // which has no scripted answer.
    EXPECT_EQ(User().FileRequests.at(0).Filters.size(), 2);
}

TEST(TreeTexts, DrivesAndTrees)
{
    EXPECT_EQ(DriveText(DriveKind::CdRom, "/media/cd", {}), "[/media/cd] CD-ROM Drive");
    EXPECT_EQ(DriveText(DriveKind::Remote, "//server/share/", "x"), "server [share]");

    QStandardItemModel tree;
    tree.appendRow(new QStandardItem("top"));
    tree.appendRow(new QStandardItem("ignored"));
    tree.item(0)->appendRows({new QStandardItem("a"), new QStandardItem("b")});
    tree.item(0)->child(0)->appendRow(new QStandardItem("a1"));
    // Only the first top row is written with its descendants, and grandchildren are indented by
    // two more blanks.
    EXPECT_EQ(TreeText("Title", tree), "Title\r\ntop\r\n- a\r\n  - a1\r\n- b\r\n");
}

} // namespace
} // namespace kelo
