// All reports of a measured mixture of corundum, fluorite and zincite.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/graphics/page/captions.h"
#include "engine/model/phasereport.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/calibrationreport.h"
#include "engine/reports/cardreport.h"
#include "engine/reports/comparisonreport.h"
#include "engine/reports/fitreport.h"
#include "engine/reports/overlayreport.h"
#include "engine/reports/paintreport.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/peakreport.h"
#include "engine/reports/phaseidpage.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "support/engine/reportsheets.h"
#include "support/printing.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kelo {
namespace {

Pattern Measured(const QString& name)
{
    return ReadPatternFile(SharedData("patterns/iucr/" + name)).Scans.at(0).Scan;
}

/// Every text lies on the sheet, and touches no other.
void ExpectLegible(const RecordingSurface& sheet)
{
    std::vector<DrawnFigure> texts = sheet.Figures(Figure::Text);
    std::erase_if(texts, [](const DrawnFigure& text) { return text.Text == "*"; }); // the plot's marks of fitted peaks
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        EXPECT_TRUE(sheet.Bounds().contains(text->Bounds)) << text->Text;
        const auto touches = [&](const DrawnFigure& other) { return other.Bounds.intersects(text->Bounds); };
        const auto other = std::find_if(texts.begin(), text, touches);
        EXPECT_EQ(other, text) << text->Text << " touches " << other->Text;
    }
}

/// Prints it, and checks that the first sheet has these texts whole.
void ExpectPrinted(const QString& name, const std::function<void(ReportPage&)>& draw, const QStringList& texts)
{
    SCOPED_TRACE(name.toStdString());
    const ScopedPdfPrinter printer(name);
    const Sheets sheets = RecordReport(draw);
    std::ranges::for_each(sheets, ExpectLegible);
    for (const QString& text : texts)
        EXPECT_TRUE(sheets[0].FindText(text)) << text;
    EXPECT_TRUE(PrintReport({name, "tst"}, draw));
    EXPECT_EQ(printer.Pages(), std::ssize(sheets));
}

void ExpectPrinted(const QString& name, const TableReport& report, const QStringList& texts)
{
    ExpectPrinted(
        name, [&](ReportPage& page) { DrawTableReport(page, report); }, texts);
}

struct MeasuredReports : testing::Test {
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_DATA();
        LoadPDFIndex();
        InstallPattern(Measured("cpd-1e.xy"));
        ZoomFull();
        PeakFind(false);
        for (const char* mineral : {"corundum", "fluorite", "zincite"}) {
            PhaseIdList.Clear();
            ASSERT_TRUE(FindMineralName(mineral));
            ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
        }
    }
};

} // namespace

TEST_F(MeasuredReports, OfThePeaks)
{
    PeakHeader.OptionBits = PeakOption::EstimateFwhm | PeakOption::EstimateSize;
    ExpectPrinted("peaks", PeakListPages(),
                  {"Peak Search Report", "( h k l )", "Height%", "Area%", "XS(Å)", "P/N", "100.0"});
    ExpectPrinted("extended", LineShiftPages(),
                  {"Peak ID Report", "Phase ID", "Corundum", "Fluorite", "Zincite", "( 1 0 4)", "Delta"});
    Prefs.ColorPrint = PeakHeader.ColorPhases = true;
    ExpectPrinted("compact", PeakIdPages(), {"Corundum", "Fluorite", "Zincite"});

    const std::vector<std::tuple<bool (*)(const QString&), QString, QByteArray>> files{
        {SavePID, "a.pid", "KELO: Peak Search Report ("},
        {SaveIDE, "a.ide", "Fluorite"},
        {SaveIDC, "a.idc", "Zincite"},
        {SaveIDE, "e.xml", "Peak-ID-Extended"},
        {SaveIDC, "c.xml", "Peak-ID-Compact"},
    };
    for (const auto& [save, name, content] : files) {
        EXPECT_TRUE(save(Scratch(name)));
        EXPECT_TRUE(BytesOf(Scratch(name)).contains(content)) << name;
    }
}

TEST_F(MeasuredReports, OfThePhases)
{
    ReportClient = {"Dr. Ada Miller", "+44 20 7946 0018", "+44 20 7946 0019", "ada.miller@example.org", "CPD-1e"};
    ReportAnalyst = {"J. Okafor", "555-0142", "555-0143", "xrd@example.org", "Lab 2026/0412"};
    ReportNote = "Three phases account for all peaks.";
    ReportOptions.PhasesOnPlot = true;
    ExpectPrinted("phases", DrawPhaseIDReport,
                  {"Phase ID Report", "+44 20 7946 0018   Fax: +44 20 7946 0019", "Lab 2026/0412", ReportNote});
    ReportOptions.PlotOnPage = false;
    ExpectPrinted("phasetable", DrawPhaseIDReport, {"Fluorite - Ca F2", "PDF#", "Tag", "Major"});
    ExpectPrinted("overlays", OverlayListPages(), {"PDF Overlay List", "d/d(0)", "1.0000", "#d/I"});

    ExpectPrinted("cards", CardListPages(CardListing::Retrieved),
                  {"PDF Hit Listing", "P.S.", "Space Group", QualityLegendText()});
    RefOverlay.Clear();
    DoSearchMatch(SMMode::Databases, 1);
    RunSearchMatch(SMRun::Macro);
    Prefs.ReportOrientation = PageOrientation::Landscape;
    ExpectPrinted("hits", CardListPages(CardListing::Hits),
                  {"S/M Hit Listing", "FOM", "Space Group", "Fluorite - Ca F2"});
}

TEST_F(MeasuredReports, OfOverlaysKeepTheNoteOfAPhaseKeptFromAnotherPatternWhole)
{
    // A short name whole on an upright page, a long one where the page lies on its side; the name gives way to it.
    const std::vector<std::pair<PageOrientation, QString>> cases{
        {PageOrientation::Portrait, "/data/zincite.xy"},
        {PageOrientation::Landscape, "/data/V2O5-40_In2O3-40_LaOH3-20_8min.xy"},
    };
    for (const auto& [orientation, kept] : cases) {
        Prefs.ReportOrientation = orientation;
        RefOverlay[3].KeptFrom = kept;
        const QString note = KeptOverlayNote(RefOverlay[3]);
        ASSERT_TRUE(note.contains(FilePart(kept)));
        const QStringList texts = RecordTable(OverlayListPages()).at(0).Texts();
        const auto cell = std::ranges::find_if(texts, [](const QString& text) { return text.startsWith("Zincite"); });
        ASSERT_NE(cell, texts.end());
        EXPECT_TRUE(cell->endsWith(note)) << cell->toStdString();
    }
}

TEST_F(MeasuredReports, OfOverlaysKeepTheCardNumbersWholeInALargeFont)
{
    Prefs.CurrentPageLayout().FontSize = 14;
    const QStringList texts = RecordTable(OverlayListPages()).at(0).Texts();
    for (const OverlayRec& overlay : RefOverlay) {
        const QString label = RefOverlayLabel(overlay, OverlayLabel::Prefixed);
        EXPECT_TRUE(texts.contains(label)) << label << " cut in " << texts.join(" | ");
    }
}

TEST_F(MeasuredReports, OfFitsPaintsCalibrationAndOtherScans)
{
    ASSERT_TRUE(MakePaint({27.8F, 28.8F}) && MakePaint({42.9F, 43.9F}));
    ExpectPrinted("paints", PaintPages(), {"Peak Paint Report", "Centroid-A", "Peak Height", "FWHM"});
    AutoCalibrate();
    ExpectPrinted("calibration", CalibrationPages(),
                  {"Theta Calibration Report", "2T(o)", "I%(o)", "hkl(r)", CurveFormulaText()});
    EraseOops();
    ResetPeakViews();
    SetupFitPeaks();
    ExpectPrinted("fits", FitPages(), {"Profile Fitting Report", "Skew", "FWHM", "Breadth", "XS(Å)"});
    // Peaks taken over from the fits have their tops from the fit, whatever the search's method.
    AddProfilesToPeaks();
    const auto peakTop = [] {
        const QStringList texts =
            RecordReport([](ReportPage& page) { DrawTableReport(page, PeakListPages()); }).at(0).Texts();
        const auto line = std::ranges::find_if(texts, [](const QString& text) { return text.startsWith("PEAK: "); });
        return line == texts.end() ? QString() : line->section("Peak-Top=", 1);
    };
    EXPECT_EQ(peakTop(), "Profile Fit");
    PeakFind(false);
    EXPECT_EQ(peakTop(), "Summit");

    AddOverlaidScan(Measured("cpd-1g.xy"));
    OverlayPeaks();
    ExpectPrinted("comparison", ComparisonPages(), {"Peak Comparison Report", "cpd-1g.xy"});
}

TEST_F(MeasuredReports, OfManyPhasesListsOnThePlotOnlyThoseThatLeaveThePatternClear)
{
    ReportOptions.PhasesOnPlot = true;
    const auto listedAndCovered = [] {
        const Sheets sheets = RecordReport(DrawPhaseIDReport);
        std::vector<DrawnFigure> curves = sheets.at(0).Figures(Figure::Polyline);
        const DrawnFigure& pattern =
            *std::ranges::max_element(curves, {}, [](const DrawnFigure& curve) { return curve.Points.size(); });
        int listed = 0;
        int covered = 0;
        for (int phase = 1; phase <= OverlayCount(); ++phase) {
            for (const DrawnFigure& text : sheets[0].Figures(Figure::Text)) {
                if (text.Text != OverlayLegendText(phase) || text.Bounds.center().x() > sheets[0].Bounds().center().x())
                    continue; // a strip's label
                ++listed;
                covered += int(std::ranges::count_if(
                    pattern.Points, [&](const QPointF& point) { return text.Bounds.contains(point); }));
            }
        }
        return std::pair{listed, covered};
    };
    EXPECT_EQ(listedAndCovered(), std::pair(3, 0));
    for (const char* mineral :
         {"quartz", "calcite", "halite", "gypsum", "hematite", "magnetite", "rutile", "anatase", "dolomite", "albite",
          "brucite", "zircon", "periclase", "goethite", "sylvite", "aragonite"}) {
        PhaseIdList.Clear();
        ASSERT_TRUE(FindMineralName(mineral));
        ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
    }
    const auto [listed, covered] = listedAndCovered();
    EXPECT_GT(listed, 3);
    EXPECT_LT(listed, OverlayCount());
    EXPECT_EQ(covered, 0) << "points of the pattern under the list of " << listed << " phases";
}

TEST_F(MeasuredReports, OfMorePhasesOrScansThanFitTheWidthCutNoFigureShort)
{
    for (const char* mineral : {"quartz", "calcite", "halite", "gypsum", "hematite"}) {
        PhaseIdList.Clear();
        ASSERT_TRUE(FindMineralName(mineral));
        ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
    }
    for (const char* name : {"cpd-1g.xy", "cpd-1a.xy", "cpd-1b.xy", "cpd-1c.xy", "cpd-1d.xy"})
        AddOverlaidScan(Measured(name));
    OverlayPeaks();
    // The phases' and the scans' cells are figures, though left-aligned: columns that have no room are left out.
    const std::vector<std::tuple<QString, TableReport, QStringList>> reports{
        {"compact-8", PeakIdPages(), {"Corundum", "Fluorite", "Zincite"}},
        {"comparison-5", ComparisonPages(), {"cpd-1g.xy", "cpd-1a.xy"}},
    };
    for (const auto& [name, report, captions] : reports) {
        ExpectPrinted(name, report, captions);
        for (const RecordingSurface& sheet : RecordTable(report)) {
            for (const QString& text : sheet.Texts())
                EXPECT_FALSE(text.endsWith("...")) << name.toStdString() << ": " << text.toStdString();
        }
    }
}

TEST_F(MeasuredReports, OfAWholePatternFitWhoseNoteAndGraphGiveOneR)
{
    // Corundum alone in a mixture of three: a poor fit, in which the weighted residual that decides the steps and the
    // agreement factor of the counts above the background lie far apart.
    ASSERT_FALSE(LoadSGTables(true));
    const WPFData data = CurrentWPFData();
    const Structure corundum = ReadCif(SharedData("structures/corundum.cif"), StructRec{}).Value;
    const WPFResult result = RefineWholePattern(StandardRoundsModel(data, {corundum}, {}), data, {});
    ASSERT_GE(result.RHistory.size(), 2U) << qPrintable(result.Message);
    ASSERT_GT(result.Pattern.Agreement.R - result.Pattern.Agreement.Rwp, 0.05);
    EXPECT_NEAR(result.RHistory.back().second, result.Pattern.Agreement.R, 1e-6)
        << "the R of the last iteration is that of the refined model";
    const QString r = "R=" + Format(result.Pattern.Agreement.R, "#0.0#%");
    const auto draw = [&result](ReportPage& page) { DrawWholeFitSummary(page, result, WholeFitSummary::Quantitative); };
    ExpectPrinted("wholefit", draw, {r});
    const QStringList texts = RecordReport(draw).at(0).Texts();
    const auto note = std::ranges::find_if(texts, [](const QString& text) { return text.startsWith("NOTE: "); });
    ASSERT_NE(note, texts.end());
    EXPECT_TRUE(note->contains(": " + r + " (")) << note->toStdString() << " beside the graph's " << r.toStdString();
}

TEST_F(MeasuredReports, OfAWholePatternFitListTheLinesOfAllPhasesByRisingAngleEachWithItsPhase)
{
    ASSERT_FALSE(LoadSGTables(true));
    const WPFData data = CurrentWPFData();
    std::vector<Structure> structures;
    for (const char* name : {"corundum", "zincite", "fluorite"})
        structures.push_back(ReadCif(SharedData(QString("structures/") + name + ".cif"), StructRec{}).Value);
    const WPFResult result = RefineWholePattern(StandardRoundsModel(data, structures, {}), data, {});
    ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << qPrintable(result.Message);
    const QStringList lines = WholeFitReportLines(result, {}, WPFReportPart::FitLines, &data);
    const auto heading = std::ranges::find_if(lines, [](const QString& l) { return l.startsWith("All Phases: "); });
    ASSERT_NE(heading, lines.end());
    // A row: the indices in parentheses, 2-theta, d, I, theta, 1/(2d), 2pi/d, the merged count where there is one,
    // and the phase.
    std::vector<double> angles;
    std::set<int> phases;
    for (auto row = heading + 1; row != lines.end() && (row->isEmpty() || row->startsWith("    ")); ++row) {
        const QStringList cells = row->mid(row->indexOf(')') + 1).split(' ', Qt::SkipEmptyParts);
        bool number = false;
        const double angle = cells.value(0).toDouble(&number);
        if (!number)
            continue; // the header
        ASSERT_GE(cells.size(), 7) << row->toStdString();
        angles.push_back(angle);
        phases.insert(cells.back().toInt());
    }
    EXPECT_EQ(heading->section(' ', 2, 2).toInt(), std::ssize(angles));
    EXPECT_GT(angles.size(), 80U) << "the lines of the three phases, of which corundum has 58";
    EXPECT_TRUE(std::ranges::is_sorted(angles)) << "by rising 2-theta";
    EXPECT_EQ(phases, (std::set<int>{1, 2, 3}));
}

} // namespace kelo
