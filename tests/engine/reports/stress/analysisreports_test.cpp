/*
 * Exercises the stress, size/strain, cell graph and lattice reports from end to end, together with
 * the plots they draw. A test fills the shared records and settings (pattern records, fitted
 * profiles, cell data, plot state) through a loader or by hand, changes what it needs, and then
 * saves, draws or prints. Saved reports go to a temporary folder and are read back as text or XML,
 * while drawn ones land on recording surfaces whose texts, lines, marks, bounds and clips are then
 * searched. The order matters: the analyses read the shared data when they are called, so a change
 * made after the analysis would miss the result. As that state outlives a test, what a test relies
 * on has to be set inside it.
 */
#include "engine/graphics/plot/plot.h"
#include "engine/model/cellgraph.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/latticeset.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/reports/stress/cellgraphplot.h"
#include "engine/reports/stress/cellgraphreport.h"
#include "engine/reports/stress/latticereport.h"
#include "engine/reports/stress/sizeplot.h"
#include "engine/reports/stress/sizereport.h"
#include "engine/reports/stress/stressplot.h"
#include "engine/reports/stress/stressreport.h"
#include "engine/reports/xygraph.h"
#include "engine/stress/celldata.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "engine/stress/sizestrain.h"
#include "engine/surface/recordingsurface.h"
#include "engine/xmlfiles/document.h"
#include "numlib/maths/scalar.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/broadenedprofiles.h"
#include "support/engine/reportsheets.h"
#include "support/engine/rutilelattice.h"
#include "support/engine/tiltseries.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace kelo {
namespace {

QString TextOf(const QString& path)
{
    return ReadText(path);
}

// The count of "* " at the end stands for the number of result lines. With a single direction of
// tilt loaded it must be 1, so a result repeated for another direction would show up here.
TEST(StressReport, TextListsTheScansAndTheResultOfEachDirection)
{
    LoadTiltSeries({0, 15, 30, 45});
    // Scans are numbered from 1 in the order of the tilts, so scan 4 is the one at psi 45. The
    // report must still give a stress from the three that stay in use.
    PatternRecs(4).StressUse = false;
    QTemporaryDir folder;
    const QString path = folder.filePath("steel.ksi");
    ASSERT_TRUE(SaveStressReport(path, "steel", 0));
    const QString text = TextOf(path);
    EXPECT_TRUE(text.contains("PROC: steel"));
    EXPECT_TRUE(text.contains("%(d-d0)/d0"));
    EXPECT_TRUE(text.contains("* Compressive Stress = 3"));
    EXPECT_TRUE(text.contains(", Profile Fit = pseudo-Voigt, A=0, B=-0.2"));
    EXPECT_EQ(text.count("* "), 1); // one direction
}

// Losing the peak of one scan must blank the figures of that scan alone, so the row after it is
// checked for a width that is still shown.
TEST(StressReport, AProfileThatTheFitLostShowsNoPlaceOrWidth)
{
    LoadTiltSeries({0, 15, 30});
    // The reference points into the record of scan 2 itself, so the position read further down is
    // the one the lost profile still holds. Loading another series before that point would pull
    // the record from under it.
    const FitProfileRec& lost = LoseTiltPeak(2);
    const Table table = TiltScanTable();
    // The three scans stand in rows 1 to 3, so the row number equals the scan number: row 2 is the
    // lost scan, row 3 the sound one after it.
    ASSERT_EQ(table.RowCount(), 3);
    const QStringList& cells = table.Row(2).Cells;
    for (const int column : {3, 4, 5, 8, 9}) // 2-theta, d, strain, FWHM, height
        EXPECT_EQ(cells[column], "---") << column;
    EXPECT_NE(table.Row(3).Cells[8], "---");
    QTemporaryDir folder;
    const QString path = folder.filePath("steel.ksi");
    ASSERT_TRUE(SaveStressReport(path, "steel", 0));
    // The lost profile keeps a number for its position. Searching the whole file for that number,
    // at three decimals, shows that it is not printed in some other place than the table either.
    EXPECT_FALSE(TextOf(path).contains(FormatNum(lost.TwoTheta, 3))) << TextOf(path).toStdString();
    EXPECT_TRUE(TextOf(path).contains("Shrunk to Nothing"));
}

// A series whose scan at psi 0 lost the peak in use has no line: the text report and the page say why, as the window
// does.
TEST(StressReport, ASeriesWithoutALineSaysWhy)
{
    LoadTiltSeries({0, 15, 30});
    LoseTiltPeak(1);
    // Makes sure that the series really has no line. Without this the search for the reason below
    // could fail for want of the right conditions and blame the report.
    ASSERT_FALSE(AnalyseStress(0).Line.Fitted);
    const QString why = "No Scan Used at psi 0 Has a Peak 1 Fitted to Give d0";
    QTemporaryDir folder;
    const QString path = folder.filePath("steel.ksi");
    ASSERT_TRUE(SaveStressReport(path, "steel", 0));
    EXPECT_TRUE(TextOf(path).contains(why)) << TextOf(path).toStdString();
    // The page is drawn to recorded sheets rather than to a printer, so that its texts can be
    // searched one by one.
    const Sheets sheets = RecordReport([](ReportPage& page) { DrawStressReport(page, "steel", 0, false); });
    ASSERT_EQ(sheets.size(), 1U);
    bool printed = false;
    // The opening words are looked for here, not the whole sentence as in the text file, so the
    // check also holds where the page breaks the sentence over several lines.
    for (const DrawnFigure& text : sheets[0].Figures(Figure::Text))
        printed = printed || text.Text.contains("No Scan Used at psi 0");
    EXPECT_TRUE(printed);
}

// The same save call that wrote a text listing for the .ksi path is expected to write XML for this
// one. A scan left out keeps its element and is marked as excluded, hence three peaks for three
// scans.
TEST(StressReport, XmlHasOneElementPerScanAndRaisesTheDecimals)
{
    LoadTiltSeries({0, 30, 45});
    PatternRecs(3).StressUse = false;
    StressSet.PosDecimals = 2;
    QTemporaryDir folder;
    const QString path = folder.filePath("steel.xrdml");
    ASSERT_TRUE(SaveStressReport(path, {}, 0));
    const QString text = TextOf(path);
    EXPECT_FALSE(text.contains("<Scan"));
    EXPECT_EQ(text.count("<Peak "), 3);
    EXPECT_TRUE(text.contains(">Excluded<"));
    EXPECT_TRUE(text.contains("<CompressiveStress unit=\"MPa\">"));
    // Saving alters the shared setting itself, not a copy: it was set to 2 above and reads 3
    // afterwards, so whatever is written next uses the raised number of decimals.
    EXPECT_EQ(StressSet.PosDecimals, 3);

    // A d0 is named only where it is the one given, not where the psi 0 scan gives it.
    for (const float d0 : {0.0F, 1.1702F}) {
        // The switch is on in both passes and the value alone differs: a fixed d0 of 0 counts as
        // none given and leaves the element out, while 1.1702 must appear with just these digits.
        StressSet.FixedD0 = true;
        StressSet.D0 = d0;
        ASSERT_TRUE(SaveStressReport(path, {}, 0));
        EXPECT_EQ(TextOf(path).contains("<d0>"), d0 > 0) << d0;
        EXPECT_EQ(TextOf(path).contains("<d0>1.1702</d0>"), d0 > 0) << d0;
    }
}

// Four tilts are loaded but three marks expected, so the marks are not simply one per scan. The
// label of the last tilt shows that the labels were switched on.
TEST(StressPlot, DrawsPointsLabelsAndTheLine)
{
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.ShowPsiLabels = true;
    RecordingSurface surface({6000, 4000}, Medium::Screen);
    DrawStressPlot(surface, StressPlotBox(surface.Size()), AnalyseStress(0), {});
    EXPECT_EQ(surface.Figures(Figure::Ellipse).size(), 3U);
    EXPECT_TRUE(surface.Texts().contains("ψ=45.0"));
    EXPECT_TRUE(surface.Texts().contains("sin(psi)^2"));
}

// Both the fitted line and one error bar are made to run far out of the plot by changing the
// finished analysis, since no natural series would do so reliably. The test then looks at the clip
// under which they were drawn, on all three media.
TEST(StressPlot, TheLineAndTheErrorBarsEndAtTheFrame)
{
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.FitModel = StressModel::WithIntercept;
    StressAnalysis analysis = AnalyseStress(0);
    ASSERT_TRUE(analysis.Line.Fitted);
    // An intercept above the plot, and an error bar twice as long as the plot is high.
    analysis.Line.A = 2 * analysis.Ranges.YMax;
    // The bar reaches one ESD to either side, and the ESD is the root of this variance. With
    // ranges from -0.003 to 0.001 the variance is 0.000016, the ESD 0.004, and the bar 0.008 long
    // over a plot 0.004 high.
    analysis.Points.front().Variance = Scalar::Square(analysis.Ranges.YMax - analysis.Ranges.YMin);
    const QRectF box(900, 1500, 4500, 2000);
    const QRectF frame = box.adjusted(-60, 0, 60, 0); // with room for the caps of a bar at the axis
    for (const Medium medium : {Medium::Screen, Medium::Paper, Medium::Metafile}) {
        RecordingSurface surface({6000, 4000}, medium);
        DrawStressPlot(surface, box, analysis, {});
        // The colour tells the fitted line from the axes, ticks and error bars, which are recorded
        // as lines too.
        const std::vector<DrawnFigure> line = surface.Figures(Figure::Line, ToQColor(WindowColors.GraphLineColor));
        ASSERT_EQ(line.size(), 1U);
        EXPECT_LT(line[0].Points[0].y(), box.top()); // it begins above the frame
        // The recorded end points are those asked for, even outside the frame; what confines the
        // stroke is its clip. The clip therefore has to lie in the frame, while the points may
        // not.
        EXPECT_TRUE(frame.contains(line[0].Clip)) << int(medium);
        int bars = 0;
        for (const DrawnFigure& figure : surface.Figures(Figure::Line)) {
            const QLineF drawn(figure.Points[0], figure.Points[1]);
            // Picks out the long bar: vertical, longer than the frame is high, and not on the left
            // axis. In this box of height 2000 the bar is about 4000 long, while an axis of 2000
            // fails the length test.
            if (drawn.dx() == 0 && drawn.length() > box.height() && drawn.x1() > box.left() + 1) {
                ++bars;
                EXPECT_TRUE(frame.contains(figure.Clip)) << int(medium);
            }
        }
        // One point alone was given the large variance. A count of 0 would mean that the bar had
        // been shortened instead of clipped, and the clip check above would have passed without
        // testing anything.
        EXPECT_EQ(bars, 1) << int(medium);
    }
}

TEST(StressPlot, TheLabelOfTheAxisEndStaysClearOfTheAxisTitleUprightAndInverted)
{
    LoadTiltSeries({0, 15, 30, 45}); // compressive: the negative half is the longer one
    for (const bool inverted : {false, true}) {
        // Set before the analysis, because the analysis and the drawing are both made anew for
        // each direction of the axis.
        StressSet.InvertY = inverted;
        const StressAnalysis analysis = AnalyseStress(0);
        ASSERT_TRUE(analysis.Drawn());
        RecordingSurface surface({6000, 4000}, Medium::Screen);
        const QRectF box = StressPlotBox(surface.Size());
        DrawStressPlot(surface, box, analysis, {});
        const DrawnFigure* title = surface.FindText("%(d-d0)/d0");
        // The ranges hold strain as a fraction while the axis shows percent, hence the factor 100:
        // a least strain of -0.0012 is looked for as -0.12.
        const DrawnFigure* end = surface.FindText(Format(100 * analysis.Ranges.YMin, "0.00"));
        // FindText gives a null pointer where the text was not drawn, so both results are tested
        // before their bounds are read.
        ASSERT_TRUE(title && end) << inverted;
        EXPECT_FALSE(title->Bounds.intersects(end->Bounds)) << inverted;
        // The strains still run down the page when inverted: the least one is the highest.
        const std::vector<DrawnFigure> marks = surface.Figures(Figure::Ellipse);
        ASSERT_EQ(marks.size(), 3U);
        // Page coordinates grow downwards. Upright, the first mark stands no lower than the last,
        // so the comparison is false; inverted, it stands lower and the comparison is true.
        // Comparing with the flag covers both cases in one line.
        EXPECT_EQ(marks.front().Bounds.center().y() > marks.back().Bounds.center().y(), inverted) << inverted;
    }
}

// The title and the result compete for the strip above the frame. The narrow picture tests a
// result that has little room beside a long title, the wide one a picture of quite different
// proportions at the same height.
TEST(StressPlot, TheResultLineOfAPictureClearsTheAxisTitle)
{
    LoadTiltSeries({0, 15, 30, 45});
    Pattern turned = TiltScan(0);
    turned.Phi = 90; // a second direction, whose name lengthens the axis title
    AddOverlaidScan(turned);
    for (const double width : {6000.0, 30000.0}) {
        RecordingSurface surface({width, 4000}, Medium::Metafile);
        StressPicture(0)(surface);
        // The expected text comes from the same function and options that the picture should use,
        // so the search follows the wording and the figures instead of repeating them here.
        const QString result = StressResultText(AnalyseStress(0), ResultLine::Short, true);
        // The direction stands in the title because there are now two of them. With a single
        // direction the title is the bare formula that the test above looks for.
        const DrawnFigure* title = surface.FindText("%(d-d0)/d0 <phi=0>");
        const DrawnFigure* line = surface.FindText(result);
        ASSERT_TRUE(title && line) << width;
        EXPECT_FALSE(title->Bounds.intersects(line->Bounds)) << width;
        EXPECT_GE(line->Bounds.top(), 0) << width;
    }
}

TEST(StressReport, PrintsAPageWithThePlot)
{
    LoadTiltSeries({0, 15, 30, 45});
    const ScopedPdfPrinter printer("stress-report");
    ASSERT_TRUE(PrintStressReport("steel", 0, false));
    EXPECT_EQ(printer.Pages(), 1);
    // The page count alone would also hold for an empty page; the size of the file is a rough sign
    // that the table and the plot reached it.
    EXPECT_GT(ReadBytes(printer.Path).size(), 5000);
}

TEST(StressReport, DoubtsLongerThanThePageGoOnOverTheNextSheetWhole)
{
    // Forty tilts of which all but the first two lack the ESD of their peak: the table and the doubt that names them
    // all fill more than a page.
    std::vector<float> psis;
    // The tilts run from 0 to 39, so scan n stands at psi n - 1. The names given below rely on
    // this: scan 40 becomes the file of psi39, the last one the doubt has to name.
    for (int k = 0; k < 40; ++k)
        psis.push_back(float(k));
    LoadTiltSeries(psis);
    for (int scan = 3; scan <= 40; ++scan) {
        PatternRecs(scan).FileName = QString("annealed_tube_side_B_second_series_psi%1.xy").arg(scan - 1);
        // An ESD of 0 stands for one that is lacking. The names are long on purpose, so that a
        // single sentence naming 38 files outgrows the page.
        PatternRecs(scan).ScanFits.Profiles[0].Esd[EsdTwoTheta] = 0;
    }
    const QStringList doubts = StressDoubts(AnalyseStress(0));
    // One doubt must name all the files. Were there one for each file, the test would no longer
    // show a single text carried on over the next sheet.
    ASSERT_EQ(doubts.size(), 1);
    ASSERT_TRUE(doubts[0].contains("[annealed_tube_side_B_second_series_psi39.xy]")) << doubts[0];
    const Sheets sheets = RecordReport([](ReportPage& page) { DrawStressReport(page, "steel", 0, false); });
    ASSERT_GE(sheets.size(), 2U);
    QString printed;
    for (const RecordingSurface& sheet : sheets)
        for (const DrawnFigure& text : sheet.Figures(Figure::Text)) {
            EXPECT_TRUE(sheet.Bounds().contains(text.Bounds)) << text.Text;
            // Gathering starts at the first text that begins with the mark of a doubt and then
            // takes in every later text, over the sheet boundary too. The pieces are joined by one
            // space, so a file name broken in its middle would not be found again below.
            if (text.Text.startsWith("* ") || !printed.isEmpty())
                printed += (printed.isEmpty() ? "" : " ") + text.Text;
        }
    EXPECT_TRUE(printed.contains("[annealed_tube_side_B_second_series_psi39.xy]")) << printed;
    // These are words from the end of the doubt, so finding them after the names shows that
    // nothing was cut off at the foot of a sheet.
    EXPECT_TRUE(printed.contains("Fit Their Peaks Again!")) << printed;
}

void LoadBroadened()
{
    LoadBroadenedProfiles();
    FitProfile.Add({.TwoTheta = 70, .TopCounts = 10100, .BackCounts = 100, .Fwhm = 0.09F, .Esd = {0, 0, 1e-6F}});
}

// Gives the distinct fills of the marks in the order in which they first appear, so marks filled
// green, green, red, green give green and red. The callers compare the whole list, which makes the
// order of drawing part of what they test.
std::vector<Fill> FillsOf(const RecordingSurface& surface)
{
    std::vector<Fill> fills;
    for (const DrawnFigure& circle : surface.Figures(Figure::Ellipse))
        if (std::ranges::find(fills, circle.Inside) == fills.end())
            fills.push_back(circle.Inside);
    return fills;
}

TEST(AnalysisPlots, ThePointsAreColouredOnPaperOnlyWhereThePreferencesAskForIt)
{
    const Fill green{Qt::green};
    const Fill red{Qt::red};
    const Fill grey{Qt::darkGray};
    // The list of fills depends on order: a used point has to be drawn before the one left out, or
    // the comparison fails although the colours are right.
    struct Case {
        Medium Kind;
        bool Colors;
        std::vector<Fill> Fills; // of the used points, then of the one left out
    };
    // The first case has the preference off and still expects colours, as the preference applies
    // to paper and not to the screen.
    for (const Case& c : {Case{Medium::Screen, false, {green, red}}, Case{Medium::Paper, true, {green, red}},
                          Case{Medium::Paper, false, {grey, Fill::None()}}}) {
        // The preference is shared and read while drawing, so it is set before either plot is
        // made.
        Prefs.ResultMarkColors = c.Colors;
        LoadTiltSeries({0, 15, 30, 45});
        PatternRecs(3).StressUse = false; // between the others, so that it stays in the ranges
        RecordingSurface stress({6000, 4000}, c.Kind);
        DrawStressPlot(stress, StressPlotBox(stress.Size()), AnalyseStress(0), {});
        EXPECT_EQ(FillsOf(stress), c.Fills) << int(c.Kind) << c.Colors;

        // The size plot needs its own data, which are loaded after the stress plot has been drawn
        // and checked. The next pass loads the tilts again.
        LoadBroadened();
        RecordingSurface size({6000, 4000}, c.Kind);
        SizeStrainFit fit = FitSizeStrain();
        // At least one point must stay in use once the last is taken out, or the first of the two
        // expected fills would be missing.
        ASSERT_GE(fit.Points.size(), 2U);
        // Changes the finished fit and not the peaks, so the mark of the point changes while the
        // line and the ranges stay as they were fitted.
        fit.Points.back().Used = false;
        DrawSizePlot(size, SizePlotBox(size.Size()), fit);
        EXPECT_EQ(FillsOf(size), c.Fills) << int(c.Kind) << c.Colors;
    }
}

TEST(SizePlot, TheSummaryOfAPictureClearsTheAxisCaption)
{
    LoadBroadened();
    // The picture takes no fit and works out its own from the shared profiles. The text below
    // matches it because nothing changes those profiles in between.
    const SizeStrainFit fit = FitSizeStrain();
    for (const double width : {6000.0, 30000.0}) {
        RecordingSurface surface({width, 4000}, Medium::Metafile);
        SizePicture()(surface);
        const DrawnFigure* caption = surface.FindText("FW(S)*Cos(Theta)");
        const DrawnFigure* summary = surface.FindText(SizeSummaryText(fit));
        ASSERT_TRUE(caption && summary) << width;
        EXPECT_FALSE(caption->Bounds.intersects(summary->Bounds)) << width;
        EXPECT_GE(summary->Bounds.top(), 0) << width;
    }
}

// The captions stand outside the frame, in the margins that the box leaves, so a margin too narrow
// for them shows as bounds that reach over the edge of the surface.
TEST(SizePlot, ItsCaptionsStayOnTheSurface)
{
    LoadBroadened();
    RecordingSurface surface({6000, 4000}, Medium::Screen);
    DrawSizePlot(surface, SizePlotBox(surface.Size()), FitSizeStrain());
    for (const QString caption : {"FW(S)*Cos(Theta)", "Sin(Theta)"}) {
        const DrawnFigure* text = surface.FindText(caption);
        ASSERT_NE(text, nullptr) << caption.toStdString();
        EXPECT_TRUE(surface.Bounds().contains(text->Bounds)) << caption.toStdString();
    }
}

/// A broad hump among the profiles lifts the top of the Y axis to several degrees, a wider value than the margin holds.
TEST(SizePlot, TheValuesOfItsYAxisStayOnTheSurface)
{
    LoadBroadened();
    SizeStrainFit fit = FitSizeStrain();
    ASSERT_TRUE(fit.HasPoints());
    for (const double degrees : {0.222, 13.151, 123.456}) {
        // The fit holds this value in radians while the axis is labelled in degrees: 13.151 is
        // stored as about 0.2295 and must come back as 13.151 on the topmost label.
        fit.YMax = degrees * Scalar::Radian;
        RecordingSurface surface({6000, 4000}, Medium::Screen);
        // The fit is handed to the box as well, so that the left margin can follow the width of
        // the values: 123.456 takes two characters more than 0.222.
        DrawSizePlot(surface, SizePlotBox(surface.Size(), fit), fit);
        const DrawnFigure* top = surface.FindText(Format(degrees, "#0.000"));
        ASSERT_NE(top, nullptr) << degrees;
        EXPECT_TRUE(surface.Bounds().contains(top->Bounds)) << degrees;
    }
}

TEST(SizePlot, AnErrorBarLongerThanTheFrameEndsAtIt)
{
    LoadBroadened();
    // Set before the fit is made, since the fit takes the lengths of the error bars from the
    // profiles.
    FitProfile[2].Esd[EsdFwhm] = 0.3F; // far more than the spread of the points
    RecordingSurface surface({9000, 6000}, Medium::Paper);
    const QRectF box = SizePlotBox(surface.Size());
    DrawSizePlot(surface, box, FitSizeStrain());
    const double reach = std::max(double(MarkerSizePercent()), 60.0) + 1; // the markers, and the ticks of the axes
    for (const DrawnFigure& line : surface.Figures(Figure::Line)) {
        // A line drawn upwards or to the left has bounds of negative size; normalising them puts
        // the top above the bottom before the two are compared with the clip.
        const QRectF drawn = line.Bounds.normalized();
        // The visible part of a line is what its bounds and its clip share: the lower of the two
        // tops and the higher of the two bottoms. A bar from 500 to 7000 under a clip from 800 to
        // 5200 counts as 800 to 5200.
        const double top = std::max(drawn.top(), line.Clip.top());
        const double bottom = std::min(drawn.bottom(), line.Clip.bottom());
        EXPECT_GE(top, box.top() - reach);
        EXPECT_LE(bottom, box.bottom() + reach);
    }
}

/// A line through the origin over points that a size broadens alike lies far below them at the start of the range.
TEST(SizePlot, TheFittedLineEndsAtTheFrame)
{
    LoadBroadenedProfiles();
    // Fitting strain alone forces the line through the origin, which is what carries it below the
    // points at small angles. The mode must be set before the fit.
    FitSetup.SizeFitMode = SizeStrainMode::StrainOnly;
    const SizeStrainFit fit = FitSizeStrain();
    ASSERT_TRUE(fit.HasLine());
    // Shows that the data really make the case: through the origin, the line at XMin is simply
    // slope times XMin. A slope of 0.002 at 0.2 gives 0.0004, well below points that begin at
    // 0.0018.
    ASSERT_LT(fit.Slope * fit.XMin, fit.YMin); // the line leaves the ranges
    for (const Medium medium : {Medium::Screen, Medium::Paper, Medium::Metafile}) {
        RecordingSurface surface({9000, 6000}, medium);
        const QRectF box = SizePlotBox(surface.Size());
        DrawSizePlot(surface, box, fit);
        const std::vector<DrawnFigure> line = surface.Figures(Figure::Line, ToQColor(WindowColors.GraphLineColor));
        ASSERT_EQ(line.size(), 1U) << int(medium);
        EXPECT_GT(line[0].Points[0].y(), box.bottom()) << int(medium); // it begins below the frame
        EXPECT_TRUE(box.contains(line[0].Clip)) << int(medium);
    }
}

TEST(AnalysisReports, ThePrintedPageCarriesTheNoteWhereItsSwitchAsks)
{
    LoadBroadened();
    // The size report has no switch of its own here: its note hangs on the place of the stress
    // report.
    ExpectNoteOnlyAt(NotePlace::StressReport, [](ReportPage& page) { DrawSizeReport(page, "Mill", false, false); });
    InstallRutileProfiles();
    // The lattice report needs its three steps in this order: profiles to take peaks from, the
    // peaks collected from them, and the cell refined on those peaks.
    CollectLatticePeaks();
    RefineLattice();
    ExpectNoteOnlyAt(NotePlace::CellReport, [](ReportPage& page) { DrawLatticeReport(page, "rutile"); });
}

TEST(SizeReport, TextAndXmlMarkThePointsLeftOut)
{
    LoadBroadened();
    QTemporaryDir folder;
    const QString path = folder.filePath("size.szs");
    ASSERT_TRUE(SaveSizeReport(path, {}));
    const QString text = TextOf(path);
    EXPECT_TRUE(text.contains("NOTE: All Unrejected Peaks, FW(S) = Sample Broadening, Constant FWHM = 0.1"));
    EXPECT_TRUE(text.contains("FW(S)*Cos(Theta)"));
    // A point left out carries an x at the end of its line. The line end is part of the search, so
    // an x elsewhere in the text does not count.
    EXPECT_EQ(text.count(" x\r\n"), 1);
    EXPECT_TRUE(text.contains("* Fit Size/Strain: XS(Å) = 500 ("));

    const QString xml = folder.filePath("size.xml");
    ASSERT_TRUE(SaveSizeReport(xml, "Mill"));
    const QString document = TextOf(xml);
    EXPECT_TRUE(document.contains("<SizeStrain type=\"Fit Size/Strain\">"));
    EXPECT_TRUE(document.contains(">Outlier<"));
    EXPECT_TRUE(document.contains("<ConstantFWHM unit=\"Two-Theta\">0.1</ConstantFWHM>"));
    // The results of the status bar under their own names.
    const SizeStrainFit fit = FitSizeStrain();
    // The texts of the status bar have the form "name = value". Taking what follows the first "= "
    // leaves the value, so "XS(Å) = 500 (...)" gives "500 (...)", which the XML must carry under
    // an element name of its own.
    for (const QString& element :
         {"<Crystallite unit=\"Angstrom\">" + fit.SizeText.section("= ", 1) + "</Crystallite>",
          "<Strain unit=\"%\">" + fit.StrainText.section("= ", 1) + "</Strain>",
          "<Fit-ESD>" + fit.EsdText.section("= ", 1) + "</Fit-ESD>",
          "<LinearCorrelationCoefficient>" + fit.CorrelationText.section("= ", 1) + "</LinearCorrelationCoefficient>"})
        EXPECT_TRUE(document.contains(element)) << element.toStdString() << "\n" << document.toStdString();
}

TEST(CellGraph, TicksOfAHugeXEndAndTheLegendShowsTheFit)
{
    // Above 16777216 a float holds even whole numbers only, so 20240101 is stored as 20240100 and
    // the two points lie 2 apart. Adding a smaller tick step to such a number in float may not
    // move it at all, and a loop over the ticks would not end.
    CellData.Assign(std::vector<CellDataRec>{{.Shown = true, .XValue = 20240101.0F, .Abc = {4, 4, 4}},
                                             {.Shown = true, .XValue = 20240102.0F, .Abc = {4.1F, 4.1F, 4.1F}}});
    CellGraphSet.Series[0].Plotted = true;
    CellGraphSet.Series[0].FitKind = CellGraphFit::Linear;
    // The ranges are worked out after the points and the plotted series are set, as the drawing
    // relies on them.
    GetXRange();
    GetYRange();
    RecordingSurface surface({9000, 6000}, Medium::Screen);
    const GraphGeometry geometry = DrawCellGraph(surface, surface.Bounds(), true);
    EXPECT_GT(geometry.XScale, 0);
    const QStringList texts = surface.Texts();
    EXPECT_TRUE(std::ranges::any_of(texts, [](const QString& t) { return t.startsWith("a <c0="); }));
    // A hit gives the index of the series, counted from 0, so any value from 0 up means that the
    // legend was struck.
    EXPECT_GE(LegendHit(geometry, {geometry.Box.left() + 200, geometry.Box.top() + 150}), 0);
}

TEST(CellGraph, APointWithoutTheFigureStandsNowhereOnItsSeries)
{
    // The second pattern had no formula, and so no density.
    CellData.Assign(std::vector<CellDataRec>{{.Shown = true, .XValue = 1, .Abc = {4, 4, 4}, .Density = 2.5F},
                                             {.Shown = true, .XValue = 2, .Abc = {4.1F, 4.1F, 4.1F}},
                                             {.Shown = true, .XValue = 3, .Abc = {4.2F, 4.2F, 4.2F}, .Density = 2.4F}});
    // Clears every series first, since the settings are shared and one left plotted by an earlier
    // test would add to the single series expected below.
    for (CellGraphSeries& series : CellGraphSet.Series)
        series.Plotted = false;
    // Series 5 is the density. Assigning a fresh record also drops any fit or style it had.
    CellGraphSet.Series[5] = {.Plotted = true};
    const XYGraph graph = CellXYGraph();
    ASSERT_EQ(graph.Series.size(), 1U);
    std::vector<double> xs;
    for (const GraphPoint& point : graph.Series[0].Points)
        xs.push_back(point.X);
    // The density that was not given is 0 in the record. Were it taken as a figure, the point at X
    // 2 would appear here with a density of 0.
    EXPECT_EQ(xs, (std::vector<double>{1, 3}));
}

TEST(XYGraph, ALineJoinsPointsOfOneXInTheSeriesOrderAndPassesPointsWithoutAFigureBy)
{
    // Forty points, two at each X, the upper one first at every other X; and one whose Y is not a number.
    XYGraph graph{.X = {0, 21, 1}, .Y = {GraphAxis{0, 10, 1}, GraphAxis{}}};
    GraphSeries series{.LineStyle = 1};
    // Integer division puts two points at each X, from 20 down to 1. The heights run 8, 2, 2, 8
    // and repeat, so the upper point comes first at X 20, second at X 19, and so on.
    for (int i = 0; i < 40; ++i)
        series.Points.push_back({double(20 - i / 2), i % 4 == 0 || i % 4 == 3 ? 8.0 : 2.0});
    // The point without a figure goes into the middle of the series and shifts those after it by
    // one. It has to be passed by without breaking the line in two, hence one polyline of 40
    // points from 41.
    series.Points.insert(series.Points.begin() + 17, {5.5, NAN});
    graph.Series.push_back(series);
    RecordingSurface surface({6000, 4000}, Medium::Screen);
    const GraphGeometry geometry = DrawXYGraph(surface, graph, {0, 0, 6000, 4000}, true);
    const std::vector<DrawnFigure> lines = surface.Figures(Figure::Polyline);
    ASSERT_EQ(lines.size(), 1U);
    const std::vector<QPointF>& joined = lines[0].Points;
    ASSERT_EQ(joined.size(), 40U);
    // The drawn line runs from the left, the series from the right, but within a pair the order is
    // kept. For k = 0 the pair is series points 38 and 39 at X 1, for k = 38 points 0 and 1 at X
    // 20.
    for (std::size_t k = 0; k < 40; k += 2) {
        // From the left: X 1, 2, ..., the points of the series at each X in their own order.
        const std::size_t first = 39 - k - 1;
        // Counts the series as if the inserted point were not there: from 17 on, the index moves
        // up by one.
        const auto at = [&](std::size_t i) { return series.Points[i < 17 ? i : i + 1]; };
        // The axis begins at 0, so a height is the bottom of the frame plus the value times the
        // scale, with no offset for the least value.
        const double top = geometry.Box.bottom() + at(first).Y * geometry.YScale[0];
        const double next = geometry.Box.bottom() + at(first + 1).Y * geometry.YScale[0];
        EXPECT_NEAR(joined[k].y(), top, 1) << k;
        EXPECT_NEAR(joined[k + 1].y(), next, 1) << k;
    }
}

/// No two texts drawn on the surface overlap, and each lies on it.
void ExpectTextsApart(const RecordingSurface& surface, const testing::Message& where)
{
    const std::vector<DrawnFigure> texts = surface.Figures(Figure::Text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(surface.Bounds().contains(texts[i].Bounds)) << where << texts[i].Text.toStdString();
        // Starting after i compares each pair once and keeps a text from being tested against
        // itself. Boxes that merely touch do not count as overlapping.
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].Bounds.intersects(texts[j].Bounds))
                << where << texts[i].Text.toStdString() << " | " << texts[j].Text.toStdString();
    }
}

TEST(AnalysisPlots, OnScreenTheirTextsGrowWithTheFontStayWholeAndKeepApart)
{
    LoadBroadened();
    CellData.Assign(std::vector<CellDataRec>{{.Shown = true, .XValue = 1, .Abc = {4, 5, 6}},
                                             {.Shown = true, .XValue = 2, .Abc = {4.1F, 5.1F, 6.1F}}});
    CellGraphSet.Series[0].Plotted = CellGraphSet.Series[1].Plotted = true;
    // With no fit the legend entry of the first series carries no coefficients. Two series are
    // plotted so that the legend has a second line, which is the one tested.
    CellGraphSet.Series[0].FitKind = CellGraphFit::None;
    GetXRange();
    GetYRange();
    for (const double points : {9.0, 13.5}) {
        const Font face{.Points = points};
        const auto where = testing::Message() << points << ": ";
        RecordingSurface size({6000, 4000}, Medium::Screen);
        // The font goes to the box as well as to the drawing. A box measured for another size
        // would leave margins that the larger texts outgrow.
        DrawSizePlot(size, SizePlotBox(size.Size(), face), FitSizeStrain(), face);
        ExpectTextsApart(size, where);
        EXPECT_DOUBLE_EQ(size.FindText("Sin(Theta)")->Lettering.Face.Points, points);

        RecordingSurface cells({9000, 6000}, Medium::Screen);
        const GraphGeometry geometry = DrawCellGraph(cells, cells.Bounds(), true, face);
        ExpectTextsApart(cells, where);
        const std::vector<DrawnFigure> texts = cells.Figures(Figure::Text);
        const auto second = std::ranges::find_if(texts, [](const DrawnFigure& f) { return f.Text.startsWith('b'); });
        ASSERT_NE(second, texts.end()) << where;
        EXPECT_DOUBLE_EQ(second->Lettering.Face.Points, points);
        // Clicking the middle of the second entry must give series 1. At the larger font the
        // entries stand further apart, so the geometry handed back has to follow the font too.
        EXPECT_EQ(LegendHit(geometry, second->Bounds.center()), 1) << where;
    }
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.ShowPsiLabels = true;
    for (const double points : {9.0, 13.5}) {
        const Font face{.Points = points};
        RecordingSurface stress({6000, 4000}, Medium::Screen);
        DrawStressPlot(stress, StressPlotBox(stress.Size(), face), AnalyseStress(0), {}, face);
        ExpectTextsApart(stress, testing::Message() << points << ": ");
        EXPECT_DOUBLE_EQ(stress.FindText("sin(psi)^2")->Lettering.Face.Points, points);
    }
}

TEST(CellGraph, PrintsTheListAboveTheGraph)
{
    std::vector<CellDataRec> cells;
    for (int day = 1; day <= 8; ++day) {
        // The edges run from 4.152 on day 1 to 4.166 on day 8. Finding the first and the last of
        // them on the sheet below shows that the list was not cut short.
        const float a = 4.15F + 0.002F * float(day);
        cells.push_back({.Shown = true, .XValue = float(day), .Abc = {a, a, a}});
    }
    // The points are numbered from 0.
    CellData.Assign(std::span(cells).subspan(1));
    CellData[0] = cells[0];
    CellGraphSet.Series[0].Plotted = true;
    CellGraphSet.Series[0].FitKind = CellGraphFit::Linear;
    GetXRange();
    GetYRange();
    const Sheets sheets = RecordReport([](ReportPage& page) { DrawCellGraphReport(page, true); });
    ASSERT_EQ(sheets.size(), 1U);
    for (const DrawnFigure& text : sheets[0].Figures(Figure::Text))
        EXPECT_TRUE(sheets[0].Bounds().contains(text.Bounds)) << text.Text.toStdString();
    EXPECT_TRUE(sheets[0].FindText("4.1520") && sheets[0].FindText("4.1660"));
    const ScopedPdfPrinter printer("cell-graph");
    ASSERT_TRUE(PrintCellGraph(true));
    EXPECT_EQ(printer.Pages(), 1);
}

// A mask has as many decimals as the step needs: one for 0.5, two for 0.25, three for 0.125. Fewer
// would give neighbouring ticks the same text.
TEST(CellGraph, TickMasksFollowTheStep)
{
    EXPECT_EQ(GraphTickFormat(0.5), "#0.0");
    EXPECT_EQ(GraphTickFormat(0.25), "#0.00");
    EXPECT_EQ(GraphTickFormat(0.125), "#0.000");
    CellGraphSet.X.Inc = 5;
    // The step is the same in this check and the next; the flag alone turns a whole number into a
    // mask with decimals. A very small step goes over to powers of ten instead.
    EXPECT_EQ(GraphXTickFormat(CellGraphSet.X.Inc, false), "#");
    EXPECT_EQ(GraphXTickFormat(CellGraphSet.X.Inc, true), "#0.0##");
    CellGraphSet.X.Inc = 0.0001F;
    EXPECT_EQ(GraphXTickFormat(CellGraphSet.X.Inc, true), "0.00E+0#");
}

TEST(CellGraph, XmlListOfASetIsReplacedNotRepeated)
{
    CellData.Assign(std::vector<CellDataRec>{{.Shown = true, .XValue = 1, .Abc = {4, 4, 4}, .AbcEsd = {0.001F}}});
    QTemporaryDir folder;
    const QString path = folder.filePath("cells.xml");
    ASSERT_TRUE(SaveCellGraphReport(path));
    // Saved a second time to the same path, the list must take the place of the first one, so one
    // list is counted afterwards and not two.
    ASSERT_TRUE(SaveCellGraphReport(path));
    const QString text = TextOf(path);
    EXPECT_EQ(text.count("<UnitCellList "), 1);
    // The count is 2 for one assigned point, because point 0 is listed beside it.
    EXPECT_TRUE(text.contains("N=\"2\""));
    EXPECT_TRUE(text.contains("<a>4.0 (0.001)</a>"));
}

TEST(CellGraph, APointShowsNoFigureThatItLacksInTheListOnThePageOrInTheFiles)
{
    // The pattern before any cell; a refined cell; one calculated from the cell of another pattern, left out, with no
    // fit of its own and no formula for a density.
    CellData.Assign(std::vector<CellDataRec>{{.Shown = true,
                                              .XValue = 20,
                                              .Abc = {3.2498F, 3.2498F, 5.2066F},
                                              .Volume = 47.62F,
                                              .Density = 5.606F,
                                              .FitEsd = 0.0123F,
                                              .Delta2T = 0.0081F,
                                              .DeltaD = 0.00042F,
                                              .FomN = 88.5F,
                                              .FileName = "zincite-a"},
                                             {.XValue = 30,
                                              .Abc = {4.7589F, 4.7589F, 12.991F},
                                              .Volume = 254.8F,
                                              .Delta2T = 0.0412F,
                                              .DeltaD = 0.0021F,
                                              .FomN = 6.2F,
                                              .FileName = "zincite"}});
    // Point 0 is not touched by Assign, so it is emptied by hand to stand for a pattern without a
    // cell, whatever an earlier test left in it.
    CellData[0] = {};
    const Table table = CellListTable();
    const QStringList none = table.Row(1).Cells;
    // A figure that is lacking shows as a single space, not as an empty cell or a zero. Columns 1
    // to 10 hold the figures of the cell and of its fit.
    EXPECT_EQ(none.mid(1, 10), QStringList(10, " ")) << none.join('|').toStdString();
    EXPECT_EQ(table.Row(2).Cells.mid(6, 5), (QStringList{"5.6060", "0.0123", "0.0081", "0.00042", "88.5"}));
    // The slice begins one column earlier than in the row above, at the volume, and the two blanks
    // are the density and the fit ESD. This point is not marked as shown, yet it is listed.
    EXPECT_EQ(table.Row(3).Cells.mid(5, 6), (QStringList{"254.80", " ", " ", "0.0412", "0.00210", "6.2"}));

    QTemporaryDir folder;
    const QString listing = folder.filePath("cells.cdg");
    ASSERT_TRUE(SaveCellGraphReport(listing));
    // A density or fit ESD of 0 would be printed as 0.0000 in this listing, and none of the
    // figures given above contains that text.
    EXPECT_FALSE(TextOf(listing).contains("0.0000")) << TextOf(listing).toStdString();
    EXPECT_TRUE(TextOf(listing).contains("0.0123"));
    const QString xml = folder.filePath("cells.xml");
    ASSERT_TRUE(SaveCellGraphReport(xml));
    const std::optional<XmlNode> root = OpenXmlDocument(xml);
    ASSERT_TRUE(root);
    const XmlNode* list = root->Find("UnitCellList");
    ASSERT_TRUE(list);
    std::vector<QStringList> texts;
    for (const XmlNode& cell : list->Children) {
        // The list may hold other elements beside its cells; they are passed over so that the rows
        // count patterns only.
        if (cell.Name != "UnitCell")
            continue;
        QStringList row;
        for (const char* name : {"a", "Volume", "Density", "Fit-ESD", "AverageDelta-2T", "SmithSnyder-FOM"})
            row << cell.TextOf(name);
        texts.push_back(row);
    }
    ASSERT_EQ(texts.size(), 3U);
    // The pattern without a cell still has its element, which keeps the rows in step with the
    // points, but each of the six figures reads as empty.
    EXPECT_EQ(texts[0], QStringList(6, ""));
    EXPECT_EQ(texts[1], (QStringList{"3.2498", "47.62", "5.606", "0.0123", "0.0081", "88.5"}));
    EXPECT_EQ(texts[2], (QStringList{"4.7589", "254.8", "", "", "0.0412", "6.2"}));

    const Sheets sheets = RecordReport([](ReportPage& page) { DrawCellGraphReport(page, true); });
    ASSERT_EQ(sheets.size(), 1U);
    EXPECT_TRUE(sheets[0].FindText("0.0123"));
    EXPECT_FALSE(sheets[0].FindText("0.0000"));
    // Leaves the shared points empty for the tests that follow. Point 0 is reset on its own, as it
    // was at the start.
    CellData.Clear();
    CellData[0] = {};
}

TEST(LatticeReport, PrintsTheTableAndThePatternWithItsIndices)
{
    InstallRutileProfiles();
    CollectLatticePeaks();
    RefineLattice();
    PeakHeader.LabelItems = 0;
    // The pattern begins just below the means, whatever the table leaves of the page.
    const Sheets sheets = RecordReport([](ReportPage& page) { DrawLatticeReport(page, "rutile"); });
    ASSERT_EQ(sheets.size(), 1U);
    const DrawnFigure* means = sheets[0].FindText(LatticeMeansLine());
    const DrawnFigure* label = sheets[0].FindText("(110)");
    ASSERT_TRUE(means && label);
    // Measures from the foot of the means line to the top of the label over a peak. A pattern
    // pushed to a fixed place far down the page would widen this gap.
    EXPECT_LT(label->Bounds.top() - means->Bounds.bottom(), 1000);
    const ScopedPdfPrinter printer("lattice-report");
    ASSERT_TRUE(PrintLatticeReport("rutile"));
    EXPECT_EQ(printer.Pages(), 1);
}

/// The highest point of the longest line drawn (the pattern) within a label's width of the label's middle.
QPointF TraceTopNear(const RecordingSurface& sheet, const DrawnFigure& label)
{
    const std::vector<DrawnFigure> lines = sheet.Figures(Figure::Polyline);
    // The pattern is taken to be the polyline with the most points, since a scan has far more of
    // them than any other line on the sheet.
    const auto trace = std::ranges::max_element(lines, {}, [](const DrawnFigure& f) { return f.Points.size(); });
    // Starts below anything on the page. If no point lies near the label this huge value is
    // returned, and the callers' check that the label stands close over its peak then fails.
    QPointF top(0, std::numeric_limits<double>::max());
    if (trace != lines.end())
        for (const QPointF& point : trace->Points)
            if (std::abs(point.x() - label.Bounds.center().x()) < label.Bounds.width() && point.y() < top.y())
                top = point;
    return top;
}

double TraceTopUnder(const RecordingSurface& sheet, const DrawnFigure& label)
{
    return TraceTopNear(sheet, label).y();
}

TEST(LatticeReport, TheIndicesStandOverTheirPeaks)
{
    // The zoom pane shows the foot of the peaks only, and the page shows them whole; or the pattern is drawn 0.15
    // degree on, where the labels stay over the peaks' tops rather than over their flanks.
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"the page raises the intensity axis", [] { PlotState.ViewHi /= 4; }},
        {"a zero shift", [] { PlotState.ZeroShift = 0.15F; }}};
    for (const auto& [name, change] : cases) {
        InstallPattern(GaussianScan({{27.435, 1000}, {36.079, 500}}, 20, 70));
        FitProfile = {{.TwoTheta = 27.435F, .TopCounts = 1100, .BackCounts = 100, .H = 1, .K = 1},
                      {.TwoTheta = 36.079F, .TopCounts = 600, .BackCounts = 100, .H = 1, .L = 1}};
        LatticeSet.CellType = 2;
        CollectLatticePeaks();
        PeakHeader.LabelItems = 0;
        // Applied after the pattern is installed and its peaks collected, so that the changed view
        // or shift is what the page starts from.
        change();
        const Sheets sheets = RecordReport([](ReportPage& page) { DrawLatticeReport(page, "rutile"); });
        // Put back straight after drawing, ahead of the first assertion that could leave the test,
        // so the shift does not pass on to another case or test.
        PlotState.ZeroShift = 0;
        ASSERT_EQ(sheets.size(), 1U) << name;
        for (const char* indices : {"(110)", "(101)"}) {
            const DrawnFigure* label = sheets[0].FindText(indices);
            ASSERT_TRUE(label) << name << ' ' << indices;
            const double top = TraceTopUnder(sheets[0], *label);
            EXPECT_LE(label->Bounds.bottom(), top) << name << ' ' << indices;
            // Together with the line above this keeps the label over its peak but near it: with a
            // height of 200 and a top at 3000, the foot must lie above 3000 and below 2400 on the
            // page, that is between the two.
            EXPECT_GT(label->Bounds.bottom(), top - 3 * label->Bounds.height()) << name << ' ' << indices;
            // Centred over the top as the pattern is drawn, not where the peak would stand unshifted.
            EXPECT_NEAR(label->Bounds.center().x(), TraceTopNear(sheets[0], *label).x(), 8) << name << ' ' << indices;
        }
    }
}

TEST(LatticeReport, TheIndicesOfNearPeaksStandOneAboveTheOther)
{
    // Two weak peaks closer on the page than their labels are wide, beside a strong one that sets the scale.
    InstallPattern(GaussianScan({{25.58, 4000}, {41.68, 150}, {43.36, 160}, {57.50, 150}}, 10, 150));
    // The top counts include the background: a height of 4000 over 100 is given as 4100, in line
    // with the scan above.
    FitProfile = {{.TwoTheta = 25.58F, .TopCounts = 4100, .BackCounts = 100, .K = 1, .L = 2},
                  {.TwoTheta = 41.68F, .TopCounts = 250, .BackCounts = 100, .L = 6},
                  {.TwoTheta = 43.36F, .TopCounts = 260, .BackCounts = 100, .H = 2, .L = 2},
                  {.TwoTheta = 57.50F, .TopCounts = 250, .BackCounts = 100, .H = 1, .K = 1, .L = 6}};
    LatticeSet.CellType = 2;
    CollectLatticePeaks();
    PeakHeader.LabelItems = 0;
    const Sheets sheets = RecordReport([](ReportPage& page) { DrawLatticeReport(page, "corundum"); });
    ASSERT_EQ(sheets.size(), 1U);
    std::vector<QRectF> boxes;
    for (const char* indices : {"(012)", "(006)", "(202)", "(116)"}) {
        const DrawnFigure* label = sheets[0].FindText(indices);
        ASSERT_TRUE(label) << indices;
        // Each label is compared with those found before it, so after the fourth every pair has
        // been tested.
        for (const QRectF& other : boxes)
            EXPECT_FALSE(other.intersects(label->Bounds)) << indices;
        boxes.push_back(label->Bounds);
        // Still over its own peak, a label height or two above it.
        const double top = TraceTopUnder(sheets[0], *label);
        EXPECT_LE(label->Bounds.bottom(), top) << indices;
        EXPECT_GT(label->Bounds.bottom(), top - 3 * label->Bounds.height()) << indices;
    }
    // A label clear of the others stays where it was: one label height over its peak.
    const DrawnFigure* alone = sheets[0].FindText("(116)");
    // The tolerance of half a height sets this apart from a raised label: with a height of 200 the
    // foot must lie 100 to 300 over the peak, whereas one more step up would put it at about 400.
    EXPECT_NEAR(alone->Bounds.bottom(), TraceTopUnder(sheets[0], *alone) - alone->Bounds.height(),
                alone->Bounds.height() / 2);
}

} // namespace
} // namespace kelo
