/*
 * Checks what the engine reports and allows for the range in view: its statistics, the setting and
 * saving of its limits, the separate large view and the magnifier. The tests build on a silicon
 * scan of 2001 points, 0.02 degrees apart from 20 to 60, whose highest count is 10100 at 28.44.
 * They work through shared state such as PlotState, PeakList, WorkCounts and CurrentScan, so a
 * test loads its scan first and sets peaks, zero shift or limits afterwards. Peaks are entered by
 * hand, so that the expected figures follow from numbers visible in the test.
 */
#include "engine/core/commands/statistics.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/savedranges.h"
#include "engine/overlays/displayrange.h"
#include "engine/overlays/largeview.h"
#include "engine/overlays/magnifiedview.h"
#include "engine/overlays/rangestatistics.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/recordingsurface.h"
#include "engine/xmlfiles/document.h"
#include "platform/xmlnode.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

using testing::HasSubstr;

// Builds the table afresh on every call, so it follows each change of view, peaks or counts. A
// label without a row gives "missing", which tells an absent row from one that is there but holds
// "?".
QString Statistic(const QString& label)
{
    for (const TableRow& row : StatisticsTable().Rows) {
        if (row.Cells[0] == label)
            return row.Cells[1];
    }
    return "missing";
}

TEST(RangeStatistics, AreWrittenAsTextAndAsXml)
{
    LoadSilicon();
    PeakList = {{.TwoTheta = 28.44F, .FWHM = 0.2F, .Height = 10100, .Background = 100},
                {.TwoTheta = 47.3F, .FWHM = 0.3F, .Height = 5600, .Background = 100},
                {.TwoTheta = 56.12F, .FWHM = 0.9F, .Height = 3100, .Background = 100}};
    // Leaves the third peak, at 56.12, outside the range; its width of 0.9 would otherwise pull
    // the mean width far from 0.25.
    SetPlotRange(25, 50, 0, 0);

    ASSERT_TRUE(Command::SaveSTA(Scratch("si.sta")));
    // Dropping the carriage returns lets the same expected text match whichever line ending was
    // written.
    const std::string text = BytesOf(Scratch("si.sta")).replace('\r', "").toStdString();
    // Both ends count: (50 - 25) / 0.02 = 1250 steps, which makes 1251 points.
    EXPECT_THAT(text, HasSubstr("STAT: Two-Theta Range = 25.0 - 50.0\n\nNumber of Steps       = 1251\n"));
    EXPECT_THAT(text, HasSubstr("Minimum Counts        = 100\t@25.0\nMaximum Counts        = 10100\t@28.44\n"));
    // Peak counts are heights above background: 5600 - 100 = 5500 for the weaker of the two peaks
    // within 25 to 50. The mean width below is (0.2 + 0.3) / 2 = 0.25.
    EXPECT_THAT(text, HasSubstr("\n\nNumber Of Peaks       = 2\nMin PK Counts         = 5500\t@47.3\n"));
    EXPECT_THAT(text, HasSubstr("Mean Peak FWHM        = 0.25\n"));

    // A pending undo whose counts differ at one point, 20 + 420 * 0.02 = 28.4 degrees, gives the
    // agreement factor something to compare; the file is then expected to carry AgreementR.
    UndoCounts = WorkCounts;
    UndoCounts[420] += 500;
    UndoState = UndoStage::Pending;
    ASSERT_TRUE(SaveSTA(Scratch("si.xml")));
    const std::optional<XmlNode> root = OpenXmlDocument(Scratch("si.xml"));
    ASSERT_TRUE(root);
    const XmlNode& statistics = *root->Descendants("Statistics").at(0);
    EXPECT_EQ(statistics.TextOf("DataPointCount"), "1251");
    EXPECT_EQ(statistics.Find("MaximumCounts")->Attr("at"), "28.44");
    EXPECT_TRUE(statistics.Find("Max-P2N-Ratio"));
    EXPECT_TRUE(statistics.Find("AgreementR"));
}

TEST(RangeStatistics, CountThePeaksOfThePatternThatTheViewShows)
{
    LoadSilicon();
    PlotState.ZeroShift = 0.5F;
    PeakList = {{.TwoTheta = 24.8F, .FWHM = 0.2F, .Height = 1100, .Background = 100},
                {.TwoTheta = 28.44F, .FWHM = 0.2F, .Height = 10100, .Background = 100},
                {.TwoTheta = 28.44F, .FWHM = 0.2F, .Height = 50100, .Background = 100, .Tag = 1},
                {.TwoTheta = 47.3F, .FWHM = 0.3F, .Height = 5600, .Background = 100}};
    // Peaks are stored without the zero shift, the view with it. The stored 24.8 shows at 25.3 and
    // is in, while 47.3 shows at 47.8 and is out. Comparing the stored angles directly would also
    // give two peaks, but the wrong pair, which the heights of 1000 and 10000 reveal. The peak
    // with Tag 1 belongs to an overlaid scan; counted in, it would raise the maximum to 50000.
    PlotState.View() = {25, 47.6F}; // as shown, with the zero shift
    EXPECT_EQ(Statistic("Number Of Peaks"), "2");
    EXPECT_EQ(Statistic("Min PK Counts"), "1000");
    EXPECT_EQ(Statistic("Max PK Counts"), "10000");

    // Nor does one of the overlaid scans' peaks alone, as a search of the overlays lists them.
    const std::vector<PeakRec> all(PeakList.begin(), PeakList.end());
    // Leaves the overlaid scan's peak alone in the list. The row then has to vanish instead of
    // reading 0, because nothing is known about the current pattern's peaks.
    PeakList.RemoveIf([](const PeakRec& peak) { return peak.InCurrentPattern(); });
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(Statistic("Number Of Peaks"), "missing");
    PeakList.Assign(all);

    // A list kept hidden from another pattern holds none of this pattern's peaks.
    const QScopedValueRollback kept(PeakListKeptFrom, QString("/lab/other.dif"));
    EXPECT_EQ(Statistic("Number Of Peaks"), "missing");
    EXPECT_EQ(Statistic("Max PK Counts"), "missing");
}

TEST(RangeStatistics, PlaceTheirValuesWithinTheRangeTheyGive)
{
    LoadSilicon();
    PlotState.ZeroShift = 0.5F;
    PeakList = {{.TwoTheta = 28.44F, .FWHM = 0.2F, .Height = 10100, .Background = 100},
                {.TwoTheta = 47.3F, .FWHM = 0.3F, .Height = 5600, .Background = 100}};
    PlotState.View() = {25.5F, 50.5F}; // as shown, with the zero shift

    ASSERT_TRUE(Command::SaveSTA(Scratch("si.sta")));
    const std::string text = BytesOf(Scratch("si.sta")).replace('\r', "").toStdString();
    EXPECT_THAT(text, HasSubstr("STAT: Two-Theta Range = 25.5 - 50.5\n"));
    // Positions carry the zero shift like the range above them: 28.44 + 0.5 = 28.94, and 47.3 +
    // 0.5 = 47.8 for the peak. Without it a value could be placed before the start of the range.
    EXPECT_THAT(text, HasSubstr("Minimum Counts        = 100\t@25.5\nMaximum Counts        = 10100\t@28.94\n"));
    EXPECT_THAT(text, HasSubstr("Min PK Counts         = 5500\t@47.8\n"));
}

TEST(RangeStatistics, TakeNoPointBeyondTheEndsOfTheView)
{
    LoadSilicon();
    PlotState.ZeroShift = 0.5F;
    struct Case {
        float From, To; // as shown
        const char* Steps;
        const char* Minimum;
    };
    // Less the shift of 0.5, the second view runs from 24.51 to 24.6 and holds the five points
    // 24.52 to 24.60. The third holds six, 28.10 to 28.20. The last runs from 28.43 to 28.49 and
    // holds 28.44, 28.46 and 28.48. The minimum catches a point too many: on the flank of the peak
    // the next point outward is lower, so taking it would give less than 103 or 9050.
    for (const Case& c : {Case{25.5F, 50.5F, "1251", "100"}, Case{25.01F, 25.1F, "5", "100"},
                          Case{28.6F, 28.7F, "6", "103"}, Case{28.93F, 28.99F, "3", "9050"}}) {
        PlotState.View() = {c.From, c.To};
        EXPECT_EQ(Statistic("Number of Steps"), c.Steps) << c.From;
        EXPECT_EQ(Statistic("Minimum Counts"), c.Minimum) << c.From;
    }
    // Unshifted this is 28.435 to 28.455, with 28.44 as the one point inside; a single point
    // yields no statistics at all.
    PlotState.View() = {28.935F, 28.955F};
    EXPECT_TRUE(RangeStatistics().empty()) << "a single point";
}

TEST(RangeStatistics, HoldForHugeSumsEmptyRangesAndNoCounts)
{
    Pattern scan = GaussianScan({});
    // 2001 points of 2,000,000 counts add up to 4,002,000,000, more than a signed 32-bit integer
    // can hold, so the sum needs a wider type.
    std::ranges::fill(scan.Counts, 2'000'000);
    // The counts were overwritten directly, so the scan's extent is brought up to date before the
    // scan is installed.
    scan.UpdateExtent();
    InstallPattern(scan);
    PeakList = {{.TwoTheta = 70, .FWHM = 0.2F, .Height = 500}};
    EXPECT_EQ(Statistic("Integral Counts"), "4002000000");
    EXPECT_EQ(Statistic("Average Counts"), "2000000");
    // A list whose peaks lie beyond the range gives it no heights, ratios or widths, which a 0 would give as measured.
    EXPECT_EQ(Statistic("Number Of Peaks"), "0");
    for (const char* label : {"Min PK Counts", "Max PK Counts", "Mean PK Counts", "Max P/N Ratio", "Min Peak FWHM",
                              "Max Peak FWHM", "Mean Peak FWHM"})
        EXPECT_EQ(Statistic(label), "?") << label;
    ASSERT_TRUE(SaveSTA(Scratch("none.sta")));
    const std::string text = BytesOf(Scratch("none.sta")).replace('\r', "").toStdString();
    EXPECT_THAT(text, HasSubstr("Number Of Peaks       = 0\nMin PK Counts         = ?\n"));
    EXPECT_THAT(text, HasSubstr("Min Peak FWHM         = ?\n"));
    ASSERT_TRUE(SaveSTA(Scratch("none.xml")));
    const std::optional<XmlNode> root = OpenXmlDocument(Scratch("none.xml"));
    ASSERT_TRUE(root);
    const XmlNode& statistics = *root->Descendants("Statistics").at(0);
    EXPECT_EQ(statistics.TextOf("Max-P2N-Ratio"), "?");
    ASSERT_TRUE(statistics.Find("MinPeakFWHM"));
    // The element stays, with "?" as its value, but has no position: with no peak in range there
    // is no angle to give.
    EXPECT_FALSE(statistics.Find("MinPeakFWHM")->Attr("at"));

    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    // The background was sampled from the real counts; with the counts then all zero, the area
    // above it has no total to be compared with, and the row shows "?".
    std::ranges::fill(WorkCounts, 0);
    EXPECT_EQ(Statistic("Areas above BG"), "?");

    // The scan ends at 60 degrees, so this range holds no point.
    SetPlotRange(100, 120, 0, 0);
    EXPECT_TRUE(RangeStatistics().empty());
}

TEST(DisplayRange, RefusesLimitsThatLeaveTooLittle)
{
    LoadSilicon();
    // Would leave 0.1 degree before the end of the scan at 60. The other refusals concern an end
    // angle past 360, a top more than a hundred times the highest count, a negative base and a
    // base within 10 counts of the top.
    EXPECT_FALSE(SetViewFrom(59.9));
    EXPECT_FALSE(SetViewTo(361));
    EXPECT_FALSE(SetViewTop(100.0 * MaxCounts + 1));
    EXPECT_FALSE(SetViewBase(-1));
    EXPECT_FALSE(SetViewBase(PlotState.ViewHi - 10));

    // From 50 degrees on, the peak at 56.12 with 3100 counts is the highest left, so the top of
    // the view comes down to about that.
    EXPECT_TRUE(SetViewFrom(50));
    EXPECT_NEAR(PlotState.ViewHi, 3100, 400) << "the intensities follow the angles";
    EXPECT_TRUE(SetViewTop(1000.5));
    EXPECT_EQ(PlotState.ViewHi, 1000);
}

TEST(DisplayRange, TypedAnglesFitTheIntensitiesAlsoWhenTheyFitAlready)
{
    LoadSilicon();
    const int fullScale = PlotState.ViewHi;
    ASSERT_TRUE(SetViewFrom(45));
    const int fitted = PlotState.ViewHi;
    // The peak at 47.3 with 5600 counts now sets the scale. Ending the view at 50 changes nothing,
    // as that peak stays in, and going back to 20 brings in the 10100 counts at 28.44 and with
    // them the full scale.
    EXPECT_NEAR(fitted, 5900, 600);
    // The peak at 47.3 degrees stays the highest in view.
    ASSERT_TRUE(SetViewTo(50));
    EXPECT_EQ(PlotState.ViewHi, fitted);
    ASSERT_TRUE(SetViewFrom(20));
    EXPECT_EQ(PlotState.ViewHi, fullScale);
}

TEST(DisplayRange, KeepsTheLastSixteenRanges)
{
    LoadSilicon();
    // Saves 17 ranges, from 21 to 37, one more than are kept; the oldest drops out and 22 becomes
    // the first.
    for (int from = 21; from <= 37; ++from) {
        SetViewFrom(from);
        EXPECT_TRUE(SaveViewRange());
    }
    // Differs by 0.01 degree from the saved range that starts at 30, which counts as the same
    // range and is not saved twice.
    SetViewFrom(30.01);
    EXPECT_FALSE(SaveViewRange());
    ASSERT_EQ(SavedRanges.Count(), 16);
    EXPECT_EQ(SavedRanges[0].From, 22);

    // The array runs from oldest to newest, but these two calls count from the newest: 0 removes
    // 37, after which 0 is 36 and 1 is 35.
    DeleteSavedRange(0);
    RecallSavedRange(1);
    EXPECT_EQ(PlotState.ViewFrom, 35);
}

TEST(DisplayRange, AltersTheAnglesOfTheScanUnlessTheyAreImpossible)
{
    LoadSilicon();
    ScanAngles angles(CurrentScan);
    angles.SetStep(0);
    EXPECT_FALSE(AlterScanAngles(angles));
    EXPECT_EQ(User().LastStatus(), "Invalid Stepping Angle!");
    // With 2000 steps of 1 degree from 20, the scan would end at 2020. A refused change leaves
    // CurrentScan as it was, step included.
    angles.SetStep(1);
    EXPECT_FALSE(AlterScanAngles(angles));
    EXPECT_EQ(User().LastStatus(), "Invalid Ending Angle!");
    EXPECT_FLOAT_EQ(CurrentScan.StepSize, 0.02F);

    // The number of points is fixed, so step and end determine the start: 30 - 2000 * 0.01 = 10.
    // The top, point 422, moves to 10 + 4.22 = 14.22.
    angles.SetStep(0.01);
    angles.SetEnd(30);
    EXPECT_TRUE(AlterScanAngles(angles));
    EXPECT_FLOAT_EQ(CurrentScan.StartAngle, 10);
    EXPECT_NEAR(AngleOfTop(), 14.22, 0.001);
}

TEST(LargeView, ZoomsPansAndRefusesTooSmallABand)
{
    LargeView view(SiliconScan());
    view.Resize({4000, 2000});
    const auto range = [&view] { return view.Map().View(); };
    const ViewRange full{20, 60, 0, 10302};
    EXPECT_EQ(range(), full);
    // The point lies 10 units above the base of a 2000 unit high view, too thin a band to zoom
    // into.
    EXPECT_FALSE(view.ZoomAround({1000, 1990}));
    EXPECT_EQ(range(), full);

    // The corners are given from right to left and bottom to top, which must not matter. 40
    // degrees over 4000 units put x = 1000 at 30 and x = 2000 at 40; y = 1000 is half the height,
    // 10302 / 2 = 5151.
    EXPECT_TRUE(view.ApplyZoomBox({QPointF(2000, 2000), QPointF(1000, 1000)}));
    EXPECT_EQ(range(), (ViewRange{30, 40, 0, 5151}));
    QPointF last(2000, 1000);
    // Moving 400 units right in a view of 10 degrees over 4000 units shifts the angles by -1
    // degree. The upward move halves the top, 5151 to 2576, and leaves the base at 0.
    EXPECT_TRUE(view.Drag({2400, 500}, last));
    EXPECT_EQ(range(), (ViewRange{29, 39, 0, 2576}));
    EXPECT_TRUE(view.ResetLargeView());
    EXPECT_EQ(range(), full);
}

TEST(LargeView, ReadsTheSpacingsOfTheFilesOwnWavelength)
{
    LoadSilicon(); // copper's
    // Kept to show that a file's own wavelength serves its view alone and never lands in the
    // shared table of anodes.
    const AnodeRec user = AnodeTable[UserAnode];
    const double sinTheta = std::sin(14.22 * std::numbers::pi / 180);
    struct Case {
        int Anode;
        float Wavelength;
        double Expected; // angstrom
    };
    for (const auto& [anode, wavelength, expected] :
         {Case{3, 0, AnodeTable[3].KAlpha1}, Case{UserAnode, 0.413909F, 0.413909},
          Case{UnknownAnode, 0, AnodeTable[0].KAlpha1}}) {
        Pattern scan = SiliconScan();
        scan.Anode = anode;
        LargeView view(scan, wavelength);
        view.Resize({4000, 2000});
        // x = 844 is 20 + 8.44 = 28.44 degrees, so theta is 14.22, and Bragg's law gives d as the
        // wavelength / (2 sin theta). An unknown anode falls back on the first of the table.
        EXPECT_EQ(view.Readout({844, 1000}).Spacing, "d=" + CursorDText(expected / 2 / sinTheta)) << anode;
    }
    EXPECT_EQ(PlotState.AnodeIndex, 0);
    EXPECT_EQ(AnodeTable[UserAnode], user);
    Pattern synchrotron = SiliconScan();
    synchrotron.Anode = UserAnode;
    const QString scanText = LargeView(synchrotron, 0.413909F).ScanText();
    EXPECT_TRUE(scanText.contains("US(0.4139")) << scanText.toStdString();
    EXPECT_EQ(AnodeTable[UserAnode], user);

    // Where every pattern takes the anode in use, so does this one.
    const QScopedValueRollback forced(Prefs.ForceAnode, true);
    const QScopedValueRollback inUse(PlotState.AnodeIndex, UserAnode);
    Pattern scan = SiliconScan();
    scan.Anode = UserAnode;
    LargeView view(scan, 0.413909F);
    view.Resize({4000, 2000});
    // With the anode forced, the table's wavelength for the user anode counts, not the 0.413909
    // that came with the file.
    EXPECT_EQ(view.Readout({844, 1000}).Spacing, "d=" + CursorDText(user.KAlpha1 / 2 / sinTheta));
}

TEST(Magnifier, DrawsItsBoxAndLeavesTheViewAlone)
{
    LoadSilicon();
    ZoomBoxSize = {12000, 6000};
    PlotState.MagPoint = {2532, 3000};
    const ViewRange view = PlotState.View();
    const int remembered = RangeHistory.HistCount;

    // The magnified range is worked out and returned without being set, so drawing it changes
    // neither the view nor the history of ranges.
    ASSERT_TRUE(MagnifyRange());
    EXPECT_NEAR(MagnifyRange()->ViewFrom, 26.84, 0.01);
    EXPECT_NEAR(MagnifyRange()->ViewHi, view.ViewHi / 2, 2);
    RecordingSurface surface({6000, 4000});
    DrawMagnifiedView(surface);
    EXPECT_FALSE(surface.Figures(Figure::Polyline).empty());
    EXPECT_EQ(PlotState.View(), view);
    EXPECT_EQ(RangeHistory.HistCount, remembered);

    // One degree is too narrow a view to be magnified, so there is no range.
    SetPlotRange(28, 29, 0, 0);
    EXPECT_FALSE(MagnifyRange());
}

} // namespace
} // namespace kelo
