/*
 * Loads made-up scans, peaks, fits and reference lines into the engine's shared state, draws the
 * panes onto a recording surface, and checks where the figures and texts landed. A test first
 * fills globals such as PlotState, PeakList and FitProfile, then draws, then picks figures out by
 * kind and pen colour, so the colour is what tells one layer from another. Positions follow from a
 * default view of 10 to 30 degrees and 0 to 1000 counts, which gives 1000 twips a degree and 6
 * twips a count. The last two tests draw nothing: they check the scan agreement on the status line
 * and the editing of counts with the mouse.
 */
#include "engine/core/commands/wholefit.h"
#include "engine/graphics/handedit.h"
#include "engine/graphics/layers/fittedprofiles.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/graphics/layers/peakmarkers.h"
#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/graphics/layers/scanpair.h"
#include "engine/graphics/panes.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/stress.h"
#include "engine/model/swappedout.h"
#include "engine/services/work/loadedscans.h"
#include "engine/wholefit/fitlayers.h"
#include "plotfixture.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"

namespace kelo {
namespace {

// Gives the y at which the test pane shows a count in the default linear view. Zero counts stand
// at 6015 and 1000 at 15, so 6000 twips carry 1000 counts with 15 left over at either end. A
// smaller y is higher up, so the top of a figure's bounds is its largest count. It no longer holds
// once a test changes the view, the pane height or the scale.
double RowOf(double counts)
{
    return 6015 - 6 * counts;
}

// Holds one recording surface for each test. Scans, peaks and options are not members but shared
// engine state, so a test sets them directly and they stay in force for every later Draw of that
// test.
class ZoomPane : public testing::Test {
protected:
    // Clears the surface first, so the figures found afterwards are those of the last Draw alone.
    // Tests that call a drawing function directly add to what is already recorded unless they
    // clear it themselves.
    void Draw(const QRectF& box = TestPane)
    {
        surface.Clear();
        DrawZoomPane(surface, box);
    }

    // Finds the single polyline of a colour. Another count fails the test without ending it; with
    // none, an empty figure is returned so that front() is not called on an empty list.
    DrawnFigure OnlyCurve(const QColor& color) const
    {
        const auto curves = surface.Figures(Figure::Polyline, color);
        EXPECT_EQ(curves.size(), 1U);
        return curves.empty() ? DrawnFigure{} : curves.front();
    }

    RecordingSurface surface{TestPane.size()};
};

} // namespace

// The first scan loaded becomes the pattern and the next one an overlay. The overlay's 400 counts
// become 0.5 * 400 + 300 = 500. Its left end, at 10 degrees, moves by its own shift of 2 and the
// common zero shift of 0.5 to 12.5 degrees, which is x = 2500.
TEST_F(ZoomPane, AnOverlaidScanStandsAtFactorTimesCountsPlusOffset)
{
    LoadFlatScan(100);
    Pattern& second = LoadFlatScan(400);
    second.ScanScale = 0.5;
    second.CountOffset = 300;
    second.ScanShift = 2;
    PlotState.ZeroShift = 0.5;
    Draw();

    EXPECT_NEAR(OnlyCurve(ScreenColor(PlotColor::Pattern)).Bounds.top(), RowOf(100), 1e-6);
    const QRectF overlaid = OnlyCurve(ToQColor(second.LineColor)).Bounds;
    EXPECT_NEAR(overlaid.top(), RowOf(500), 1e-6);
    EXPECT_NEAR(overlaid.left(), 2500, 1e-3);
}

TEST_F(ZoomPane, TheOneScanShownTakesThePlaceOfTheFirstOverlay)
{
    // Scans 1 to 4 get offsets of 0, 200, 400 and 600. Shown alone, scan 4 is still expected at
    // 300 counts: it takes the 200 of the first overlay instead of its own 600.
    for (int scan = 1; scan <= 4; ++scan)
        LoadFlatScan(100).CountOffset = (scan - 1) * 200;
    PlotState.SingleScanView = true;
    PlotState.ActiveScan = 4;
    // A peak's Tag is its scan number less one, with 0 for the pattern. Tag 3 therefore belongs to
    // scan 4, which is shown, and Tag 1 to scan 2, which is not.
    PeakList.Add({.TwoTheta = 20, .Height = 100, .Tag = 3});
    PeakList.Add({.TwoTheta = 25, .Height = 100, .Tag = 1});
    PeakHeader.LabelItems = PeakLabel::LineMarker | PeakLabel::Number;
    Draw();
    EXPECT_EQ(surface.Figures(Figure::Polyline).size(), 2U);
    EXPECT_NEAR(OnlyCurve(ToQColor(PatternRecs(4).LineColor)).Bounds.top(), RowOf(300), 1e-6);
    const auto markers = surface.Figures(Figure::Line, ScreenColor(PlotColor::PeakMarkers));
    ASSERT_EQ(markers.size(), 1U) << "none for the peak of a scan that is not drawn";
    EXPECT_NEAR(markers[0].Bounds.top(), RowOf(300), 1e-6) << "its peak on it";
    EXPECT_EQ(surface.Texts(), QStringList("1"));
    // The positions for the mouse must follow the same rule as the drawing: the moved scan's peak
    // is found at its new height, and the peak of the undrawn scan is marked as not drawn.
    StorePickPositions(ZoomPaneMap(TestPane));
    EXPECT_EQ(PeakList[1].MarkerY, RowOf(300)) << "where the mouse finds it";
    EXPECT_EQ(PeakList[2].MarkerX, MarkerNotDrawn);

    // Nor with all overlaid scans hidden; the current pattern's peaks stay.
    PlotState.SingleScanView = false;
    PlotState.ScansHidden = true;
    // Without a Tag this peak is the pattern's own. It is third in the list, so its label is 3
    // even though the two before it are not drawn.
    PeakList.Add({.TwoTheta = 15, .Height = 100});
    Draw();
    EXPECT_EQ(surface.Figures(Figure::Line, ScreenColor(PlotColor::PeakMarkers)).size(), 1U);
    EXPECT_EQ(surface.Texts(), QStringList("3"));
}

// SingleScanView and ActiveScan concern the zoom pane alone. The overview still draws the third
// scan, and the marker of the Tag 2 peak must start at the height of that scan's curve. The height
// is compared with the drawn curve because RowOf does not fit this smaller box.
TEST_F(ZoomPane, TheOverviewMarksThePeaksOfEachScanOnItsCurve)
{
    for (int scan = 1; scan <= 3; ++scan)
        LoadFlatScan(100).CountOffset = (scan - 1) * 200;
    MaxCounts = 1000;
    Prefs.PeaksInFullPane = true;
    PlotState.SingleScanView = true; // of the zoom pane
    PlotState.ActiveScan = 3;
    PeakList.Add({.TwoTheta = 20, .Height = 100, .Tag = 2});
    const QRectF box(0, 0, 20000, 3000);
    DrawFullPane(surface, box);

    const auto curves = surface.Figures(Figure::Polyline, ToQColor(PatternRecs(3).LineColor));
    ASSERT_EQ(curves.size(), 1U) << "the overview shows every scan";
    const auto markers = surface.Figures(Figure::Line, ScreenColor(PlotColor::PeakMarkers));
    ASSERT_EQ(markers.size(), 1U);
    EXPECT_NEAR(markers[0].Bounds.top(), curves[0].Bounds.top(), 1e-6);
}

// A scan with far more points than the pane has pixels may cost about two curve points a pixel,
// with 4 to spare. Thinning must keep the extremes of each pixel: the one point of 900 counts
// among the 100s still has to set the top of the curve.
TEST_F(ZoomPane, CostFollowsThePixelsAndNoSpikeIsLost)
{
    LoadFlatScan(100, MaxScanPoints).Counts[20001] = 900;
    Draw();
    const DrawnFigure curve = OnlyCurve(ScreenColor(PlotColor::Pattern));
    EXPECT_LE(curve.Points.size(), 2 * ToPixels(TestPane.width()) + 4);
    EXPECT_NEAR(curve.Bounds.top(), RowOf(900), 1e-6);
}

// With 21 points over 20 degrees the step is one degree, so the peak is at 20 degrees and its
// flank starts at 19, or x = 9000. So steep a flank leaves the pane almost at once, hence a
// crossing within 0.01 of 9000. Merely lowering the top point to just above the pane would bend
// the flank and move the crossing towards 10000. The curve must still end near the pane, less than
// 100 twips above it.
TEST_F(ZoomPane, APeakFarAboveTheViewKeepsTheSlopeOfItsFlanks)
{
    LoadFlatScan(0, 21).Counts[10] = 2'000'000'000;
    Draw();
    const DrawnFigure curve = OnlyCurve(ScreenColor(PlotColor::Pattern));
    EXPECT_GT(curve.Bounds.top(), -100);
    const auto leaves = std::ranges::find_if(curve.Points, [](QPointF point) { return point.y() < 0; });
    EXPECT_NEAR(leaves->x(), 9000, 0.01);
}

TEST_F(ZoomPane, FillsAndPointMarksAreForFewPoints)
{
    LoadFlatScan(100, 800).CurveFillStyle = FillStyle::Solid;
    Draw();
    EXPECT_EQ(surface.Figures(Figure::Polygon).size(), 1U);

    // Point marks are polygons like the fill, so they are counted by the colour of the data
    // points. In this mode they replace the curve.
    PlotState.DotsMode = DotsKind::Only;
    Draw();
    EXPECT_NEAR(surface.Figures(Figure::Polygon, ScreenColor(PlotColor::DataPoints)).size(), 800, 1);
    EXPECT_TRUE(surface.Figures(Figure::Polyline).empty());

    // Emptying the current scan makes the next load the pattern again instead of an overlay. With
    // 6000 points the fill is dropped although its style asks for it, and only the curve is left.
    CurrentScan = {};
    LoadFlatScan(100, 6000).CurveFillStyle = FillStyle::Solid;
    Draw();
    EXPECT_TRUE(surface.Figures(Figure::Polygon).empty());
    EXPECT_EQ(surface.Figures(Figure::Polyline).size(), 1U);
}

// The undo copy of 70 counts is drawn 500 twips above its true row, as ComparisonShift is in twips
// and not in counts. The difference has its zero line a tenth of the pane height down, at 603, and
// 100 - 70 = 30 counts lift it by 180 twips to 423.
TEST_F(ZoomPane, ComparesThePatternWithItsUndoCopy)
{
    LoadFlatScan(100);
    UndoCounts.assign(1001, 70);
    UndoState = UndoStage::Pending;
    PlotState.DifferenceView = true;
    PlotState.ComparisonShift = 500;
    Draw();
    EXPECT_NEAR(OnlyCurve(ScreenColor(PlotColor::Derived)).Bounds.top(), RowOf(70) - 500, 1e-6);
    EXPECT_NEAR(OnlyCurve(ScreenColor(PlotColor::Difference)).Bounds.top(), 603 - 6 * 30, 1e-3);
}

// A view from 20 to 20 degrees or from 50 to 50 counts leaves no scale to divide by. Every layer,
// here the curve, the reference lines, a painted area of no width and the grid, must then draw
// nothing and report nothing.
TEST_F(ZoomPane, AViewWithoutWidthOrHeightIsEmpty)
{
    LoadFlatScan(100);
    LoadQuartz();
    PaintList.Add({.LeftAngle = 20, .RightAngle = 20});
    PlotState.GridMode = GridKind::Both;
    for (const ViewRange view : {ViewRange{20, 20, 0, 1000}, ViewRange{10, 30, 50, 50}}) {
        PlotState.View() = view;
        Draw();
        EXPECT_EQ(surface.Figures().size(), 1U); // the ground
    }
    EXPECT_TRUE(User().Messages.isEmpty());
}

// The window is painted again and again, so a report with every failed paint would flood the user
// with messages. The second paint must still return false, but the number of messages may not
// grow.
TEST_F(ZoomPane, AFaultIsReportedOnceAndNotWithEveryRepaint)
{
    LoadFlatScan(100);
    Plot plot{surface, ZoomPaneMap(TestPane)};
    InstrumentProfiles.clear();
    Refl.Add();
    CalibSet.ReflKind = ReflContent::WidthCurve;
    CalibSet.MatchCount = -1;
    EXPECT_FALSE(PaintZoomWindow(plot));
    const auto reports = User().Messages.size();
    EXPECT_GT(reports, 0);
    EXPECT_FALSE(PaintZoomWindow(plot));
    EXPECT_EQ(User().Messages.size(), reports);
}

TEST_F(ZoomPane, AReferenceLineStandsAtItsBraggAngleOnAnyWidthOfPane)
{
    LoadFlatScan(500);
    LoadQuartz();
    Draw({0, 0, 60000, 6030}); // beyond 16 bits
    const auto sticks = surface.Figures(Figure::Line, QColor(1, 2, 3));
    ASSERT_EQ(sticks.size(), 2U);
    // This pane has 60000 twips for 20 degrees, or 3000 a degree. The quartz line at d = 3.3437
    // belongs at 26.637 degrees for the wavelength 1.54056, and the tolerance of 0.0006 degrees is
    // under 2 twips.
    EXPECT_NEAR(10 + sticks[1].Bounds.left() / 3000, 26.637, 0.0006);
    // The strongest line reaches the pattern's 500 counts and the other one 80, which is 16
    // percent of it.
    EXPECT_NEAR(sticks[1].Bounds.top(), RowOf(500), 1e-6);
    EXPECT_NEAR(sticks[0].Bounds.top(), RowOf(80), 1e-6);

    // With no label bits set, the sticks shrink to a fixed 2 percent of the pane height, whatever
    // their intensity.
    RefOverlay[1].LabelBits = 0;
    Draw();
    EXPECT_NEAR(surface.Figures(Figure::Line, QColor(1, 2, 3))[1].Bounds.height(), 0.02 * 6030, 1e-6);
}

TEST_F(ZoomPane, AnOverlayMayHaveMoreThanAThousandLines)
{
    LoadFlatScan(500);
    OverlayRec& overlay = RefOverlay.Add();
    // The d values run from 8 down to about 3.2, roughly 11 to 28 degrees, so all 3000 lines lie
    // within the view and none may be missing from the sticks.
    for (int i = 0; i < 3000; ++i)
        overlay.Lines.push_back({.D = 8 - 0.0016F * float(i), .Intensity = 50});
    EXPECT_EQ(CalcOverlaySticks(ZoomPaneMap(TestPane), overlay).size(), 3000U);
}

// The items appear in a fixed order with their own punctuation, and LineMarker adds no text.
TEST_F(ZoomPane, StickLabelsHaveTheItemsChosen)
{
    using namespace StickLabel;
    LoadFlatScan(500);
    const std::pair<int, QStringList> cases[] = {
        {PhaseID | DSpacing | HKL, {"Quartz, d=3.3437(101)"}},
        {FileID | Sequence | Intensity, {"[46-1045] (1) 100.0%"}},
        {Sequence, {"1"}},
        {LineMarker, {}},
    };
    OverlayRec& overlay = LoadQuartz();
    // The weaker quartz line has 16 percent, below this cut of 20, so each case has the label of
    // the strongest line only.
    RefDbOptions.StickLabelCut = 20;
    for (const auto& [bits, labels] : cases) {
        overlay.LabelBits = bits;
        Draw();
        EXPECT_EQ(surface.Texts(), labels);
    }
}

// The peaks are a tenth of a degree, or 100 twips, apart, much closer than their labels are wide,
// and their heights are scattered from 100 to 1099 counts. Some labels may be left out, but more
// than 40 must find a place, both level and turned.
TEST_F(ZoomPane, CrowdedLabelsNeitherTouchNorLeaveThePane)
{
    LoadFlatScan(100);
    for (int i = 0; i < 200; ++i)
        PeakList.Add({.TwoTheta = 10.01F + 0.1F * float(i), .Height = 100 + i * 37 % 1000});
    for (const int turned : {0, int(PeakLabel::VerticalFont)}) {
        PeakHeader.LabelItems = PeakLabel::TwoTheta | turned;
        Draw();
        EXPECT_GT(surface.Texts().size(), 40);
        ExpectTextsApartAndInside(surface);
        // Stacked labels keep a little room between them, so that they read as separate ones.
        const auto texts = surface.Figures(Figure::Text);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QRectF box = texts[i].Bounds;
            const double across = 0.15 * std::min(box.width(), box.height());
            // The box grows by 45 twips along the line of the text and by 15 percent of the letter
            // height across it. Turned text runs up the pane, so there the two directions change
            // places.
            const QRectF kept =
                turned ? box.adjusted(-across, -45, across, 45) : box.adjusted(-45, -across, 45, across);
            // Each label is compared only with those before it, which covers every pair once.
            for (std::size_t k = 0; k < i; ++k)
                EXPECT_FALSE(kept.intersects(texts[k].Bounds)) << texts[i].Text << " and " << texts[k].Text;
        }
    }
}

// Height includes the background, so the intensity is 400 - 100 = 300, and the second argument is
// what counts as 100 percent: 300 of 600 gives 50.0%. The d of 2.9761 follows from 30 degrees at
// 1.54056.
TEST_F(ZoomPane, PeakLabelsHaveTheItemsChosen)
{
    using namespace PeakLabel;
    LoadFlatScan(100);
    PeakList.Add({.TwoTheta = 30, .FWHM = 0.125, .Height = 400, .Background = 100, .H = 1, .K = 1, .L = 3});
    const std::pair<int, QString> cases[] = {
        {DSpacing | Number, "1:d=2.9761"},
        {Intensity | RawCounts | Hkl, "300(50.0%)(113)"},
        {TwoTheta | Fwhm | PeakToNoise, "2T=30.000/B=0.125/S=7.5"},
        {Asterisk, "*"},
        {LineMarker, ""},
    };
    for (const auto& [items, label] : cases) {
        PeakHeader.LabelItems = items;
        EXPECT_EQ(PeakLabelText(1, 600), label);
    }
}

TEST_F(ZoomPane, APeakOfAnOverlaidScanIsLabelledWhereItsMarkerStandsAtThatScansWavelength)
{
    using namespace PeakLabel;
    // The anode chosen in PlotState decides for the pattern, not the one stored with its scan. An
    // overlaid scan goes by its own anode.
    LoadFlatScan(100).Anode = 3; // read as Co, and Cu chosen since
    Pattern& overlaid = LoadFlatScan(100);
    overlaid.Anode = 1; // Mo
    overlaid.ScanShift = 0.5;
    PlotState.ZeroShift = 0.25;
    PlotState.AnodeIndex = 0;
    Prefs.WaveLine = AnodeLine::KAlpha1;
    // Both shifts move this peak, 20 + 0.5 + 0.25 = 20.75, while the pattern's peak takes the zero
    // shift alone, 25 + 0.25 = 25.25. Marker, angle label and d value must agree on this, or a
    // label would name another angle than the one its marker stands at.
    PeakList.Add({.TwoTheta = 20, .Height = 400, .Tag = 1});
    PeakList.Add({.TwoTheta = 25, .Height = 400});
    PeakHeader.LabelItems = TwoTheta | DSpacing;
    Draw();

    // 20.75 degrees at 0.70930 A, and 25.25 at 1.54056 A; the Cu wavelength stays in use.
    EXPECT_EQ(PeakLabelText(1, 400), "d=1.9693/2T=20.750");
    EXPECT_EQ(PeakLabelText(2, 400), "d=3.5242/2T=25.250");
    EXPECT_FLOAT_EQ(Lambda(), 1.54056F);
    const auto markers = surface.Figures(Figure::Line, ScreenColor(PlotColor::PeakMarkers));
    ASSERT_EQ(markers.size(), 2U);
    EXPECT_NEAR(markers[0].Bounds.left(), 10750, 1);
}

// The mouse can look for peaks and background points before the zoom pane has been painted, so
// their positions come from the map alone.
TEST_F(ZoomPane, PickPositionsNeedNoDrawing)
{
    LoadFlatScan(100);
    LoadFlatScan(100).ScanShift = 1;
    PeakList = {
        {.TwoTheta = 15, .Height = 500}, {.TwoTheta = 15, .Height = 500, .Tag = 1}, {.TwoTheta = 30, .Height = 9}};
    BackgroundPoints = {{.TwoTheta = 10, .Counts = 50}, {.TwoTheta = 20, .Counts = -1}, {.TwoTheta = 30, .Counts = 50}};
    PeakHeader.MarkerScale = 0; // counts as 1
    StorePickPositions(ZoomPaneMap(TestPane));
    // Drawing the small overview afterwards must not overwrite the stored positions, which belong
    // to the zoom pane.
    DrawFullPane(surface, {0, 0, 500, 500});

    EXPECT_EQ(QPoint(PeakList[1].MarkerX, PeakList[1].MarkerY), QPoint(5000, 3015));
    EXPECT_EQ(PeakList[2].MarkerX, 6000);
    EXPECT_EQ(PeakList[3].MarkerX, MarkerNotDrawn);
    // Points at the very edges are held 30 twips inside the pane, so 10 degrees gives 30 instead
    // of 0 and 30 degrees gives 19970 instead of 20000. The point with counts of -1 has no
    // position.
    EXPECT_EQ(BackgroundPoints[1].MarkerX, 30);
    EXPECT_EQ(BackgroundPoints[2].MarkerX, MarkerNotDrawn);
    EXPECT_EQ(BackgroundPoints[3].MarkerX, 19970);
}

// Draws once to learn where the label goes when nothing is in its way, then lays a box over that
// very place and expects the label to move. The same is repeated with an area passed in as
// covered.
TEST_F(ZoomPane, LabelsKeepClearOfBoxesOverThePlot)
{
    LoadFlatScan(900);
    LoadQuartz().LabelBits |= StickLabel::HKL;
    Draw();
    ASSERT_TRUE(surface.FindText("(101)"));
    const QRectF free = surface.FindText("(101)")->Bounds;

    // The box, which is some 2400 twips square, covers the lower half of the label. Its place is kept in the units of
    // the pane's own size.
    const QPointF corner = free.center() - QPointF(500, 0);
    PaintList.Add({.LeftAngle = 26,
                   .RightAngle = 27,
                   .InfoBoxX = int(corner.x() * ZoomBoxSize.width() / TestPane.width()),
                   .InfoBoxY = int(corner.y() * ZoomBoxSize.height() / TestPane.height())});
    Draw();
    const auto rects = surface.Figures(Figure::Rect);
    // The pane's own ground is a rectangle too, so the info box is the first one whose bounds
    // differ from the pane.
    const auto box = std::ranges::find_if(rects, [](const DrawnFigure& rect) { return rect.Bounds != TestPane; });
    ASSERT_NE(box, rects.end());
    // Without this check the test could pass with a box that never covered the label's old place.
    ASSERT_TRUE(box->Bounds.intersects(free));
    ASSERT_TRUE(surface.FindText("(101)"));
    EXPECT_FALSE(surface.FindText("(101)")->Bounds.intersects(box->Bounds));

    // Likewise a legend that the window lays over the plot.
    PaintList = {};
    const QRectF legend = free.adjusted(-300, free.height() / 2, 300, free.height());
    surface.Clear();
    DrawZoomPane(surface, TestPane, {.Covered = {legend}});
    ASSERT_TRUE(surface.FindText("(101)"));
    EXPECT_FALSE(surface.FindText("(101)")->Bounds.intersects(legend));
}

TEST_F(ZoomPane, APaintedAreaHasItsBoxWithTheRowsChosen)
{
    LoadFlatScan(300);
    // InfoBoxX lies far beyond the pane, so the box has to be brought back inside for its texts to
    // pass the check below. The baseline rises from 100 counts at 14 degrees to 200 at 16, which
    // puts the lowest corner of the area at 100.
    PaintList.Add({.LeftAngle = 14,
                   .RightAngle = 16,
                   .LeftCounts = 100,
                   .RightCounts = 200,
                   .PaintArea = 15150,
                   .InfoBoxX = 99999});
    PeakHeader.OptionBits = PeakOption::EstimateSize;
    Prefs.HideCentroidRows = Prefs.HideCountRows = true;
    Draw();

    const QRectF area = surface.Figures(Figure::Polygon).at(0).Bounds;
    EXPECT_NEAR(area.left(), 4000, 0.01);
    EXPECT_NEAR(area.right(), 6000, 0.01);
    EXPECT_NEAR(area.bottom(), RowOf(100), 1e-6);
    EXPECT_EQ(surface.Texts().join(' '), "Left Angle: 14.000 Right Angle: 16.000 Area(Counts): 15150 Peak Height: 0");
    ExpectTextsApartAndInside(surface);

    // Rows 60 twips apart, 90 above the first and 60 below the last.
    const auto texts = surface.Figures(Figure::Text);
    // Each row is two texts, a caption and its value, so index 2 is the caption of the second row.
    const double row = texts[2].Points[0].y() - texts[0].Points[0].y();
    EXPECT_NEAR(row, texts[0].Bounds.height() + 60, 0.01);
    const auto rects = surface.Figures(Figure::Rect);
    const auto framed = std::ranges::find_if(rects, [](const DrawnFigure& rect) { return rect.Bounds != TestPane; });
    ASSERT_NE(framed, rects.end());
    const QRectF box = framed->Bounds;
    EXPECT_NEAR(box.height(), 4 * row + 150, 0.01);
    EXPECT_NEAR(texts[0].Points[0].y() - box.top(), 90, 0.01);
}

// The curve of the fit covers only 18 to 22 degrees, x 8000 to 12000, although the pattern goes
// on. TopCounts includes the background, so the sum peaks at 150 and not at 250. Pattern less fit
// is 100 - 150 = -50 at the peak, which takes the difference 300 twips below its zero line at 603.
TEST_F(ZoomPane, AFitIsDrawnOverItsOwnRange)
{
    LoadFlatScan(100);
    // A K-alpha-2 partner would add to the profile and raise its top above TopCounts.
    Ka2Present = false;
    FitSetup.RangeFrom = 18;
    FitSetup.RangeTo = 22;
    FitSetup.BackTerms = 1;
    FitSetup.BackCoef = {100};
    FitProfile.Add(
        {.ShapeKind = ProfileShape::PseudoVoigt, .TwoTheta = 20, .TopCounts = 150, .BackCounts = 100, .Fwhm = 0.2F});
    Draw();

    const QRectF sum = OnlyCurve(ScreenColor(PlotColor::Derived)).Bounds;
    EXPECT_NEAR(sum.left(), 8000, 0.01);
    EXPECT_NEAR(sum.right(), 12000, 0.01);
    EXPECT_NEAR(sum.top(), RowOf(150), 0.01);
    EXPECT_NEAR(sum.bottom(), RowOf(100), 0.01);
    EXPECT_NEAR(OnlyCurve(ScreenColor(PlotColor::Difference)).Bounds.bottom(), 603 + 6 * 50, 0.01);
}

// Each fitted range remembers its own background: group 1 has no terms and rests on the background
// curve of 80 counts, group 2 has one term and rests on its level of 120. The feet of the profiles
// show which one was used. The settings for the next range, with a level of 100, must affect
// neither.
TEST_F(ZoomPane, EachRangeOfAFitIsDrawnOverTheBackgroundItWasFittedOn)
{
    LoadFlatScan(100);
    Ka2Present = false;
    BackgroundCurve.assign(1001, 80);
    FitSetup.PeakOption = true;
    constexpr QColor Fixed(1, 2, 3);
    constexpr QColor Polynomial(4, 5, 6);
    const FitProfileRec shape{.ShapeKind = ProfileShape::PseudoVoigt, .TopCounts = 150, .Fwhm = 0.2F};
    FitProfileRec onCurve = shape;
    onCurve.TwoTheta = 14;
    onCurve.GroupNo = 1;
    onCurve.ProfileColor = MakeRgb(1, 2, 3);
    FitProfileRec onPolynomial = shape;
    onPolynomial.TwoTheta = 24;
    onPolynomial.GroupNo = 2;
    onPolynomial.ProfileColor = MakeRgb(4, 5, 6);
    FitProfile = {onCurve, onPolynomial};
    FitSetup.FitGroups[1] = {0, 12, 16, {}};    // over the pattern's background curve
    FitSetup.FitGroups[2] = {1, 22, 26, {120}}; // over a level of its own
    // Whichever way the next range is to be fitted.
    for (const int terms : {0, 1}) {
        FitSetup.BackTerms = terms;
        FitSetup.BackCoef = {100};
        FitSetup.RangeFrom = 18;
        FitSetup.RangeTo = 20;
        Draw();
        EXPECT_NEAR(OnlyCurve(Fixed).Bounds.bottom(), RowOf(80), 0.01) << terms;
        EXPECT_NEAR(OnlyCurve(Polynomial).Bounds.bottom(), RowOf(120), 0.01) << terms;
    }
}

// An offset on the pattern itself must lift everything that belongs to it. With 50 counts added,
// the curve goes from 100 to 150 and the background, its points and the foot of the painted area
// from 80 to 130.
TEST_F(ZoomPane, ALiftedPatternKeepsItsBackgroundPaintedAreasPeakMarkersAndStarsOnIt)
{
    LoadFlatScan(100).CountOffset = 50;
    BackgroundCurve.assign(1001, 80);
    BackgroundPoints = {{.TwoTheta = 10, .Counts = 80}, {.TwoTheta = 15, .Counts = 80}, {.TwoTheta = 30, .Counts = 80}};
    PaintList.Add({.LeftAngle = 14, .RightAngle = 16, .LeftCounts = 80, .RightCounts = 80, .PaintArea = 1000});
    PeakList.Add({.TwoTheta = 20, .Height = 100});
    PeakHeader.LabelItems = PeakLabel::LineMarker;
    Draw();

    EXPECT_NEAR(OnlyCurve(ScreenColor(PlotColor::Pattern)).Bounds.top(), RowOf(150), 1e-6);
    const QRectF background = OnlyCurve(ScreenColor(PlotColor::BackgroundCurve)).Bounds;
    EXPECT_NEAR(background.top(), RowOf(130), 1e-6);
    EXPECT_NEAR(background.bottom(), RowOf(130), 1e-6);
    const auto dots = surface.Figures(Figure::Ellipse);
    ASSERT_EQ(dots.size(), 3U);
    EXPECT_NEAR(dots[1].Bounds.center().y(), RowOf(130), 1e-6);
    const QRectF area = surface.Figures(Figure::Polygon).at(0).Bounds;
    EXPECT_NEAR(area.top(), RowOf(150), 1e-6);
    EXPECT_NEAR(area.bottom(), RowOf(130), 1e-6);
    const auto markers = surface.Figures(Figure::Line, ScreenColor(PlotColor::PeakMarkers));
    ASSERT_EQ(markers.size(), 1U);
    EXPECT_NEAR(markers[0].Bounds.top(), RowOf(150), 1e-6);

    // A star of a report graph stands on the peak of its profile.
    FitProfile.Add({.TwoTheta = 25, .TopCounts = 100, .BackCounts = 50});
    surface.Clear();
    DrawProfileStars({.Target = surface, .Map = ZoomPaneMap(TestPane)}, {});
    const auto stars = surface.Figures(Figure::Text);
    ASSERT_EQ(stars.size(), 1U);
    EXPECT_NEAR(stars[0].Points[0].y(), RowOf(150), 1e-6);

    // The mouse finds them where they are drawn.
    StorePickPositions(ZoomPaneMap(TestPane));
    EXPECT_EQ(PeakList[1].MarkerY, RowOf(150));
    EXPECT_EQ(BackgroundPoints[2].MarkerY, RowOf(130));
}

TEST_F(ZoomPane, TheWholeFitShowsEachLayerByItsOptionWhileItsWindowIsOpen)
{
    LoadFlatScan(100);
    constexpr QColor PhasePen(7, 8, 9);
    WPFPhase& phase = CurrentWPFModel.Phases.emplace_back(NewWPFPhase());
    phase.Rec.Pen = int(MakeRgb(7, 8, 9));
    ShownFit& fit = ShownWholeFit;
    // Each tick is an angle followed by the counts of its lower and upper end: the first stands at
    // 14 degrees from 100 up to 600. Points has to equal the pattern's 1001, since the fit is
    // shown only over the pattern it was made for.
    fit = {.Ticks = {{0, {{14, 100, 600}, {20, 120, 400}, {40, 100, 900}}}},
           .Start = 10,
           .Step = 0.02F,
           .Points = 1001,
           .Phases = 1};
    fit.Global.BackOrder = 0;
    SetParam(fit.Global.BackCoef[0], 50);
    fit.Global.AmorphShape[2] = AmorphKind::PseudoVoigt;
    // Fills the third amorphous hump only, centred at 25 degrees, or x = 15000, and 150 counts
    // high. On the constant background of 50 its top comes to 200.
    for (const auto& [kind, value] : {std::pair{0, 25.0F}, {1, 150.0F}, {2, 1.0F}, {3, 0.5F}})
        SetParam(fit.Global.AmorphParam[2 * AmorphParamsEach + kind], value);

    int flags = 0; // the fitting window is closed
    // The handler holds flags by reference, so a later assignment reaches the next Draw without
    // registering it again. A result of 0 stands for a closed window, in which case nothing of the
    // fit is drawn.
    const ScopedHandler open(Command::WPFDisplayFlags, [&flags] { return flags; });
    Draw();
    EXPECT_TRUE(surface.Figures(Figure::Line, PhasePen).empty());

    flags = WPFDisplay::Default;
    Draw();
    const auto ticks = surface.Figures(Figure::Line, PhasePen);
    ASSERT_EQ(ticks.size(), 2U) << "the third lies beyond the view";
    EXPECT_NEAR(ticks[0].Bounds.left(), 4000, 1e-6);
    EXPECT_NEAR(ticks[0].Bounds.top(), RowOf(600), 1e-6);
    EXPECT_NEAR(ticks[0].Bounds.bottom(), RowOf(100), 1e-6);
    EXPECT_NEAR(ticks[1].Bounds.bottom(), RowOf(120), 1e-6);
    EXPECT_TRUE(surface.Figures(Figure::Polyline, ScreenColor(PlotColor::BackgroundCurve)).empty());
    EXPECT_TRUE(surface.Figures(Figure::Polyline, ScreenColor(PlotColor::PeakMarkers)).empty());

    flags = WPFDisplay::BackgroundCurve | WPFDisplay::AmorphousProfiles;
    Draw();
    EXPECT_TRUE(surface.Figures(Figure::Line, PhasePen).empty());
    const QRectF background = OnlyCurve(ScreenColor(PlotColor::BackgroundCurve)).Bounds;
    EXPECT_NEAR(background.left(), 0, 1e-6);
    EXPECT_NEAR(background.right(), 20000, 1e-6);
    EXPECT_NEAR(background.top(), RowOf(50), 1e-6);
    EXPECT_NEAR(background.bottom(), RowOf(50), 1e-6);
    const QRectF hump = OnlyCurve(ScreenColor(PlotColor::PeakMarkers)).Bounds;
    EXPECT_NEAR(hump.top(), RowOf(200), 1e-6) << "on the background";
    EXPECT_NEAR(hump.bottom(), RowOf(50), 1e-6) << "down to where it rounds to nothing";
    EXPECT_LT(hump.left(), 15000 - 2000);
    EXPECT_GT(hump.right(), 15000 + 2000);

    // Nothing of a fit for another pattern, nor the marks of a phase left out or of a model whose phases changed.
    flags = WPFDisplay::Default | WPFDisplay::BackgroundCurve;
    // The fit was stored with one phase and the model now has two, so its ticks can no longer be
    // matched to phases and are not drawn.
    CurrentWPFModel.Phases.push_back(NewWPFPhase());
    Draw();
    EXPECT_TRUE(surface.Figures(Figure::Line, PhasePen).empty());
    CurrentWPFModel.Phases.pop_back();
    // The phase is reached by index here, as adding a phase above may have moved the elements and
    // left the earlier reference dangling.
    CurrentWPFModel.Phases[0].Rec.Use = PhaseUse::Excluded;
    Draw();
    EXPECT_TRUE(surface.Figures(Figure::Line, PhasePen).empty());
    // One point fewer than the pattern marks the fit as that of another pattern, and its
    // background disappears too.
    fit.Points = 1000;
    Draw();
    EXPECT_TRUE(surface.Figures(Figure::Polyline, ScreenColor(PlotColor::BackgroundCurve)).empty());
}

TEST_F(ZoomPane, TheMarkersOfAFitTakeTheLabelsAndTheRowThatItsOptionsAsk)
{
    LoadFlatScan(100);
    constexpr QColor PhasePen(7, 8, 9);
    WPFPhase& phase = CurrentWPFModel.Phases.emplace_back(NewWPFPhase());
    phase.Rec.Pen = int(MakeRgb(7, 8, 9));
    phase.Model.Name = "Corundum ";
    ShownFit& fit = ShownWholeFit;
    // The last number of a tick is its intensity, labelled as a percentage of the strongest: 200
    // gives 100.0, 80 gives 40.0 and 50 gives 25.0. The first two ticks are only 50 twips apart,
    // so the weaker one loses its label. The blank at the end of the phase name must not show in
    // the labels.
    fit = {
        .Ticks = {{0,
                   {{14, 100, 600, {1, 0, 4}, 200}, {14.05, 100, 600, {1, 1, 0}, 50}, {20, 120, 400, {1, 1, 3}, 80}}}},
        .Start = 10,
        .Step = 0.02F,
        .Points = 1001,
        .Phases = 1};
    int flags = WPFDisplay::Default | WPFDisplay::PhaseLabels | WPFDisplay::IntensityLabels | WPFDisplay::HklLabels |
                WPFDisplay::NumberLabels;
    const ScopedHandler open(Command::WPFDisplayFlags, [&flags] { return flags; });
    Draw();
    EXPECT_TRUE(surface.FindText("(1)Corundum=100.0(104)")) << surface.Texts().join('|').toStdString();
    EXPECT_TRUE(surface.FindText("(1)Corundum=40.0(113)"));
    EXPECT_FALSE(surface.FindText("(1)Corundum=25.0(110)")) << "too near the label before it";
    EXPECT_EQ(surface.Figures(Figure::Line, PhasePen).size(), 3U) << "its marker is still drawn";

    // The weaker lines lose their labels below the cut; the items come one by one.
    RefDbOptions.StickLabelCut = 50;
    flags = WPFDisplay::Default | WPFDisplay::HklLabels;
    Draw();
    EXPECT_TRUE(surface.FindText("(104)"));
    EXPECT_FALSE(surface.FindText("(113)"));
    RefDbOptions.StickLabelCut = 0;

    // In a row along the bottom, every marker is as short as the short sticks.
    flags = WPFDisplay::Default | WPFDisplay::TickRow;
    Draw();
    const auto ticks = surface.Figures(Figure::Line, PhasePen);
    ASSERT_EQ(ticks.size(), 3U);
    for (const DrawnFigure& tick : ticks) {
        EXPECT_NEAR(tick.Bounds.bottom(), ticks[0].Bounds.bottom(), 1e-6);
        EXPECT_NEAR(tick.Bounds.top(), ticks[0].Bounds.top(), 1e-6);
    }
    EXPECT_LT(ticks[0].Bounds.height(), RowOf(100) - RowOf(600)) << "not up to the peak";
    EXPECT_FALSE(surface.FindText("(104)"));
}

// A scan gets its psi label only if it has fitted profiles. The pattern's are in FitProfile and an
// overlay's in its own ScanFits, so the third scan, which has none, stays without a label.
TEST_F(ZoomPane, ATiltSeriesIsLabelledWithPsi)
{
    LoadFlatScan(100);
    const FitProfileRec profile{.TwoTheta = 20, .TopCounts = 150, .Fwhm = 0.2F, .Exponent = 1.5};
    FitProfile.Add(profile);
    Pattern& tilted = LoadFlatScan(100);
    tilted.Psi = 30;
    tilted.CountOffset = 400;
    tilted.ScanFits.Profiles = {profile};
    LoadFlatScan(100).Psi = 45; // not fitted
    StressSet.StressFitted = StressSet.ZoomPsiLabels = true;
    Draw();
    EXPECT_EQ(surface.Texts(), (QStringList{"ψ=30.0", "ψ=0.0"}));
}

TEST_F(ZoomPane, EachTiltScansProfilesAreDrawnWithTheKAlpha2OfItsOwnCounts)
{
    // A doublet stands higher at its K-alpha-1 top than the single line of a stripped scan.
    LoadFlatScan(100);
    FitSetup.PeakOption = true;
    const FitProfileRec profile{
        .ShapeKind = ProfileShape::PseudoVoigt, .TwoTheta = 20, .TopCounts = 150, .BackCounts = 100, .Fwhm = 0.2F};
    FitProfile.Add(profile);
    Pattern& tilted = LoadFlatScan(100);
    FitProfileRec stored = profile;
    stored.ProfileColor = MakeRgb(7, 8, 9);
    tilted.ScanFits.Profiles = {stored};
    StressSet.StressFitted = true;
    ASSERT_TRUE(ReadScansHoldKa2());
    // Returns the top of the overlay's stored profile for one combination: whether the pattern
    // holds K-alpha-2, and whether the overlay's own swapped-out results say it was stripped.
    // Without such results the overlay counts as measured, with K-alpha-2. Only the second
    // argument may change the top.
    const auto topOfStored = [&](bool patternHoldsKa2, bool storedWasStripped) {
        Ka2Present = patternHoldsKa2;
        tilted.SwappedOut = storedWasStripped
                                ? std::make_shared<const SwappedOutResults>(SwappedOutResults{.Ka2Present = false})
                                : nullptr;
        Draw();
        return OnlyCurve(QColor(7, 8, 9)).Bounds.top();
    };
    const double single = topOfStored(false, true);
    EXPECT_NEAR(topOfStored(true, true), single, 0.01) << "a stripped pattern swapped out";
    // A smaller y is higher, so the doublet has to rise more than 6 twips, one count, above the
    // single line.
    EXPECT_LT(topOfStored(false, false), single - 6) << "a measured scan beside a stripped pattern";
    EXPECT_NEAR(topOfStored(true, false), topOfStored(false, false), 0.01);
}

// The band takes the top 5 percent of the pane, 301.5 twips, for a scale of 0.3 degrees. A
// deviation of 0.15 is half of that and has its circle in the middle, 0.31 is beyond the scale,
// and the unmatched reflection has none. All the same, three lines are drawn in the reflection
// colour.
TEST_F(ZoomPane, TheDeviationBandShowsMatchedReflectionsWithinItsRange)
{
    LoadFlatScan(100);
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.MatchCount = 3;
    Refl = {{.TwoThetaCalc = 12, .DeltaTwoTheta = 0.15F, .State = ReflState::Used},
            {.TwoThetaCalc = 14, .DeltaTwoTheta = 0.31F, .State = ReflState::Used},
            {.TwoThetaCalc = 16, .State = ReflState::Unmatched}};
    Draw();

    const auto circles = surface.Figures(Figure::Ellipse);
    ASSERT_EQ(circles.size(), 1U);
    EXPECT_NEAR(circles[0].Bounds.center().y(), 6030 * 0.05 / 2, 0.01);
    EXPECT_EQ(surface.Figures(Figure::Line, ScreenColor(PlotColor::Reflections)).size(), 3U);
    EXPECT_EQ(DeviationCaption(), "Vertical-Scale = 0.3(deg)");
    PlotState.DeviationZoom = 9;
    EXPECT_EQ(DeviationCaption(), "Vertical-Scale = 0.01(deg)");

    // The label of a line that reaches the top keeps out of the band.
    LoadQuartz().LabelBits |= StickLabel::HKL;
    // With the view ending at the pattern's own 100 counts, the strongest quartz line reaches the
    // top of the pane, where its label would otherwise fall into the band.
    PlotState.ViewHi = 100;
    Draw();
    const QRectF band(0, 0, 20000, 6030 * 0.05);
    ASSERT_TRUE(surface.FindText("(101)"));
    EXPECT_FALSE(surface.FindText("(101)")->Bounds.intersects(band));
}

// A peak number past the last slot is set back to 1 in the stored settings as well, so the
// parabola drawn and the number kept agree.
TEST_F(ZoomPane, APeakTopParabolaOfAPeakNumberOutOfRangeIsThatOfTheFirstPeak)
{
    LoadFlatScan(100).ScanFits.Profiles = {{.TwoTheta = 20, .TopCounts = 150, .Fwhm = 400, .Exponent = 150}};
    StressSet.StressFitted = StressSet.ParabolicFit = true;
    StressSet.PeakIndex = ScanFitSlotCount + 1;
    Draw();
    EXPECT_EQ(surface.Figures(Figure::Polyline, ScreenColor(PlotColor::Derived)).size(), 1U);
    EXPECT_EQ(StressSet.PeakIndex, 1);
}

// Two equal colours would make a fade that cannot be seen. Drawing keeps the first and replaces
// the second by light blue in the stored colours, so the change outlasts the paint.
TEST_F(ZoomPane, AFadeBetweenTwoEqualColoursBecomesVisibleAndIsSavedSo)
{
    LoadFlatScan(100);
    WindowColors.PatternFade = true;
    WindowColors.FadeColor1 = WindowColors.FadeColor2 = MakeRgb(20, 40, 60);
    Draw();
    EXPECT_EQ(surface.Figures(Figure::Gradient).size(), 1U);
    EXPECT_EQ(WindowColors.FadeColor1, MakeRgb(20, 40, 60));
    EXPECT_EQ(WindowColors.FadeColor2, Colors::LightBlue);

    // A graph's own fade, only while it is on.
    WindowColors.GraphFadeColor1 = WindowColors.GraphFadeColor2 = MakeRgb(1, 2, 3);
    // With the graph's fade off, this call neither draws a gradient nor touches the colours. The
    // surface is not cleared in between, so the 2 gradients at the end are the zoom pane's and
    // that of the second call.
    PaintGraphBack(surface, TestPane);
    EXPECT_EQ(WindowColors.GraphFadeColor2, MakeRgb(1, 2, 3));
    WindowColors.GraphFade = true;
    PaintGraphBack(surface, TestPane);
    EXPECT_EQ(surface.Figures(Figure::Gradient).size(), 2U);
    EXPECT_EQ(WindowColors.GraphFadeColor2, Colors::LightBlue);
}

// The scans differ by 20 counts, and 20.0% is that difference relative to the overlay's 100;
// relative to the pattern's 120 it would be 16.7. The overlay has 501 points against 1001, so
// equal steps are not needed.
TEST(ScanAgreement, IsKnownWithoutDrawing)
{
    LoadFlatScan(120);
    LoadFlatScan(100, 501);
    PlotState.ActiveScan = 2;
    ShowAgreement();
    EXPECT_EQ(User().LastStatus(), "Agreement R% = 20.0%(10.0%)");

    // Counts of another anode at the same angles are of other planes: the agreement says that it took them so.
    constexpr int Copper = 0;
    constexpr int Molybdenum = 1;
    CurrentScan.Anode = Copper;
    PatternRecs(2).FileName = "molybdenum.raw";
    PatternRecs(2).Anode = Molybdenum;
    ShowAgreement();
    EXPECT_EQ(User().LastStatus(), "Agreement R% = 20.0%(10.0%) - Warning: [molybdenum.raw] Was Scanned in Anode Mo, "
                                   "the Pattern in Cu - Its Angles Are Taken as They Stand!");

    // The overlay now starts at 29.6 degrees while the pattern ends at 30, and so short a common
    // range gives no agreement at all.
    OverlaidScans[0].StartAngle = 29.6F;
    EXPECT_FALSE(ScanAgreement());
}

TEST(HandEdit, NeighboursFollowThePointerLessAndLess)
{
    LoadFlatScan(100);
    UndoCounts = WorkCounts;
    // A pane height of 1030 leaves 1000 twips for 1000 counts, so a twip is a count, and x = 10000
    // is 20 degrees, the point with index 500.
    const PlotMap map({0, 0, 20000, 1030}, PlotState.View(), ScaleMode::Linear);
    // A pointer left of the pane edits nothing and says so by returning false.
    EXPECT_FALSE(EditPatternAtMouse(map, {-50, 0}));
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_TRUE(EditPatternAtMouse(map, {10000, map.YOf(500)}));
    // After two passes at the same place, the point under the pointer has the full 500. The rises
    // above 100 then fall off by a quarter a step, with fractions dropped: 400, 300, 225, 168, 126
    // and so on down to 21 at the tenth neighbour. The eleventh keeps its 100.
    EXPECT_EQ(std::vector(WorkCounts.begin() + 499, WorkCounts.begin() + 512),
              (std::vector{400, 500, 400, 325, 268, 226, 194, 170, 152, 139, 129, 121, 100}));
}

} // namespace kelo
