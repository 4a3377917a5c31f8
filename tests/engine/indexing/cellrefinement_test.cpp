#include "cellfixture.h"
#include "engine/indexing/calclist.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellreport.h"
#include "engine/indexing/cellrun.h"
#include "engine/indexing/reflectioncalc.h"
#include "engine/model/anodes.h"
#include "engine/model/cellgraph.h"
#include "engine/model/prefs.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/formula.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/cell/reflections.h"
#include "platform/numbertext.h"
#include "support/engine/reportsheets.h"
#include "support/shareddata.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

/// The angles of the first eleven lines of silicon, `high` degree high.
std::vector<float> SiliconAngles(float high)
{
    const CellRec truth = Silicon(5.43088F);
    std::vector<LineRec> lines = CalcHKL(truth, {.HighDStar = 1 / 0.9, .MaxIndex = 20});
    lines.resize(11);
    std::vector<float> angles;
    for (const LineRec& line : lines)
        angles.push_back(SinToTwoTheta(HalfLambda() / line.D) + high);
    return angles;
}

/// The first eleven lines of silicon as peaks, 0.05 degree high, and matched to the lines of a cell of 5.43.
ReflList SiliconPeaks(float moved)
{
    std::vector<float> angles = SiliconAngles(0.05F);
    angles[5] += moved;
    UsePeaks(angles, 20, 140);
    const CellRec start = Silicon(5.43F);
    ReflList reflections = SetReflLines(CalcHKL(start, {.HighDStar = 1 / 0.9, .MaxIndex = 20}));
    CalibSet.ErrorWindow = 0.3F;
    EXPECT_EQ(CalibratePeakList(start, reflections), 11);
    return reflections;
}

TEST(CellRun, SiliconWithAZeroOffset)
{
    ReflList reflections = SiliconPeaks(0);
    CellRec cell = Silicon(5.43F);
    cell.TwoThetaLo = 20;
    cell.TwoThetaHi = 140;
    cell.RefineZero = true;
    CalibSetRec settings = CalibSet;
    const CellRunResult result = RunCellRefinement(cell, reflections, settings);
    EXPECT_TRUE(result.Refined);
    EXPECT_TRUE(result.Converged);
    EXPECT_TRUE(result.Esds);
    EXPECT_NEAR(cell.Lengths[0], 5.4309, 0.00006);
    EXPECT_NEAR(cell.ZeroOffset, 0.050, 0.0006);
    EXPECT_GT(cell.Esd[0], 0);
    EXPECT_LT(settings.MatchCount, 0);
    // The refined cell is the current pattern's point of the graph of cell data.
    EXPECT_TRUE(CellData[0].Shown);
    EXPECT_FLOAT_EQ(CellData[0].Abc[0], cell.Lengths[0]);
}

TEST(CellRun, AStrayPeakIsExcluded)
{
    ReflList reflections = SiliconPeaks(0.15F);
    CellRec cell = Silicon(5.43F);
    cell.TwoThetaLo = 20;
    cell.TwoThetaHi = 140;
    cell.RefineZero = true;
    CalibSetRec settings = CalibSet;
    ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined);
    int excluded = 0;
    for (const ReflRec& r : reflections)
        if (r.State == ReflState::Excluded && r.PeakIndex == 6)
            ++excluded;
    EXPECT_EQ(excluded, 1);
    EXPECT_NEAR(cell.Lengths[0], 5.4309, 0.0002);
}

TEST(CellRun, AnOutlierTestNotAtRestByTheLastPassStillGivesTheDeviationsOfThatPass)
{
    // Measured peaks scatter: the outlier test keeps finding lines at its limit.
    const std::array<float, 11> scatter{0.004F,  -0.012F, 0.009F,  0.015F, -0.006F, 0.011F,
                                        -0.014F, 0.003F,  -0.009F, 0.013F, -0.002F};
    struct Case {
        float High;
        bool AllPeaks;
    };
    for (const Case c : {Case{140, false}, Case{100, false}, Case{100, true}}) {
        ReflList reflections = SiliconPeaks(0);
        CurrentScan.StepSize = 0.02F; // the lines left out lie beyond what such steps tell
        for (int p = 1; p <= PeakList.Count(); ++p)
            PeakList[p].TwoTheta += scatter[std::size_t(p - 1)];
        ASSERT_EQ(CalibratePeakList(Silicon(5.43F), reflections), 11);
        CellRec cell = Silicon(5.43F);
        cell.TwoThetaLo = 20;
        cell.TwoThetaHi = c.High;
        cell.RefineZero = true;
        CalibSetRec settings = CalibSet;
        settings.UseAllPeaks = c.AllPeaks;
        const CellRunResult result = RunCellRefinement(cell, reflections, settings);
        ASSERT_TRUE(result.Refined) << c.High;
        EXPECT_TRUE(result.Esds) << c.High << " " << result.Passes;
        EXPECT_GT(cell.Esd[0], 0) << c.High;
        EXPECT_LT(cell.Esd[0], 0.002) << c.High;
        EXPECT_GT(cell.Esd[6], 0) << c.High;
        EXPECT_NEAR(cell.Lengths[0], 5.4309, 0.002) << c.High;
        // The lines beyond the range are left out, as in the pass that the deviations come from.
        for (const ReflRec& r : reflections)
            if (r.PeakIndex > 0 && PeakList[r.PeakIndex].TwoTheta - cell.ZeroOffset > c.High) {
                EXPECT_EQ(r.State, ReflState::Excluded) << c.High;
            }
        EXPECT_GT(settings.StdDev, 0) << c.High;
    }
}

TEST(CellRun, TooFewPeaksLeaveTheCell)
{
    ReflList reflections = SiliconPeaks(0);
    for (int i = 3; i <= reflections.Count(); ++i)
        reflections[i].State = ReflState::Unmatched;
    CellRec cell = Silicon(5.43F);
    cell.TwoThetaLo = 20;
    cell.TwoThetaHi = 140;
    cell.RefineZero = true;
    cell.RefineDisplacement = true;
    CalibSetRec settings = CalibSet;
    EXPECT_FALSE(RunCellRefinement(cell, reflections, settings).Refined);
    EXPECT_FLOAT_EQ(cell.Lengths[0], 5.43F);
    EXPECT_FALSE(CellRefined);
}

/// Silicon's cell near its own, refined with its zero offset from 20 to 140 degrees.
CellRec SiliconToRefine()
{
    CellRec cell = Silicon(5.43F);
    cell.TwoThetaLo = 20;
    cell.TwoThetaHi = 140;
    cell.RefineZero = true;
    return cell;
}

TEST(CellRun, NoEsdOfFitIsLeftFromAnEarlierFit)
{
    ReflList reflections = SiliconPeaks(0);
    CellRec cell = SiliconToRefine();
    CalibSetRec settings = CalibSet;
    ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined);
    ASSERT_GT(settings.StdDev, 0);
    // A run that cannot refine has no fit.
    for (int i = 3; i <= reflections.Count(); ++i)
        reflections[i].State = ReflState::Unmatched;
    EXPECT_FALSE(RunCellRefinement(cell, reflections, settings).Refined);
    EXPECT_EQ(settings.StdDev, 0);
    // Nor have lines assigned anew, as for other peaks.
    CalibSet.StdDev = 0.0123F;
    Cell = SiliconToRefine();
    Cell.Esd = {0.000034F, 0, 0, 0, 0, 0, 0.002F, 0};
    EXPECT_GT(CalcLines(Reassign::All), 2);
    EXPECT_EQ(CalibSet.StdDev, 0);
    // Nor the ESDs of the constants that it refined.
    EXPECT_EQ(Cell.Esd, decltype(Cell.Esd){});
    EXPECT_EQ(FitStatsTexts(CellFitStats())[0], "ESD of Fit = ?");
    EXPECT_EQ(CellData[0].FitEsd, 0);
    // Nor lines that went with their peaks, as for the next pattern.
    CalibSet.StdDev = 0.0123F;
    ClearPeakList();
    EXPECT_FALSE(FitStatsTexts(CellFitStats())[0].contains("0.0123"));
    if (CurrentScan.Title.trimmed().isEmpty()) {
        EXPECT_FALSE(CellData[0].FileName.endsWith(u'\\')) << CellData[0].FileName.toStdString();
    }
}

TEST(CellRun, TheGraphTakesThePatternsPointOnlyFromARefinementOfItsPeaks)
{
    ReflList reflections = SiliconPeaks(0);
    // A pattern loaded after another: the shared cell is a start, not this pattern's result.
    CellRefined = false;
    CalibSet.StdDev = 0;
    Cell = SiliconToRefine();
    ASSERT_GT(CalcLines(Reassign::All), 2);
    EXPECT_FALSE(CellData[0].Shown);
    EXPECT_EQ(CellData[0].FitEsd, 0);
    CellRec cell = SiliconToRefine();
    CalibSetRec settings = CalibSet;
    ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined);
    EXPECT_TRUE(CellData[0].Shown);
    // Lines assigned anew from the cell refined on this pattern keep its point.
    Cell = cell;
    ASSERT_GT(CalcLines(Reassign::All), 2);
    EXPECT_TRUE(CellData[0].Shown);
    // A cell typed since, or taken from a card, is no result of this pattern, though the run before refined another;
    // the refined one taken back is.
    Cell.Lengths = {5.435F, 5.435F, 5.435F};
    ASSERT_GT(CalcLines(Reassign::All), 2);
    EXPECT_FALSE(CellData[0].Shown);
    EXPECT_FALSE(IsRefinedCell(Cell));
    Cell = cell;
    ASSERT_GT(CalcLines(Reassign::All), 2);
    EXPECT_TRUE(CellData[0].Shown);
    EXPECT_TRUE(IsRefinedCell(Cell));
    // A refinement that cannot run leaves no point of it.
    for (int i = 3; i <= reflections.Count(); ++i)
        reflections[i].State = ReflState::Unmatched;
    EXPECT_FALSE(RunCellRefinement(cell, reflections, settings).Refined);
    EXPECT_FALSE(CellData[0].Shown);
}

TEST(ReflectionCalc, SiliconMerged)
{
    CellRec cell = Silicon(5.43088F);
    cell.TwoThetaLo = 0;
    cell.TwoThetaHi = 100;
    cell.MaxLines = MaxCellLines;
    const std::vector<LineRec> lines = GenerateReflections(CentringCode::Primitive, cell);
    ASSERT_GE(lines.size(), 8U);
    EXPECT_EQ(lines[0].Hkl(), (Miller{1, 1, 1}));
    EXPECT_NEAR(lines[0].TwoTheta, 28.442, 0.0015);
    EXPECT_EQ(lines[0].Intensity, 8);
    EXPECT_EQ(lines[1].Hkl(), (Miller{2, 2, 0}));
    const LineRec& last = lines.back();
    EXPECT_NEAR(last.TwoTheta, 94.951, 0.0015);
    EXPECT_EQ(last.Intensity, 32);
    EXPECT_EQ(last.Tag, 1);
    EXPECT_FLOAT_EQ(cell.TwoThetaLo, 0.01F);
    EXPECT_EQ(cell.LineCount, int(lines.size()));
    EXPECT_NEAR(CalcDensity(FormulaElems("Si"), 8, cell.Volume), 2.329, 0.0005);
}

/// Silicon's merged lines up to 100 degrees as the calculator's, under the cell text.
void CalculateSilicon()
{
    UsePeaks({}, 20, 100);
    Cell = Silicon(5.43088F);
    Cell.TwoThetaLo = 20;
    Cell.TwoThetaHi = 100;
    Cell.MaxLines = MaxCellLines;
    CalcList.Lines = GenerateReflections(CentringCode::Primitive, Cell);
    CalcList.FileId = CellLineText(Cell);
    CalcList.FileBase.clear();
}

TEST(ReflectionList, RowsOverlayAndFiles)
{
    CalculateSilicon();
    const Table table = CalcLineTable();
    ASSERT_EQ(table.RowCount(), int(CalcList.Lines.size()));
    EXPECT_EQ(table.Row(1).Cells.first(), "  1");
    EXPECT_THAT(table.Row(1).Cells.mid(table.Row(1).Cells.size() - 3), testing::ElementsAre("28.442", "8", ""));
    EXPECT_EQ(table.Row(table.RowCount()).Cells.last(), "m");
    // The cell text names the list; a typed name stands before the cell text.
    EXPECT_EQ(CalcListTitle(), CellLineText(Cell));
    EXPECT_TRUE(CalcCellInfoText().startsWith(CellLineText(Cell) + " Fd-3m (227) <origin 2>, Cubic, "))
        << CalcCellInfoText().toStdString();
    EXPECT_EQ(CalcOverlay().FileName, QString("%1 Lines").arg(CalcList.Lines.size()));
    CellFormula = "Si";
    EXPECT_EQ(CalcOverlay().Name, CellLineText(Cell));
    EXPECT_TRUE(CalcOverlay().Formula.isEmpty());
    CellFormula.clear();
    EXPECT_EQ(CalcListFile("dsp"), "*.dsp");
    CalcList.FileId = "Silicon";
    EXPECT_EQ(CalcListTitle(), "Silicon (" + CellLineText(Cell) + ")");
    EXPECT_EQ(CalcOverlay().FileName, "Silicon");
    EXPECT_EQ(CalcOverlay().Lines[0].Intensity, 8);

    // The listing as text and as XML; the d-I list as its own file and as XML, with the multiplicities.
    const QString text = Scratch("si.hkl");
    ASSERT_TRUE(SaveCalcListing(text));
    const QByteArray listing = BytesOf(text);
    EXPECT_TRUE(listing.contains("Lines in Range (p - Line Multiplicity, m - Merged Reflections)"));
    EXPECT_TRUE(listing.contains("Silicon (CELL: "));
    EXPECT_FALSE(listing.startsWith("<?xml"));
    for (const QString name : {"si.xml", "list.xrdml"}) {
        ASSERT_TRUE(SaveCalcListing(Scratch(name)));
        const std::optional<XmlNode> root = OpenXmlDocument(Scratch(name));
        ASSERT_TRUE(root);
        const std::vector<XmlLineList> lists = ReadXmlLineLists(*root);
        ASSERT_EQ(lists.size(), 1U);
        EXPECT_EQ(lists[0].Lines.size(), CalcList.Lines.size());
        EXPECT_TRUE(lists[0].Label.startsWith("Silicon (CELL: "));
    }
    ASSERT_TRUE(SaveCalcDIList(Scratch("si.dsp")));
    const std::optional<OverlayRec> read = ReadDIFile(Scratch("si.dsp"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Lines.size(), CalcList.Lines.size());
    EXPECT_EQ(read->Lines.back().Intensity * 8, read->Lines[0].Intensity * 32);
    EXPECT_TRUE(BytesOf(Scratch("si.dsp")).contains("    32.0"));
    EXPECT_EQ(read->Lines.back().Hkl(), CalcList.Lines.back().Hkl());
}

/// The list of silicon's lines between the two angles.
void CalculateSiliconBetween(float low, float high)
{
    UsePeaks({}, 20, 100);
    Cell = Silicon(5.43088F);
    Cell.TwoThetaLo = low;
    Cell.TwoThetaHi = high;
    Cell.MaxLines = MaxCellLines;
    CellRec cell = Cell;
    ASSERT_TRUE(CalculateCalcList(CentringCode::Primitive, cell));
}

TEST(ReflectionList, FollowsTheWavelength)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSiliconBetween(20, 30));
    ASSERT_EQ(CalcList.Lines.size(), 1U);
    const float d = CalcList.Lines[0].D;
    EXPECT_NEAR(CalcList.Lines[0].TwoTheta, 28.44, 0.01);
    {
        // The longer wavelength puts the line beyond the range: it is kept where that wavelength puts it.
        const PatternAnodeInUse chromium(FindAnode("Cr"));
        EXPECT_FALSE(CalcListAtWavelength());
        EXPECT_TRUE(CalcList.NoneInRange);
        ASSERT_EQ(CalcList.Lines.size(), 1U);
        EXPECT_FLOAT_EQ(CalcList.Lines[0].D, d);
        EXPECT_NEAR(CalcList.Lines[0].TwoTheta, SinToTwoTheta(HalfLambda() / d), 0.001);
        EXPECT_GT(CalcList.Lines[0].TwoTheta, 40);
    }
    // Back under copper the range holds its line again.
    EXPECT_TRUE(CalcListAtWavelength());
    EXPECT_FALSE(CalcList.NoneInRange);
    ASSERT_EQ(CalcList.Lines.size(), 1U);
    EXPECT_NEAR(CalcList.Lines[0].TwoTheta, 28.44, 0.01);
}

TEST(ReflectionList, LinesBeyondTheWavelengthsReachAreLeftOut)
{
    const PatternAnodeInUse molybdenum(FindAnode("Mo"));
    ASSERT_NO_FATAL_FAILURE(CalculateSiliconBetween(60, 65));
    const std::size_t count = CalcList.Lines.size();
    ASSERT_GE(count, 2U);
    {
        // Every d of the range lies below half the copper wavelength: no line of it has an angle there.
        const PatternAnodeInUse copper(FindAnode("Cu"));
        ASSERT_TRUE(std::ranges::all_of(CalcList.Lines, [](const LineRec& line) { return line.D < HalfLambda(); }));
        EXPECT_FALSE(CalcListAtWavelength());
        EXPECT_TRUE(CalcList.NoneInRange);
        EXPECT_TRUE(CalcList.Lines.empty());
        LinesToRefl(CalcList.Lines);
        EXPECT_TRUE(Refl.Empty());
        EXPECT_EQ(CalcLineTable().RowCount(), 0);
    }
    // The list still follows its cell and range: back under molybdenum they hold their lines again.
    EXPECT_TRUE(CalcListAtWavelength());
    EXPECT_FALSE(CalcList.NoneInRange);
    EXPECT_EQ(CalcList.Lines.size(), count);
    EXPECT_TRUE(std::ranges::all_of(CalcList.Lines,
                                    [](const LineRec& line) { return line.TwoTheta > 60 && line.TwoTheta < 65; }));
}

TEST(ReflectionList, OverlayTakesAtMost999Lines)
{
    CalculateSilicon();
    CalcList.Lines.resize(1200, CalcList.Lines.back());
    EXPECT_EQ(CalcOverlay().Lines.size(), 999U);
    EXPECT_EQ(CalcOverlay().FileName, "999 Lines");
}

TEST(ReflectionList, PrintedInTwoBlocks)
{
    CalculateSilicon();
    CalcList.Lines.resize(150, CalcList.Lines.back());
    // A pattern loaded, which the page's title band names.
    CurrentScan.FileName = "silicon.xy";
    CurrentScan.Counts.assign(100, 50);
    const Sheets sheets = RecordReport(DrawCalcLines);
    ASSERT_GE(sheets.size(), 1U);
    const QStringList texts = sheets.front().Texts();
    // Both blocks have their captions, the merged mark is not printed, and the cell heads the page.
    EXPECT_EQ(texts.count("p"), 2);
    EXPECT_FALSE(texts.contains("m"));
    EXPECT_TRUE(std::ranges::any_of(texts, [](const QString& t) { return t.startsWith("CELL: "); }));
    EXPECT_TRUE(std::ranges::any_of(texts, [](const QString& t) { return t.contains("[silicon.xy]"); }));
    EXPECT_TRUE(texts.contains("150") || sheets.size() > 1);
    const DrawnFigure* first = sheets.front().FindText("1");
    const DrawnFigure* second = sheets.front().FindText("2");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->Points[0].x(), second->Points[0].x(), 1);

    const ScopedPdfPrinter printer("reflection-list");
    ASSERT_TRUE(PrintCalcLines());
    EXPECT_EQ(printer.Pages(), std::ssize(sheets));
}

/// The silicon peaks with one stray, refined from 5.43 with the zero offset, as the working cell.
void RefinedSilicon()
{
    SiliconPeaks(0.15F);
    Cell = Silicon(5.43F);
    Cell.TwoThetaLo = 20;
    Cell.TwoThetaHi = 140;
    Cell.RefineZero = true;
    InitialCell = Cell;
    CalibSet.ErrorWindow = 0.3F;
    CalibSet.LineSource = CellLineSource::AllReflections;
    CellFormula.clear();
    ASSERT_GE(CalcLines(Reassign::All), 10);
    ASSERT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
}

TEST(CellRun, ACellRefinedElsewhereHasItsLinesWhereItPutsThem)
{
    // Whole pattern fitting hands back silicon at 5.4340 with a zero offset of 0.03: the lines lie where that cell
    // puts them, not where the cell refined before did, and their fit is not yet made.
    RefinedSilicon();
    ASSERT_GT(CalibSet.StdDev, 0);
    Cell.Lengths = {5.434F, 5.434F, 5.434F};
    Cell.ZeroOffset = 0.03F;
    CalcVolume(Cell);
    const int matched = PlaceLinesOfCellRefinedElsewhere();
    EXPECT_GE(matched, 10);
    EXPECT_EQ(PeakHeader.IndexedPeaks, matched);
    EXPECT_EQ(CalibSet.MatchCount, -matched);
    EXPECT_EQ(FitStatsTexts(CellFitStats())[0], "ESD of Fit = ?");
    for (const ReflRec& line : Refl) {
        EXPECT_FLOAT_EQ(line.TwoThetaCalc, SinToTwoTheta(float(CalcDsp(Cell, line.H, line.K, line.L)) * HalfLambda()));
        if (IsUsed(line)) {
            EXPECT_NEAR(line.DeltaTwoTheta, line.TwoThetaCalc + 0.03F - PeakList[line.PeakIndex].TwoTheta, 1e-4);
        }
    }
}

TEST(CellLines, APeakMovedToALineLeftOutTakesThePlaceOfThatLinesPeak)
{
    // Silicon's sixth peak, 0.15 degree off, is left out of the fit, its line keeping it; the fifth line's peak moved
    // to that line leaves the sixth peak without a line and without its indices, and weighs the line by its own
    // variance.
    RefinedSilicon();
    int left = 0;
    for (int i = 1; i <= Refl.Count(); ++i)
        if (Refl[i].State == ReflState::Excluded && Refl[i].PeakIndex > 0)
            left = i;
    ASSERT_GT(left, 1);
    ASSERT_EQ(Refl[left - 1].State, ReflState::Used);
    const int own = Refl[left].PeakIndex;
    const int moved = Refl[left - 1].PeakIndex;
    PeakList[moved].TwoThetaESD = 0.002F;
    const int indexed = PeakHeader.IndexedPeaks;
    const int matches = CalibSet.MatchCount;
    ASSERT_TRUE(ReassignPeak(left - 1, +1));
    EXPECT_EQ(Refl[left].PeakIndex, moved);
    EXPECT_EQ(Refl[left].State, ReflState::Used);
    EXPECT_FLOAT_EQ(Refl[left].Weight, 0.00001F / 0.002F);
    const auto indices = [](const PeakRec& peak) { return Miller{peak.H, peak.K, peak.L}; };
    EXPECT_EQ(indices(PeakList[moved]), Refl[left].Hkl());
    EXPECT_EQ(indices(PeakList[own]), (Miller{0, 0, 0}));
    EXPECT_EQ(PeakHeader.IndexedPeaks, indexed - 1);
    EXPECT_EQ(CalibSet.MatchCount, matches + 1);
}

TEST(CellRun, ATermHeldAtItsValueKeepsNoDeviationOfAnEarlierRun)
{
    RefinedSilicon();
    ASSERT_GT(Cell.Esd[6], 0);
    // The zero offset held at its refined value, the displacement refined and then held in turn.
    for (const bool displacement : {true, false}) {
        const float zero = Cell.ZeroOffset;
        Cell.RefineZero = false;
        Cell.RefineDisplacement = displacement;
        ASSERT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
        EXPECT_EQ(Cell.ZeroOffset, zero);
        EXPECT_EQ(Cell.Esd[6], 0);
        EXPECT_EQ(Cell.Esd[7] > 0, displacement);
        ASSERT_TRUE(SaveCellReport(Scratch("held.xrdml")));
        const std::optional<XmlNode> root = OpenXmlDocument(Scratch("held.xrdml"));
        ASSERT_TRUE(root);
        const XmlNode* refinement = XmlFindPatternNode(*root)->Find("CellRefinement");
        ASSERT_TRUE(refinement);
        EXPECT_FALSE(refinement->Find("ZeroOffset")->Text.contains('('))
            << refinement->Find("ZeroOffset")->Text.toStdString();
        EXPECT_EQ(refinement->Find("Displacement")->Text.contains('('), displacement);
    }
}

TEST(CellReport, TheInitialCellReadsAsItsBoxesAndADeviationNotComputedIsLeftOut)
{
    RefinedSilicon();
    QStringList lines = CellReportLines();
    EXPECT_EQ(lines[1], "Initial Cell = 5.43 x 5.43 x 5.43 <90.0 x 90.0 x 90.0>");
    ASSERT_GT(Cell.Esd[0], 0);
    EXPECT_EQ(lines[2], "Refined Cell = " + FormatNum(Cell.Lengths[0], 5) + "(" + FormatNum(Cell.Esd[0], 6) + ")");

    // As a run leaves them when its outlier test never came to rest.
    Cell.Esd = {};
    lines = CellReportLines();
    EXPECT_EQ(lines[2], "Refined Cell = " + FormatNum(Cell.Lengths[0], 5));
}

TEST(CellReport, EightLinesTextAndXml)
{
    RefinedSilicon();
    const QStringList lines = CellReportLines();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Cell Type = Cubic, Fd-3m (227) <origin 2>"); // as the list of space groups names it
    EXPECT_TRUE(lines[1].startsWith("Initial Cell = 5.43"));
    EXPECT_TRUE(lines[2].startsWith("Refined Cell = 5.430"));
    EXPECT_TRUE(lines[3].contains("(Chemical Formula =(Unknown), Z="));
    EXPECT_TRUE(lines[6].contains("(x) Outlier Rejection at ")) << lines[6].toStdString();

    ASSERT_TRUE(SaveCellReport(Scratch("si.abc")));
    const QByteArray text = BytesOf(Scratch("si.abc"));
    EXPECT_TRUE(text.contains("Initial Cell = "));
    EXPECT_TRUE(text.contains("2T(cal)"));
    EXPECT_FALSE(text.startsWith("<?xml"));

    Cell.Displacement = 0.012345F;
    Cell.Esd[7] = 0.00021F;
    ASSERT_TRUE(SaveCellReport(Scratch("si.xrdml")));
    const std::optional<XmlNode> root = OpenXmlDocument(Scratch("si.xrdml"));
    ASSERT_TRUE(root);
    const XmlNode* refinement = XmlFindPatternNode(*root)->Find("CellRefinement");
    ASSERT_TRUE(refinement);
    EXPECT_EQ(refinement->Attr("N"), QString::number(Refl.Count()));
    EXPECT_EQ(refinement->Find("PeakLocation")->Text, "Marked Peaks");
    EXPECT_EQ(refinement->Find("IntensityWeighting")->Text, "Sqrt(I%)");
    EXPECT_TRUE(refinement->Find("ZeroOffset")->Text.startsWith("0.05"));
    EXPECT_EQ(refinement->Find("Displacement")->Text, "0.0123 (0.00021)"); // in the zero offset's form
    EXPECT_FALSE(refinement->Find("Fit-ESD")->Text.isEmpty());
    const XmlNode* cell = refinement->Find("UnitCell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Attr("System"), "Cubic");
    EXPECT_EQ(cell->Find("SpaceGroup")->Text, "Fd-3m (227) <origin 2>");
    EXPECT_TRUE(cell->Find("a")->Text.startsWith("5.430"));
    EXPECT_FALSE(cell->Find("Formula"));
    EXPECT_EQ(cell->Find("InitialCell")->Find("a")->Text, "5.43");
    const std::vector<const XmlNode*> reflections = refinement->All("Reflection");
    ASSERT_EQ(int(reflections.size()), Refl.Count());
    int outliers = 0;
    for (const XmlNode* r : reflections)
        outliers += r->Text == "Outlier" ? 1 : 0;
    EXPECT_EQ(outliers, 1);
    EXPECT_EQ(reflections[0]->Attr("hkl"), "1 1 1");
    EXPECT_TRUE(reflections[0]->Find("Obsv-2T"));

    // A cell typed after the refinement, its lines matched to the peaks, is none that these lines refined.
    const QString notRefined = "Cell Not Refined from These Lines - Refine to Fit Its Constants to Their Peaks!";
    EXPECT_FALSE(CellReportLines().contains(notRefined));
    Cell.Lengths = {5.432F, 5.432F, 5.432F};
    ASSERT_GE(CalcLines(Reassign::All), 10);
    EXPECT_TRUE(CellReportLines().contains(notRefined));
    ASSERT_TRUE(SaveCellReport(Scratch("typed.xrdml")));
    const std::optional<XmlNode> typed = OpenXmlDocument(Scratch("typed.xrdml"));
    ASSERT_TRUE(typed);
    QStringList notes;
    for (const XmlNode* note : XmlFindPatternNode(*typed)->Find("CellRefinement")->All("Note"))
        notes << note->Text;
    EXPECT_TRUE(notes.contains(notRefined)) << notes.join('\n').toStdString();
}

// Options changed after a refinement refined nothing: its reports name those that it ran with, until a run under the
// new ones, or a cell that no run refined, where they name those set.
TEST(CellReport, NamesTheOptionsOfItsRunNotThoseSetSince)
{
    RefinedSilicon();
    CalibSet.UseAllPeaks = false;
    CalibSet.OutlierFactor = 2;
    ASSERT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
    const QString ran = "Sqrt(I%), Two-Theta Range = 20.0/140.0(deg), (x) Outlier Rejection at 2.0 sigmas";
    const auto weighting = [] { return CellReportLines()[6]; };
    const auto window = [] { return CellReportLines()[4]; };
    ASSERT_TRUE(weighting().endsWith(ran)) << weighting().toStdString();
    ASSERT_TRUE(window().startsWith("Two-Theta Error Window = 0.3(deg)")) << window().toStdString();

    Cell.Weighting = 0;
    Cell.TwoThetaHi = 100;
    CalibSet.OutlierFactor = 3.5F;
    CalibSet.ErrorWindow = 0.1F;
    EXPECT_TRUE(weighting().endsWith(ran)) << weighting().toStdString();
    EXPECT_TRUE(window().startsWith("Two-Theta Error Window = 0.3(deg)")) << window().toStdString();
    ASSERT_TRUE(SaveCellReport(Scratch("options.xrdml")));
    const std::optional<XmlNode> root = OpenXmlDocument(Scratch("options.xrdml"));
    ASSERT_TRUE(root);
    const XmlNode* refinement = XmlFindPatternNode(*root)->Find("CellRefinement");
    ASSERT_TRUE(refinement);
    EXPECT_EQ(refinement->Find("OutlierRejection")->Text, "2.0");
    EXPECT_EQ(refinement->Find("ErrorWindow")->Text, "0.3");
    EXPECT_EQ(refinement->Find("EndAngle")->Text, "140.0");
    EXPECT_TRUE(refinement->Find("IntensityWeighting"));

    ASSERT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
    EXPECT_TRUE(weighting().endsWith("Least-Square Weighting = None, Two-Theta Range = 20.0/100.0(deg), (x) Outlier "
                                     "Rejection at 3.5 sigmas"))
        << weighting().toStdString();
    EXPECT_TRUE(window().startsWith("Two-Theta Error Window = 0.1(deg)")) << window().toStdString();

    // A cell typed since: no run gave it, and the report names the options set.
    Cell.Lengths = {5.432F, 5.432F, 5.432F};
    CalibSet.OutlierFactor = 2.5F;
    EXPECT_TRUE(weighting().endsWith("(x) Outlier Rejection at 2.5 sigmas")) << weighting().toStdString();
}

TEST(CellReport, TheDisplacementAndItsDeviationAreGivenInTheUnitOfTheBox)
{
    // In millimetres while the goniometer's radius is known, as the window's box takes it; else in degrees 2-theta.
    RefinedSilicon();
    Cell.RefineDisplacement = true;
    Cell.Displacement = 0.012345F;
    Cell.Esd[7] = 0.00021F;
    const float radius = std::exchange(Prefs.GonioRadius, 0.0F);
    EXPECT_TRUE(CellReportLines()[4].endsWith("Displacement = 0.01235(0.00021)(deg)")) << CellReportLines()[4];
    Prefs.GonioRadius = 200;
    const double perDegree = 200 * std::numbers::pi / 360;
    EXPECT_TRUE(CellReportLines()[4].endsWith("Displacement = " + FormatNum(float(0.012345 * perDegree), 5) + "(" +
                                              FormatNum(float(0.00021 * perDegree), 5) + ")(mm)"))
        << CellReportLines()[4];
    Prefs.GonioRadius = radius;
}

TEST(CellReport, PrintOptions)
{
    RefinedSilicon();
    const auto texts = [] {
        QStringList all;
        for (const RecordingSurface& sheet : RecordTable(CellReportPages()))
            all += sheet.Texts();
        return all;
    };
    CellPrintOption = CellPrintChoice::AllData;
    EXPECT_TRUE(texts().contains("2T(cal)"));
    EXPECT_TRUE(texts().contains("#"));
    CellPrintOption = CellPrintChoice::CellDataOnly;
    const QStringList cellOnly = texts();
    EXPECT_FALSE(cellOnly.contains("2T(cal)"));
    EXPECT_FALSE(cellOnly.contains("#")) << "no listing, no column of its numbers";
    EXPECT_TRUE(std::ranges::any_of(cellOnly, [](const QString& t) { return t.startsWith("Refined Cell = "); }));
    {
        // Nor a shaded band for the captions of columns that it does not have, under the cell's lines.
        const Sheets sheets = RecordTable(CellReportPages());
        const RecordingSurface& sheet = sheets.at(0);
        const DrawnFigure* last = sheet.FindText(CellReportLines().last());
        ASSERT_TRUE(last);
        const double below = last->Bounds.bottom();
        const double pitch = last->Bounds.height();
        for (const DrawnFigure& rect : sheet.Figures(Figure::Rect)) {
            if (rect.Inside.Visible() && rect.Bounds.top() >= below && rect.Bounds.top() < below + 3 * pitch)
                ADD_FAILURE() << "a band at " << rect.Bounds.top() << " below the cell's lines at " << below;
        }
    }
    // One page holds the first rows of a long listing only.
    for (int i = 0; i < 200; ++i)
        Refl.Add(Refl[1]);
    CellPrintOption = CellPrintChoice::OnePage;
    EXPECT_EQ(RecordTable(CellReportPages()).size(), 1U);
    CellPrintOption = CellPrintChoice::AllData;
    EXPECT_GT(RecordTable(CellReportPages()).size(), 1U);
}

// The printed listing gives each line's peak its intensity in percent of the strongest, beside the outlier's mark, and
// ends where the lines are expected beyond the range.
TEST(CellReport, ThePrintedListingGivesThePeaksIntensitiesBesideTheOutliersMark)
{
    RefinedSilicon();
    const int decimals = std::exchange(Prefs.DecimalPlaces.Intensity, 0);
    PeakList[2].Height = 1; // a thousandth of the strongest
    const Table printed = CellReportPages().Body;
    ASSERT_EQ(printed.RowCount(), Refl.Count());
    EXPECT_EQ(printed.Columns.back().Caption, "I%");
    EXPECT_TRUE(printed.Columns[std::size_t(printed.ColumnCount() - 2)].Caption.isEmpty());
    int marked = 0;
    for (int i = 1; i <= printed.RowCount(); ++i) {
        const ReflRec& line = Refl[i];
        const QStringList& cells = printed.Row(i).Cells;
        ASSERT_EQ(cells.size(), printed.ColumnCount()) << i;
        const bool observed = line.State >= ReflState::Excluded && PeakList.Has(line.PeakIndex);
        EXPECT_EQ(cells.last().isEmpty(), !observed) << i;
        marked += cells[cells.size() - 2] == "x" ? 1 : 0;
        if (observed) {
            EXPECT_EQ(cells.last(), line.PeakIndex == 2 ? "<1" : "100") << i;
        }
    }
    EXPECT_EQ(marked, 1);

    // A range set since refined nothing: the listing is that of the range that the report names, until a run under it.
    Cell.TwoThetaHi = 60;
    EXPECT_EQ(CellReportPages().Body.RowCount(), Refl.Count());
    RunCellRefinement(Cell, Refl, CalibSet);
    const auto within =
        std::ranges::count_if(Refl, [](const ReflRec& line) { return line.TwoThetaCalc + Cell.ZeroOffset <= 60; });
    EXPECT_LT(within, Refl.Count());
    EXPECT_EQ(CellReportPages().Body.RowCount(), within);
    EXPECT_TRUE(CellReportLines()[6].contains("Two-Theta Range = 20.0/60.0(deg)"))
        << CellReportLines()[6].toStdString();
    Prefs.DecimalPlaces.Intensity = decimals;
}

TEST(CellReport, EveryPageCarriesThePrintedNoteWhenTheNotepadAsksForIt)
{
    RefinedSilicon();
    for (int i = 0; i < 200; ++i)
        Refl.Add(Refl[1]);
    CellPrintOption = CellPrintChoice::AllData;
    PatternNotes.Printed = "Ground 10 min in agate";
    const auto pagesWithNote = [] {
        int count = 0;
        for (const RecordingSurface& sheet : RecordTable(CellReportPages()))
            count += sheet.Texts().contains("Ground 10 min in agate") ? 1 : 0;
        return count;
    };
    NotePrint[NotePlace::CellReport] = false;
    EXPECT_EQ(pagesWithNote(), 0);
    NotePrint[NotePlace::CellReport] = true;
    EXPECT_EQ(pagesWithNote(), int(RecordTable(CellReportPages()).size()));
    EXPECT_GT(pagesWithNote(), 1);
    NotePrint[NotePlace::CellReport] = false;
    PatternNotes.Printed.clear();
}

TEST(CellLines, TakenFromTheSelectedCardsIndexedLines)
{
    SiliconPeaks(0);
    Cell = Silicon(5.43088F);
    Cell.TwoThetaLo = 20;
    Cell.TwoThetaHi = 140;
    OverlayRec card{.IsCard = true, .HasHKL = true, .ScaleBase = 1000};
    card.Lines = {{.D = 3.1, .Intensity = 1000, .H = 1, .K = 1, .L = 1},
                  {.D = 2.0, .Intensity = 500, .H = 0, .K = 0, .L = 0},
                  {.D = 1.9, .Intensity = 550, .H = 2, .K = 2, .L = 0},
                  {.D = 0.5, .Intensity = 10, .H = 9, .K = 9, .L = 9}};
    RefOverlay.Clear();
    RefOverlay.Add(card);
    OverlayIndex = 1;
    CalibSet.LineSource = CellLineSource::OverlayLines;
    CalcLines(Reassign::All);
    // The unindexed line and the one beyond the range are left out; the positions are those of the working cell.
    ASSERT_EQ(Refl.Count(), 2);
    EXPECT_EQ(Refl[2].Hkl(), (Miller{2, 2, 0}));
    EXPECT_NEAR(Refl[1].TwoThetaCalc, 28.442, 0.0015);
    EXPECT_EQ(Refl[2].Strength, 55);
    EXPECT_GE(PeakHeader.IndexedPeaks, 2);
    // A list without indices, or the other source, gives the cell's own reflections.
    RefOverlay[1].HasHKL = false;
    CalcLines(Reassign::All);
    EXPECT_GT(Refl.Count(), 2);
    RefOverlay[1].HasHKL = true;
    CalibSet.LineSource = CellLineSource::AllReflections;
    CalcLines(Reassign::All);
    EXPECT_GT(Refl.Count(), 2);
    RefOverlay.Clear();
    OverlayIndex = 0;
}

TEST(CellRun, SaysWhenItsLinesScatterAsLinesMatchedAtRandom)
{
    // Silicon's own lines fit its cell; the same peaks scattered evenly over the error window of 0.3 degree, as the
    // lines of another phase would lie, give the cell no better fit than chance.
    for (const bool random : {false, true}) {
        ReflList reflections = SiliconPeaks(0);
        if (random)
            for (int p = 1; p <= PeakList.Count(); ++p)
                PeakList[p].TwoTheta += 0.25F * float(p % 3 - 1) * (p % 2 == 0 ? 1 : -1);
        CalibratePeakList(Silicon(5.43F), reflections);
        CellRec cell = Silicon(5.43F);
        cell.TwoThetaLo = 20;
        cell.TwoThetaHi = 140;
        CalibSetRec settings = CalibSet;
        settings.UseAllPeaks = true;
        settings.ReflKind = ReflContent::CellLines; // as the calculation of the cell's lines leaves it
        ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined);
        const QStringList doubts = CellDoubts(settings, cell, reflections);
        EXPECT_EQ(doubts.size(), random ? 1 : 0) << settings.StdDev << ": " << doubts.join('\n').toStdString();
        if (random) {
            EXPECT_TRUE(doubts.value(0).startsWith("Matched Lines Scatter About the Refined Cell by "))
                << doubts.value(0).toStdString();
            // The same fit's ESD of a 2-theta calibration's lines is none of the cell's.
            settings.ReflKind = ReflContent::Calibration;
            EXPECT_TRUE(CellDoubts(settings, cell, reflections).isEmpty());
        }
    }
}

TEST(CellRun, SaysWhenItsRefinedZeroOffsetOrDisplacementIsNoInstruments)
{
    // Silicon's first eleven lines, 0.02 degree high, started from an edge of 5.55 with an error window of 2 degrees:
    // six lines meet the wrong reflections, and the zero offset or the displacement takes up what the edge cannot, more
    // than a degree, while they scatter by less than half of what random matches within that window would, though not
    // within the default one. Started from 5.45 the lines meet their own.
    for (const bool zero : {true, false})
        for (const float start : {5.45F, 5.55F}) {
            UsePeaks(SiliconAngles(0.02F), 20, 140);
            CellRec cell = Silicon(start);
            ReflList reflections = SetReflLines(CalcHKL(cell, {.HighDStar = 1 / 0.9, .MaxIndex = 20}));
            CalibSet.ErrorWindow = 2;
            CalibratePeakList(cell, reflections);
            cell.TwoThetaLo = 20;
            cell.TwoThetaHi = 140;
            cell.RefineZero = zero;
            cell.RefineDisplacement = !zero;
            CalibSetRec settings = CalibSet;
            settings.ReflKind = ReflContent::CellLines;
            ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined) << start;
            QStringList doubts = CellDoubts(settings, cell, reflections);
            const float term = zero ? cell.ZeroOffset : cell.Displacement;
            if (start < 5.5F) {
                EXPECT_NEAR(term, 0.02, 0.002) << zero;
                EXPECT_TRUE(doubts.isEmpty()) << doubts.join('\n').toStdString();
                // Held at values typed by the user, the cell says nothing of them.
                cell.RefineZero = cell.RefineDisplacement = false;
                cell.ZeroOffset = cell.Displacement = 1.5F;
                EXPECT_TRUE(CellDoubts(settings, cell, reflections).isEmpty());
                continue;
            }
            EXPECT_GT(std::abs(term), 1.2) << zero;
            ASSERT_EQ(doubts.size(), 2) << doubts.join('\n').toStdString();
            EXPECT_TRUE(doubts[0].startsWith("Matched Lines Scatter About the Refined Cell by ")) << doubts[0];
            EXPECT_TRUE(doubts[0].contains("Random Matches Within ±0.3° Would")) << doubts[0];
            doubts.removeFirst();
            // Typed since, the term has no deviation, and is the user's.
            CellRec typed = cell;
            typed.Esd[zero ? 6 : 7] = 0;
            EXPECT_EQ(CellDoubts(settings, typed, reflections).filter("Any Instrument"), QStringList()) << zero;
            if (zero) {
                EXPECT_EQ(doubts[0], "Refined Zero Offset of " + FormatNum(cell.ZeroOffset, 3) +
                                         "° Lies Beyond the ±1° of Any Instrument - Check Starting Cell, System and "
                                         "Peaks!");
            } else {
                // Where it shifts the lines used most, at the lowest: by the displacement times cos(theta), less.
                const QString text = "Refined Displacement Shifts Lines by up to ";
                ASSERT_TRUE(doubts[0].startsWith(text)) << doubts[0].toStdString();
                const float shift = doubts[0].mid(text.size()).section(u'°', 0, 0).toFloat();
                EXPECT_GT(std::abs(shift), 1);
                EXPECT_LT(std::abs(shift), std::abs(cell.Displacement));
                EXPECT_GT(shift * cell.Displacement, 0) << "in the direction of the displacement";
                EXPECT_TRUE(doubts[0].endsWith("°, Beyond the ±1° of Any Instrument - Check Starting Cell, System and "
                                               "Peaks!"))
                    << doubts[0].toStdString();
            }
        }
}

TEST(CellRun, AZeroOffsetHeldFromAnotherPatternIsNamedInItsResultAndReport)
{
    const auto onPattern = [](const char* name) {
        CurrentScan.Folder = "/data/";
        CurrentScan.FileName = name;
        CurrentScan.Counts.assign(10, 1);
    };
    const auto heldFrom = [](const QString& lines) { return lines.count("Held Unrefined Was Found on ["); };
    SiliconPeaks(0);
    onPattern("first.xy");
    Cell = Silicon(5.43F);
    Cell.TwoThetaLo = 20;
    Cell.TwoThetaHi = 140;
    Cell.RefineZero = true;
    CalibSet.LineSource = CellLineSource::AllReflections;
    ASSERT_GE(CalcLines(Reassign::All), 10);
    ASSERT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
    ASSERT_NEAR(Cell.ZeroOffset, 0.05, 0.001);
    const auto refineHeld = [] {
        Cell.RefineZero = false;
        EXPECT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
        return CellDoubts(CalibSet, Cell, Refl).join('\n');
    };
    // Held on the pattern that gave it, the zero is this pattern's.
    EXPECT_EQ(heldFrom(refineHeld()), 0);
    // Another pattern loaded, the held zero is the first one's, in the result and in the report.
    onPattern("second.xy");
    const QString doubts = refineHeld();
    EXPECT_EQ(heldFrom(doubts), 1) << doubts.toStdString();
    EXPECT_TRUE(doubts.contains("The Zero Offset of " + FormatNum(Cell.ZeroOffset, 4) +
                                "° Held Unrefined Was Found on [first.xy], Not on This Pattern"))
        << doubts.toStdString();
    EXPECT_EQ(heldFrom(CellReportLines().join('\n')), 1);
    // Refined on this pattern, then held there, it is this one's; back on the first it is the second's.
    Cell.RefineZero = true;
    ASSERT_TRUE(RunCellRefinement(Cell, Refl, CalibSet).Refined);
    EXPECT_EQ(heldFrom(refineHeld()), 0);
    onPattern("first.xy");
    EXPECT_TRUE(refineHeld().contains("[second.xy]"));
    // A zero typed by the user, and none, are nobody else's.
    for (const float typed : {0.02F, 0.0F}) {
        Cell.ZeroOffset = typed;
        onPattern("third.xy");
        EXPECT_EQ(heldFrom(refineHeld()), 0) << typed;
    }
}

TEST(CellRun, JudgesTheScatterOfItsLinesByTheTermsThatItRefined)
{
    // Three lines scattering by 0.07 degree: about one term as random lines would by 0.17, about two (the edge and the
    // zero offset) by 0.12, of which 0.07 is more than half.
    ReflList reflections;
    for (const float angle : {28.4F, 47.3F, 56.1F})
        reflections.Add({.TwoThetaCalc = angle, .PeakIndex = 1, .State = ReflState::Used});
    // As a refinement leaves them, with the match count negated.
    CalibSetRec settings{.ErrorWindow = 0.3F, .ReflKind = ReflContent::CellLines, .MatchCount = -3, .StdDev = 0.07F};
    CellRec cell = Silicon(5.43F);
    EXPECT_TRUE(CellDoubts(settings, cell, reflections).isEmpty());
    cell.RefineZero = true;
    const QStringList doubts = CellDoubts(settings, cell, reflections);
    ASSERT_EQ(doubts.size(), 1);
    EXPECT_TRUE(doubts[0].startsWith("Matched Lines Scatter About the Refined Cell by 0.07°")) << doubts[0];

    // The lines that a calculation of the cell matched, before any refinement: a single one is no fit, and says
    // nothing against the cell.
    ReflList one;
    one.Add({.TwoThetaCalc = 28.4F, .PeakIndex = 1, .State = ReflState::Used});
    EXPECT_TRUE(
        CellDoubts({.ErrorWindow = 0.3F, .ReflKind = ReflContent::CellLines, .MatchCount = -1}, Silicon(5.43F), one)
            .isEmpty());
}

/// The measured pattern of LaB6 `name` with its peaks, and its cell from the edge `a` with the lines matched to them
/// within `window`, at an outlier limit of two standard deviations.
struct MeasuredLaB6 {
    CellRec Cell;
    ReflList Reflections;
};

MeasuredLaB6 StartLaB6(const QString& name, float a, float window)
{
    const PatternFile file = ReadPatternFile(SharedData("patterns/standards/" + name));
    EXPECT_TRUE(file);
    if (!file)
        return {};
    InstallPattern(file.Scans.front().Scan);
    PeakFind(false);
    MeasuredLaB6 start{.Cell{.MergeLines = true}};
    SetSpaceGroup(start.Cell, EntryNamed("Pm-3m (221)"));
    start.Cell.Lengths.fill(a);
    CalcVolume(start.Cell);
    start.Reflections = SetReflLines(CalcHKL(start.Cell, {.HighDStar = 1 / 0.9, .MaxIndex = 20}));
    CalibSet.ErrorWindow = window;
    CalibSet.OutlierFactor = 2;
    CalibSet.UseAllPeaks = false;
    CalibSet.MatchCount = CalibratePeakList(start.Cell, start.Reflections);
    return start;
}

TEST(CellRun, ACellThatRunsAwayFromItsPeaksIsLeftAsItWas)
{
    // LaB6, from a cell 1 % too large with its zero offset and displacement: the second pass's cell keeps one of its
    // lines on a peak, with a zero offset of 35 degrees, and the third cannot refine.
    SKIP_WITHOUT_SHARED_DATA();
    auto [cell, reflections] = StartLaB6("lab6_nist660_lab.xy", 4.15692F * 1.01F, 0.3F);
    cell.TwoThetaLo = 10;
    cell.TwoThetaHi = 150;
    cell.RefineZero = true;
    cell.RefineDisplacement = true;
    cell.AutoGraft = true;
    cell.Weighting = 0;
    const CellRec start = cell;
    const ReflList lines = reflections;
    CalibSetRec settings = CalibSet;
    const CellRunResult result = RunCellRefinement(cell, reflections, settings);
    ASSERT_FALSE(result.Refined);
    ASSERT_GT(result.Passes, 0) << "an earlier pass refined";
    EXPECT_EQ(cell.Lengths, start.Lengths);
    EXPECT_EQ(cell.ZeroOffset, 0);
    EXPECT_EQ(cell.Displacement, 0);
    ASSERT_EQ(reflections.Count(), lines.Count());
    for (int i = 1; i <= lines.Count(); ++i) {
        EXPECT_EQ(reflections[i].State, lines[i].State) << i;
        EXPECT_EQ(reflections[i].PeakIndex, lines[i].PeakIndex) << i;
        EXPECT_EQ(reflections[i].TwoThetaCalc, lines[i].TwoThetaCalc) << i;
    }
    EXPECT_EQ(PeakHeader.IndexedPeaks, std::abs(CalibSet.MatchCount));
    EXPECT_FALSE(CellRefined);
}

TEST(CellRun, AWiderErrorWindowDoesNotExcuseLinesThatMissTheirPeaks)
{
    // LaB6 started from an edge of 4.19 with its zero offset refined: two lines meet wrong peaks and the cell ends 0.4
    // % off, its lines scattering by 0.095 degree, whether the window is 0.3 or 1 degree. From its own edge it is
    // sound.
    SKIP_WITHOUT_SHARED_DATA();
    for (const float start : {4.15692F, 4.19F})
        for (const float window : {0.3F, 1.0F}) {
            auto [cell, reflections] = StartLaB6("lab6_srm660b_lab.xy", start, window);
            cell.TwoThetaLo = CurrentScan.StartAngle;
            cell.TwoThetaHi = CurrentScan.EndAngle;
            cell.RefineZero = true;
            cell.AutoGraft = true;
            CalibSetRec settings = CalibSet;
            settings.ReflKind = ReflContent::CellLines;
            ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined) << start << " " << window;
            const QStringList doubts = CellDoubts(settings, cell, reflections);
            const bool off = std::abs(cell.Lengths[0] - 4.15692F) > 0.01F;
            EXPECT_EQ(off, start > 4.18F) << cell.Lengths[0];
            EXPECT_EQ(doubts.filter("Matched Lines Scatter About the Refined Cell by ").size(), off ? 1 : 0)
                << start << " " << window << ": " << doubts.join('\n').toStdString();
        }
}

TEST(CellRun, SaysWhenItsOutlierTestLeftOutMostOfItsLines)
{
    // Silicon's peaks, scattered by up to 0.015 degree: at two standard deviations the test leaves none out; at one it
    // leaves out 8 of 11, and the 3 kept fit the cell closely because the others were dropped for it.
    const std::array<float, 11> scatter{0.004F,  -0.012F, 0.009F,  0.015F, -0.006F, 0.011F,
                                        -0.014F, 0.003F,  -0.009F, 0.013F, -0.002F};
    for (const float sigma : {2.0F, 1.0F}) {
        ReflList reflections = SiliconPeaks(0);
        CurrentScan.StepSize = 0.02F; // the lines left out lie beyond what such steps tell
        for (int p = 1; p <= PeakList.Count(); ++p)
            PeakList[p].TwoTheta += scatter[std::size_t(p - 1)];
        CellRec cell = SiliconToRefine();
        CalibSetRec settings = CalibSet;
        settings.MatchCount = CalibratePeakList(cell, reflections);
        settings.ReflKind = ReflContent::CellLines;
        settings.OutlierFactor = sigma;
        settings.UseAllPeaks = false;
        ASSERT_TRUE(RunCellRefinement(cell, reflections, settings).Refined) << sigma;
        int used = 0;
        int rejected = 0;
        for (const ReflRec& line : reflections) {
            used += line.State == ReflState::Used;
            rejected += line.State == ReflState::Excluded;
        }
        const QString doubts = CellDoubts(settings, cell, reflections).join('\n');
        if (rejected > used) {
            EXPECT_EQ(sigma, 1);
            EXPECT_TRUE(doubts.contains(QString("Outlier Test Left Out %1 of %2 Matched Lines in the Range")
                                            .arg(rejected)
                                            .arg(used + rejected)))
                << doubts.toStdString();
        } else {
            EXPECT_EQ(sigma, 2) << used << " " << rejected;
            EXPECT_FALSE(doubts.contains("Outlier Test")) << doubts.toStdString();
        }
    }
}

/// A refinement of every peak at the lines of `hkls` in the cell `truth`, the peak of `off` moved by `by` degrees.
struct OnePeakOff {
    CellRec Cell;
    ReflList Lines;
    CalibSetRec Settings;
    bool Refined = false;
};

OnePeakOff RefineWithOnePeakOff(const CellRec& truth, std::span<const Miller> hkls, Miller off, float by, float top)
{
    std::vector<LineRec> lines;
    for (const Miller hkl : hkls)
        lines.push_back({.D = float(1 / CalcDsp(truth, hkl.H, hkl.K, hkl.L)),
                         .Intensity = 100,
                         .H = hkl.H,
                         .K = hkl.K,
                         .L = hkl.L});
    std::ranges::sort(lines, std::greater{}, &LineRec::D);
    std::vector<float> angles;
    for (const LineRec& line : lines)
        angles.push_back(SinToTwoTheta(HalfLambda() / line.D) + (line.Hkl() == off ? by : 0));
    UsePeaks(angles, 20, top);
    OnePeakOff fit{.Cell = truth, .Lines = SetReflLines(lines)};
    CalibSet.ErrorWindow = 0.3F;
    EXPECT_EQ(CalibratePeakList(fit.Cell, fit.Lines), int(lines.size()));
    fit.Cell.TwoThetaLo = 20;
    fit.Cell.TwoThetaHi = top;
    fit.Settings = CalibSet;
    fit.Settings.UseAllPeaks = true;
    fit.Settings.ReflKind = ReflContent::CellLines;
    fit.Refined = RunCellRefinement(fit.Cell, fit.Lines, fit.Settings).Refined;
    return fit;
}

TEST(CellRun, SaysWhichLinesAloneFixATermThatNoOtherChecks)
{
    // A tetragonal cell of 4.594 x 2.959: five lines of l = 0 fix a, and 101 alone fixes c. Its peak, 0.1 degree off
    // as a foreign one would be, moves c while the fit goes through it and the lines scatter by nothing; with 111 too,
    // c is checked and the peak lies off the fit.
    CellRec truth{.CrystalSystem = CrystalSystem::Tetragonal, .Lengths = {4.594F, 4.594F, 2.959F}};
    CalcVolume(truth);
    for (const bool checked : {false, true}) {
        std::vector<Miller> hkls{{1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {3, 1, 0}, {1, 0, 1}};
        if (checked)
            hkls.push_back({1, 1, 1});
        OnePeakOff fit = RefineWithOnePeakOff(truth, hkls, {1, 0, 1}, 0.1F, 80);
        ASSERT_TRUE(fit.Refined) << checked;
        const QStringList doubts = CellDoubts(fit.Settings, fit.Cell, fit.Lines);
        if (checked) {
            EXPECT_TRUE(doubts.filter("Alone Fix").isEmpty()) << doubts.join('\n').toStdString();
            continue;
        }
        EXPECT_GT(std::abs(fit.Cell.Lengths[2] - truth.Lengths[2]), 0.005) << "c follows the foreign peak";
        EXPECT_LT(fit.Settings.StdDev, 0.001);
        EXPECT_GT(fit.Cell.Esd[2], 0);
        const QString angle = FormatNum(SinToTwoTheta(HalfLambda() * float(CalcDsp(truth, 1, 0, 1))) + 0.1F, 2);
        EXPECT_EQ(doubts, QStringList{"Lines at " + angle +
                                      "° Alone Fix a Refined Term, Which No Other Line Checks - "
                                      "Widen Range, Add Peaks or Refine Fewer Terms!"});
    }
}

TEST(CellRun, DoesNotDoubtALineWhoseErrorTheOtherLinesShow)
{
    // Silicon of two lines, 111 and 440: 440 weighs 99 % of a in Q, yet a peak of 440 off by 0.05 degree leaves a
    // fifth of it on the residual of 111, in 2-theta as the scatter takes it. The fit does not hide it.
    CellRec truth{.CrystalSystem = CrystalSystem::Cubic, .Lengths = {5.4309F, 5.4309F, 5.4309F}};
    CalcVolume(truth);
    const std::array<Miller, 2> hkls{Miller{1, 1, 1}, {4, 4, 0}};
    OnePeakOff fit = RefineWithOnePeakOff(truth, hkls, {4, 4, 0}, 0.05F, 120);
    ASSERT_TRUE(fit.Refined);
    EXPECT_GT(std::abs(fit.Lines[1].DeltaTwoTheta), 0.008) << "111 shows the error of 440";
    EXPECT_TRUE(LinesFixingATermAlone(fit.Cell, fit.Lines).empty());
    EXPECT_TRUE(CellDoubts(fit.Settings, fit.Cell, fit.Lines).filter("Alone Fix").isEmpty());
}

} // namespace
} // namespace kelo
