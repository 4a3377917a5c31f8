#include "../quant/quantfixture.h"
#include "engine/fitting/fittexts.h"
#include "engine/graphics/quant/quantchart.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/reports/quantcalibration.h"
#include "engine/reports/quantreport.h"
#include "engine/services/work/loadedscans.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace kelo {
namespace {

/// Phase 2 as internal standard at 20 %: 10 and 20 % of the others, and a rest of 50 %.
void StandardCase()
{
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
}

TEST(QuantReport, ThePrintedPageHasTheRestFromTheResults)
{
    StandardCase();
    for (const bool peaks : {true, false}) {
        QuantSetup.PrintPeaks = peaks;
        const Sheets sheets = RecordReport(DrawQuantReport);
        ASSERT_FALSE(sheets.empty());
        EXPECT_TRUE(sheets[0].FindText("Others + Amorphous"));
        EXPECT_TRUE(sheets[0].FindText("50.0 (1.2)")) << peaks;   // deviations from the counts under the peaks
        EXPECT_EQ(bool(sheets[0].FindText("30.000 (?)")), peaks); // the first phase's peak
        EXPECT_TRUE(sheets[0].FindText("<Internal Standard>"));
        EXPECT_TRUE(sheets[0].FindText("<None>")); // no orientation correction
    }
    // Each phase is named as the legend of the charts names it.
    RefOverlay[1].Formula = "Al2 O3";
    const Sheets sheets = RecordReport(DrawQuantReport);
    ASSERT_FALSE(sheets.empty());
    EXPECT_TRUE(sheets[0].FindText(PhaseLegendText(1, false)));
    EXPECT_TRUE(sheets[0].FindText("Phase 1 - Al2 O3"));
}

TEST(QuantReport, EachChartIsPrintedOnThePageWithTheTables)
{
    StandardCase();
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.PrintGraph = QuantSetup.PrintPeaks = QuantSetup.PrintLines = true;
    const PageOrientation orientation = Prefs.ReportOrientation;
    for (const auto& [chart, paper, name] : {std::tuple{QuantChart::Pies, PageOrientation::Portrait, "quant-pies"},
                                             {QuantChart::Bars, PageOrientation::Portrait, "quant-bars"},
                                             {QuantChart::Pies, PageOrientation::Landscape, "quant-landscape"}}) {
        SCOPED_TRACE(name);
        QuantSetup.ChartKind = chart;
        Prefs.ReportOrientation = paper;
        const Sheets sheets = RecordReport(DrawQuantReport);
        ASSERT_FALSE(sheets.empty());
        // The chart and every text lie within the page.
        const QRectF sheet = sheets[0].Bounds();
        const auto within = [&sheet](const QRectF& drawn) { // edges seen side-on have no width
            return drawn.left() >= sheet.left() && drawn.right() <= sheet.right() && drawn.top() >= sheet.top() &&
                   drawn.bottom() <= sheet.bottom();
        };
        for (const Figure kind : {Figure::Text, Figure::Polygon, Figure::Ellipse, Figure::Rect})
            for (const DrawnFigure& figure : sheets[0].Figures(kind))
                EXPECT_TRUE(within(figure.Bounds.normalized())) << int(kind) << ' ' << figure.Text.toStdString();
        // Each phase's row begins with a patch of the phase's colour before its name.
        std::vector<DrawnFigure> patches = sheets[0].Figures(Figure::Rect);
        std::erase_if(patches, [](const DrawnFigure& patch) { return !patch.Inside.Visible(); });
        for (int p = 1; p <= QuantPhaseCount(); ++p) {
            const DrawnFigure* name = sheets[0].FindText(RefOverlay[p].Name);
            ASSERT_NE(name, nullptr) << p;
            EXPECT_TRUE(std::ranges::any_of(patches, [&](const DrawnFigure& patch) {
                return patch.Inside.Color == QuantSliceColor(p) && patch.Bounds.right() <= name->Bounds.left() &&
                       std::abs(patch.Bounds.center().y() - name->Bounds.center().y()) < name->Bounds.height();
            })) << p;
        }
        const ScopedPdfPrinter printer(name);
        ASSERT_TRUE(PrintQuantReport());
        EXPECT_EQ(printer.Pages(), std::ssize(sheets));
    }
    QuantSetup = kept;
    Prefs.ReportOrientation = orientation;
}

TEST(QuantReport, AFurtherPageBeginsWithTheTitleAndThePhasesAndGoesOnWithThePeaks)
{
    StandardCase();
    // Sixty more peaks of the first phase: its table runs over the first page.
    for (int k = 1; k <= 60; ++k) {
        FitProfileRec peak = FitProfile[1];
        peak.TwoTheta = 30 + 0.5F * float(k);
        FitProfile.Add(peak);
        ++RefOverlay[1].FitLines;
    }
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.PrintGraph = QuantSetup.PrintPeaks = true;
    const Sheets sheets = RecordReport(DrawQuantReport);
    ASSERT_GE(sheets.size(), 2U);
    for (const RecordingSurface& sheet : sheets) {
        for (const QString& text : {QuantReportTitle(), RefOverlay[3].Name})
            EXPECT_TRUE(sheet.FindText(text)) << text.toStdString();
        // The peaks of all the phases are one table, with one heading on each page.
        EXPECT_EQ(sheet.Texts().count("2-Theta"), 1);
    }
    // The last phases' peaks stand in the columns of the first's.
    const DrawnFigure* first = sheets[0].FindText("30.000 (?)");
    const DrawnFigure* last = sheets.back().FindText("50.000 (?)");
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(first->Bounds.right(), last->Bounds.right(), 1);
    // The note and the chart stand on the first page alone; the first phase's last peaks on the next.
    EXPECT_FALSE(std::ranges::any_of(sheets[1].Texts(), [](const QString& t) { return t.startsWith("NOTE: "); }));
    EXPECT_FALSE(sheets[0].FindText("60.000 (?)"));
    EXPECT_TRUE(sheets[1].FindText("60.000 (?)"));
    const ScopedPdfPrinter printer("quant-pages");
    ASSERT_TRUE(PrintQuantReport());
    EXPECT_EQ(printer.Pages(), std::ssize(sheets));
    QuantSetup = kept;
}

TEST(QuantReport, ThePeaksHaveTheirMillerIndicesOnlyWhereTheyFitAtThePagesOwnSize)
{
    StandardCase();
    // Counts and deviations of many digits make the peak columns as wide as a measured pattern's.
    for (FitProfileRec& peak : FitProfile) {
        peak.TwoTheta += 100.1234F;
        peak.AreaCounts *= 10;
        peak.TopCounts *= 10;
        peak.Esd = {1234, 1e-6F, 1e-6F, 0, 0};
        peak.H = -12;
        peak.K = 11;
        peak.L = -10;
    }
    const QuantSetupRec kept = QuantSetup;
    const PageOrientation orientation = Prefs.ReportOrientation;
    const bool joined = Prefs.HklParentheses;
    Prefs.HklParentheses = false; // three columns of them
    QuantSetup.PrintGraph = false;
    QuantSetup.PrintPeaks = true;
    for (const auto& [paper, indices] :
         {std::pair{PageOrientation::Portrait, false}, {PageOrientation::Landscape, true}}) {
        Prefs.ReportOrientation = paper;
        const Sheets sheets = RecordReport(DrawQuantReport);
        ASSERT_FALSE(sheets.empty());
        const RecordingSurface& sheet = sheets[0];
        for (const char* index : {"-12", "11", "-10"})
            EXPECT_EQ(bool(sheet.FindText(index)), indices) << int(paper) << index;
        // The other columns keep the size of the phase table's letters.
        const DrawnFigure* position = sheet.FindText("2-Theta");
        const DrawnFigure* phases = sheet.FindText("RIR");
        ASSERT_TRUE(position && phases);
        EXPECT_EQ(position->Lettering.Face.Points, phases->Lettering.Face.Points) << int(paper);
    }
    QuantSetup = kept;
    Prefs.ReportOrientation = orientation;
    Prefs.HklParentheses = joined;
}

TEST(QuantReport, ThePeaksShowTheirMillerIndicesInOneColumnOrInThreeAsThePreferencesDo)
{
    StandardCase();
    FitProfile[2].H = 1;
    FitProfile[2].K = 0;
    FitProfile[2].L = -4;
    const bool kept = Prefs.HklParentheses;
    for (const bool joined : {false, true}) {
        Prefs.HklParentheses = joined;
        const Table peaks = QuantPeakTable(2);
        ASSERT_EQ(peaks.RowCount(), 1);
        const QStringList& cells = peaks.Row(1).Cells;
        ASSERT_EQ(cells.size(), peaks.ColumnCount());
        const QStringList indices = cells.mid(9);
        const QStringList wanted = joined ? QStringList{"( 1 0-4)"} : QStringList{"1", "0", "-4"};
        EXPECT_EQ(indices, wanted) << joined;
        EXPECT_EQ(peaks.Columns.at(9).Caption, joined ? "( h k l )" : "h") << joined;
        // The text report has the same columns.
        const QString path = Scratch("indices.rir");
        QFile::remove(path);
        ASSERT_TRUE(SaveQuantReport(path));
        EXPECT_EQ(QString::fromUtf8(ReadBytes(path)).contains("( 1 0-4)"), joined);
    }
    Prefs.HklParentheses = kept;
}

TEST(QuantReport, TheDocumentNamesTheParameterFileOfTheAnalysisAndANewOneNone)
{
    StandardCase();
    const QString kept = QuantFileName;
    for (const QString& preset : {QString(), QString("mixtures")}) {
        QuantFileName = preset;
        const QString path = Scratch("preset.xml");
        QFile::remove(path);
        ASSERT_TRUE(SaveQuantReport(path));
        const QString document = QString::fromUtf8(ReadBytes(path));
        EXPECT_EQ(document.contains("<Preset>"), !preset.isEmpty()) << qPrintable(document.left(600));
        if (!preset.isEmpty()) {
            EXPECT_TRUE(document.contains("<Preset>mixtures</Preset>"));
        }
        // The text report names the analysis in both cases.
        const QString text = Scratch("preset.rir");
        QFile::remove(text);
        ASSERT_TRUE(SaveQuantReport(text));
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(text))
                        .contains("PROC: " + (preset.isEmpty() ? QString("New Quantitative Analysis") : preset)));
    }
    QuantFileName = kept;
}

TEST(QuantReport, TheReportsGiveTheDoubtsOnTheCalculatedWeightsWithThem)
{
    // The first phase's second peak as strong as its card foretells, or at ten times it, which the card cannot
    // describe.
    const auto written = [] {
        QStringList texts;
        for (const QString& name : {QString("doubts.rir"), QString("doubts.xml")}) {
            const QString path = Scratch(name);
            QFile::remove(path);
            EXPECT_TRUE(SaveQuantReport(path));
            texts << QString::fromUtf8(ReadBytes(path));
        }
        const Sheets sheets = RecordReport(DrawQuantReport);
        texts << (sheets.empty() ? QString() : sheets[0].Texts().join('\n'));
        return texts;
    };
    const auto reports = [&written](int second) {
        SetQuantPhases({{1, 2}, {1, 4}}, {{1, 3000, 100, 30}, {1, second, 50, 40}, {2, 2000, 100, 50}});
        EXPECT_TRUE(CalculateQuant(QuantMode::Weights));
        return written();
    };
    const QString doubt = "[Phase 1] Lines Miss What Its Card Foretells";
    for (const QString& text : reports(1500))
        EXPECT_FALSE(text.contains("Lines Miss")) << qPrintable(text);
    ASSERT_TRUE(AssayDoubts().isEmpty());
    const QStringList doubted = reports(15000);
    ASSERT_FALSE(AssayDoubts().isEmpty());
    ASSERT_TRUE(AssayDoubts()[0].startsWith(doubt)) << qPrintable(AssayDoubts().join('\n'));
    EXPECT_TRUE(doubted[0].contains(AssayDoubts()[0])) << qPrintable(doubted[0]);
    EXPECT_TRUE(doubted[1].contains("<Note>" + doubt)) << qPrintable(doubted[1]);
    EXPECT_TRUE(doubted[2].contains(doubt)) << qPrintable(doubted[2]);
    // Weights that were typed give nothing to doubt.
    for (OverlayRec& phase : RefOverlay)
        phase.WtComputed = false;
    ASSERT_TRUE(SaveQuantReport(Scratch("doubts.rir")));
    EXPECT_FALSE(QString::fromUtf8(ReadBytes(Scratch("doubts.rir"))).contains("Lines Miss"));

    // Brindley's correction asked for where a phase has no absorption, and weights under a standard that sum beyond
    // the whole sample, are doubted in each report as well.
    const QuantSetupRec kept = QuantSetup;
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.1F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    QuantSetup.Brindley = true;
    QuantSetup.ParticleSize = 10;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    for (const QString& text : written()) {
        EXPECT_TRUE(text.contains("Brindley's Correction Not Applied: [Phase 1, Phase 2, Phase 3]"))
            << qPrintable(text);
        EXPECT_TRUE(text.contains("Weight Fractions Sum to 130.0 (")) << qPrintable(text);
    }
    QuantSetup = kept;

    // What the calculation could not weigh, and a phase of another pattern weighed as this one's: each report says it
    // beside the weights, as the calculation's note did.
    const struct {
        const char* Case;
        std::function<void()> Set;
        QString Doubt;
    } cases[] = {
        {"a phase under a standard that keeps the weight that it had",
         [] {
             RefOverlay[2].IntStd = true;
             RefOverlay[2].WtPct = 0.2F;
             RefOverlay[3].RIR = 0.005F;
             RefOverlay[3].WtPct = 0.33F;
         },
         "No new weight fraction of [Phase 3]"},
        {"a phase left out of weights that sum to 100 %", [] { RefOverlay[3].RIR = 0.005F; },
         "No weight fraction of [Phase 3]"},
        {"a phase marked as standard without a weight", [] { RefOverlay[2].IntStd = true; },
         "[Phase 2] Cannot Serve as Internal Standard"},
        {"a phase kept from another pattern", [] { RefOverlay[1].KeptFrom = "other.xy"; }, "kept from another pattern"},
    };
    for (const auto& [label, set, doubt] : cases) {
        SCOPED_TRACE(label);
        SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
        set();
        User().Messages.clear();
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        EXPECT_TRUE(User().LastMessage().contains(doubt)) << qPrintable(User().LastMessage());
        for (const QString& text : written())
            EXPECT_TRUE(text.contains(doubt)) << qPrintable(text);
    }

    // RIRs worked out from known weights, with Brindley's correction asked for and no particle size to make it: the
    // reports say so beside them, as the calculation's note did, and no longer once the RIRs are typed.
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}}) {
        RefOverlay[p].WtPct = weight;
        RefOverlay[p].MAC = 50;
    }
    QuantSetup.Brindley = true;
    QuantSetup.ParticleSize = 0;
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    const QString unsized = "Brindley's Correction Not Applied: No Particle Size Given";
    EXPECT_TRUE(User().LastMessage().startsWith(unsized)) << qPrintable(User().LastMessage());
    for (const QString& text : written())
        EXPECT_TRUE(text.contains(unsized)) << qPrintable(text);
    RefOverlay[3].RIR = 0.5F;
    for (const QString& text : written())
        EXPECT_FALSE(text.contains(unsized)) << qPrintable(text);
    QuantSetup = kept;
}

TEST(QuantReport, TheTitleIsPrintedAsLargeAndInTheColourThatTheWindowGivesIt)
{
    StandardCase();
    const QuantSetupRec kept = QuantSetup;
    const bool color = Prefs.ColorPrint;
    const bool lines = Prefs.PrintLines;
    Prefs.ColorPrint = Prefs.PrintLines = true;
    QuantSetup.QuantTitle = "Three phases";
    QuantSetup.TitleSize = 20;
    QuantSetup.TitleColor = Colors::Red;
    const auto bars = [](const RecordingSurface& sheet) {
        return std::ranges::count_if(sheet.Figures(), [](const DrawnFigure& figure) {
            return figure.Inside.Visible() && figure.Inside.Color == QColor(Qt::darkGray);
        });
    };
    for (const bool ruled : {false, true}) {
        QuantSetup.PrintLines = ruled;
        const Sheets sheets = RecordReport(DrawQuantReport);
        ASSERT_FALSE(sheets.empty());
        const DrawnFigure* title = sheets[0].FindText("Three phases");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Lettering.Face.Points, 20);
        EXPECT_EQ(title->Lettering.Color, ToQColor(Colors::Red));
        // The dark bar under it goes with the window's other lines.
        EXPECT_EQ(bars(sheets[0]), ruled ? 1 : 0);
    }
    QuantSetup = kept;
    Prefs.ColorPrint = color;
    Prefs.PrintLines = lines;
}

TEST(QuantReport, TheNoteIsPrintedWholeOnAsManyLinesAsItNeeds)
{
    StandardCase();
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.Brindley = true;
    QuantSetup.ParticleSize = 12.5F;
    QuantSetup.PrintGraph = false;
    const Sheets sheets = RecordReport(DrawQuantReport);
    ASSERT_FALSE(sheets.empty());
    const QStringList texts = sheets[0].Texts();
    const auto first = std::ranges::find_if(texts, [](const QString& text) { return text.startsWith("NOTE: "); });
    ASSERT_NE(first, texts.end());
    // The lines of the note follow one another, and together they say all of it.
    QString note = *first;
    for (auto next = first + 1; next != texts.end() && !note.endsWith("microns"); ++next)
        note += ' ' + *next;
    EXPECT_EQ(note, "NOTE: " + QuantNote());
    EXPECT_TRUE(note.endsWith("Brindley Correction = 12.5 microns")) << note.toStdString();
    QuantSetup = kept;
}

TEST(QuantReport, TheTextReportListsThePhasesAndTheirPeaks)
{
    StandardCase();
    // The legend gives each value as the list does: the standard's typed weight without a deviation.
    EXPECT_TRUE(PhaseLegendText(2, true).endsWith("<Wt%=20.0>")) << qPrintable(PhaseLegendText(2, true));
    EXPECT_EQ(QuantResultTable().Row(2).Cells[int(QuantColumn::WtPct)], "20.0");
    EXPECT_TRUE(
        PhaseLegendText(1, true).endsWith("<Wt%=" + QuantResultTable().Row(1).Cells[int(QuantColumn::WtPct)] + ">"))
        << qPrintable(PhaseLegendText(1, true));
    const Table table = QuantResultTable();
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Row(4).Cells[int(QuantColumn::Phase)], "Others + Amorphous");
    // The weights beside the rest share the deviation of the standard's intensity, which adds to the rest's.
    EXPECT_EQ(table.Row(4).Cells[int(QuantColumn::WtPct)], "50.0 (1.2)");
    EXPECT_EQ(table.Row(1).Cells[int(QuantColumn::WtNorm)].left(4), "12.5");
    EXPECT_EQ(QuantPeakTable(3).RowCount(), 1);

    // A phase without a density leaves every volume unknown, which is none of 0 %.
    EXPECT_EQ(table.Row(1).Cells[int(QuantColumn::VolNorm)].left(4), "55.6");
    EXPECT_EQ(table.Row(2).Cells[int(QuantColumn::VolNorm)], "0.0 (0.0)"); // the standard's
    RefOverlay[3].Density = 0;
    const Table unknown = QuantResultTable();
    EXPECT_EQ(unknown.Row(1).Cells[int(QuantColumn::VolNorm)], "?");
    EXPECT_EQ(unknown.Row(3).Cells[int(QuantColumn::VolNorm)], "?");
    EXPECT_EQ(unknown.Row(2).Cells[int(QuantColumn::VolNorm)], "0.0 (0.0)");
}

TEST(QuantReport, TheLegendGivesEveryShownValueAsTheListDoesAndTheStandardsNormalisedSharesOf0WithTheirDeviation)
{
    StandardCase();
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = true;
    // Also where a phase without a density leaves the volumes unknown.
    for (const float density : {RefOverlay[3].Density, 0.0F}) {
        RefOverlay[3].Density = density;
        const Table table = QuantResultTable();
        EXPECT_EQ(table.Row(2).Cells[int(QuantColumn::WtNorm)], "0.0 (0.0)");
        for (int p = 1; p <= 3; ++p) {
            const QStringList& cells = table.Row(p).Cells;
            EXPECT_TRUE(PhaseLegendText(p, true).endsWith("<Wt%=" + cells[int(QuantColumn::WtPct)] +
                                                          ", Wt(n)%=" + cells[int(QuantColumn::WtNorm)] +
                                                          ", Vol(n)%=" + cells[int(QuantColumn::VolNorm)] + ">"))
                << density << ": " << qPrintable(PhaseLegendText(p, true));
        }
    }
    QuantSetup = kept;
}

TEST(QuantReport, APeakWhoseHeightTheFitLeftWithoutAUsableDeviationAddsNoneToThePhasesTotals)
{
    // Heights of 1000 and 400 with deviations of 10 and 20; the second's then as large as the height itself.
    SetQuantPhases({{1, 3}, {1, 3}}, {{1, 5000}, {1, 2000}, {2, 3000}});
    FitProfile[1].Esd[EsdHeight] = 100;
    FitProfile[2].Esd[EsdHeight] = 400;
    const auto totals = [] {
        StoreSampleTotals();
        const QuantSampleRec& sample = QuantSamples.front();
        return std::tuple{QuantPhaseTable().Row(1).Cells[int(QuantColumn::Height)],
                          sample.Meas[int(QuantMeasure::Height)][0], sample.MeasVar[int(QuantMeasure::Height)][0]};
    };
    EXPECT_EQ(totals(), std::tuple(QString("1400(22)"), 1400, 500.0F));
    FitProfile[2].Esd[EsdHeight] = 400 * 400;
    EXPECT_EQ(CountEsdText(FitProfile[2].NetHeight(), FitProfile[2].Esd[EsdHeight]), "400 (?)");
    EXPECT_EQ(totals(), std::tuple(QString("1000(10)"), 1000, 100.0F)) << "as the list shows its deviation";
}

TEST(QuantReport, APhaseThatCouldNotBeWeighedHasNoWeightRatherThanOneOf0)
{
    const auto shares = [](int p) {
        const Table table = QuantResultTable();
        const TableRow& row = table.Row(p);
        return QStringList{row.Cells[int(QuantColumn::WtPct)], row.Cells[int(QuantColumn::WtNorm)],
                           row.Cells[int(QuantColumn::VolNorm)]};
    };
    const QStringList none{"?", "?", "?"};

    // The third phase has lost its line: the others are weighed without it.
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    FitProfile[3].RefIntensity = 0;
    RefOverlay[3].Lines.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_EQ(shares(3), none);
    EXPECT_TRUE(PhaseLegendText(3, true).contains("<Wt%=?")) << qPrintable(PhaseLegendText(3, true));
    EXPECT_EQ(shares(1)[0].left(4), "33.3") << qPrintable(shares(1).join(" | "));
    EXPECT_FALSE(shares(2).contains("?")) << qPrintable(shares(2).join(" | "));
    // So the report that a macro files says it, as text and as a document.
    for (const char* name : {"assay.rir", "assay.xml"}) {
        const QString path = Scratch(name);
        QFile::remove(path);
        ASSERT_TRUE(SaveQuantReport(path));
        const QString text = QString::fromUtf8(ReadBytes(path));
        EXPECT_FALSE(text.contains("0.0 (0.0)")) << qPrintable(text);
        if (QString(name).endsWith("xml")) {
            EXPECT_TRUE(text.contains("<UWP id=\"Weight%\">?</UWP>")) << qPrintable(text);
        }
    }

    // Once it is weighed again it has its weight, and a weight typed for it is the user's.
    FitProfile[3].RefIntensity = 100;
    RefOverlay[3].Lines = {{.D = TwoThetaToD(50), .Intensity = 100}};
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_FALSE(shares(3).contains("?")) << qPrintable(shares(3).join(" | "));

    // Under a standard a phase that it cannot weigh keeps a weight that it had, and one that it had none of is none.
    StandardCase();
    RefOverlay[3].RIR = 0.005F;
    RefOverlay[1].RIR = 0.005F;
    RefOverlay[1].WtPct = 0.33F;
    RefOverlay[1].WtVar = 0;
    RefOverlay[1].WtComputed = false;
    RefOverlay[3].WtPct = RefOverlay[3].WtVar = 0;
    RefOverlay[3].WtComputed = false;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_EQ(shares(1)[0], "33.0");
    EXPECT_EQ(shares(3), none);
    EXPECT_NE(shares(2)[0], "?"); // the standard
}

TEST(QuantReport, TheCalibrationPageHasItsPlotAndOnRequestThePattern)
{
    InstallPattern(GaussianScan({{30, 1000, 0.2}}));
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    QuantSamples.clear();
    AddMixtures({{0, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    QuantSetup.QuantTitle = "Plot title";
    std::size_t lines = 0;
    for (const bool withPattern : {false, true}) {
        SCOPED_TRACE(withPattern);
        const Sheets sheets =
            RecordReport([&](ReportPage& page) { DrawCalibrationReport(page, QuantSource::External, 1, withPattern); });
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_FALSE(sheets[0].FindText("A=0  B=10000 (120)  C=0")); // the coefficients are the status bar's
        EXPECT_TRUE(sheets[0].FindText("Phase <X=30.0 (0.655)>"));   // the plot's legend
        // The page is headed by the title of the analysis, which its plot leaves out.
        EXPECT_EQ(sheets[0].Texts().count("Plot title"), 1);
        EXPECT_TRUE(sheets[0].FindText("External Standard Calibration Plot")); // what the page comes from
        const std::size_t drawn = sheets[0].Figures(Figure::Polyline).size();
        if (withPattern) {
            EXPECT_GT(drawn, lines); // the pattern's curve
        }
        lines = drawn;
        const ScopedPdfPrinter printer(withPattern ? "quant-calibration-pattern" : "quant-calibration");
        ASSERT_TRUE(PrintCalibrationReport(QuantSource::External, 1, withPattern));
        EXPECT_EQ(printer.Pages(), 1);
    }
    EXPECT_EQ(QuantSetup.QuantTitle, "Plot title");
}

TEST(QuantReport, TheInternalStandardsPageMarksItsSlopeAndNamesALineWithAnIntercept)
{
    InstallPattern(GaussianScan({{30, 1000, 0.2}}));
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    RefOverlay.Add({.Name = "Standard", .IntStd = true});
    QuantSamples.clear();
    for (const auto& [weight, counts] : {std::pair{0.0F, 1500}, {0.1F, 600}, {0.2F, 1150}, {0.4F, 2500}}) {
        QuantSampleRec& mixture = QuantSamples.emplace_back();
        mixture.Use = {true, true};
        mixture.WtFrac = {weight, 0.3F};
        mixture.Meas[0] = {counts, 1000};
        mixture.MeasVar[0] = {float(counts), 1000};
        mixture.PatternFile = QString("m%1.xy").arg(counts);
    }
    for (const bool intercept : {false, true}) {
        QuantSetup.IntLine = intercept;
        const Sheets sheets =
            RecordReport([&](ReportPage& page) { DrawCalibrationReport(page, QuantSource::Internal, 1, false); });
        ASSERT_EQ(sheets.size(), 1);
        const QString slope = CalibrationStatus(QuantSource::Internal, 1);
        ASSERT_TRUE(slope.startsWith("Slope of Calibrated Plot = ")) << slope.toStdString();
        EXPECT_TRUE(sheets[0].FindText("* " + slope + (intercept ? ", Y=A+B*X" : ""))) << intercept;
    }
    QuantSetup.IntLine = false;
}

TEST(QuantReport, TheCalibrationReportNamesTheAnalysisAndEndsWithTheLegendOfItsPhaseOrTheResult)
{
    const auto report = [](QuantSource method, int phase) {
        const QString path = Scratch("calibration.ext");
        QFile::remove(path);
        EXPECT_TRUE(SaveCalibrationReport(path, method, phase));
        return ReadLines(path);
    };
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    RefOverlay.Add({.Name = "Standard", .IntStd = true});
    QuantSamples.clear();
    AddMixtures({{0, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    QuantSetup.QuantTitle = "Plot title";
    QuantFileName = "mixtures";
    QStringList lines = report(QuantSource::External, 1);
    const qsizetype proc = lines.indexOf("PROC: [mixtures] External Standard Calibration Plot");
    ASSERT_GE(proc, 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.filter("Plot title").size(), 1);
    EXPECT_EQ(lines.value(proc + 1), "");
    EXPECT_TRUE(lines.value(proc + 2).trimmed().startsWith("@ X(i)")) << lines.join("|").toStdString();
    EXPECT_EQ(lines.last(), "Phase <X=30.0 (0.655)>");
    EXPECT_TRUE(lines.filter("B=10000").isEmpty()); // the coefficients are the status bar's

    // A phase without a curve ends with the list; standard addition with its result.
    EXPECT_FALSE(report(QuantSource::External, 2).contains("Standard")); // no legend line of its own
    EXPECT_TRUE(report(QuantSource::Spiking, 1).last().startsWith("Wt% of Phase(s) in the Original Mixture = "));
    QuantSetup.QuantTitle.clear();
    QuantFileName.clear();
}

TEST(QuantReport, TheMixtureListsShowIntensitiesAndRatiosOnlyWhereTheyWereMeasured)
{
    const auto mixture = [](std::array<int, 2> counts, std::array<float, 2> variances, float standardWeight) {
        QuantSampleRec& sample = QuantSamples.emplace_back();
        sample.Use = {true, true};
        sample.WtFrac[1] = standardWeight;
        sample.Meas[0] = {counts[0], counts[1]};
        sample.MeasVar[0] = {variances[0], variances[1]};
        sample.PatternFile = QString("m%1.xy").arg(QuantSamples.size());
    };
    const auto cells = [](QuantSource method, int phase, int row) {
        return CalibrationTable(method, phase).Row(row).Cells.mid(1, 4);
    };
    const QString blank = " ";

    // The internal standard, phase 2: without a variance of the phase's intensity, nothing of the standard.
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    RefOverlay.Add({.Name = "Standard", .IntStd = true});
    QuantSamples.clear();
    mixture({1000, 500}, {0, 500}, 0.1F);
    mixture({1000, 500}, {1000, 500}, 0.1F);
    EXPECT_EQ(cells(QuantSource::Internal, 1, 1), QStringList({"10.0", blank, blank, blank}));
    EXPECT_EQ(cells(QuantSource::Internal, 1, 2), QStringList({"10.0", "1000 (31)", "500 (22)", "0.200 (0.011)"}));

    // Standard addition of phase 2 against phase 1: a row without the reference's intensity shows nothing, and
    // without a reference the intensity added is what is plotted.
    QuantSamples.clear();
    mixture({0, 2000}, {0, 2000}, 0);
    mixture({1000, 2000}, {1000, 2000}, 0.1F);
    EXPECT_EQ(cells(QuantSource::Spiking, 1, 1), QStringList({blank, blank, blank, "m1.xy"}));
    EXPECT_EQ(cells(QuantSource::Spiking, 1, 2), QStringList({"2.000 (0.077)", "2000 (44)", "1000 (31)", "m2.xy"}));
    EXPECT_EQ(cells(QuantSource::Spiking, 0, 2), QStringList({"2000 (44)", "2000 (44)", "1 (0)", "m2.xy"}));
}

TEST(QuantReport, TheCalibrationXmlNamesTheValuesOfEachMethod)
{
    const auto xml = [](QuantSource method, int phase) {
        const QString path = Scratch("calibration.xml");
        QFile::remove(path);
        EXPECT_TRUE(SaveCalibrationReport(path, method, phase));
        return QString::fromUtf8(ReadBytes(path));
    };

    // External: the coefficients, and each mixture's weight, intensity and file.
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    QuantSamples.clear();
    AddMixtures({{0, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    QuantSetup.ExtAxisCaption = "Wt%";
    QuantSetup.PeakMeasure = QuantMeasure::Area;
    QuantFileName.clear();
    QString text = xml(QuantSource::External, 1);
    EXPECT_FALSE(text.contains("<Preset")) << qPrintable(text); // a new analysis has no parameter file to name
    EXPECT_TRUE(text.contains("<B>B=10000 (120)</B>")) << qPrintable(text);
    EXPECT_EQ(text.count("<DataPoint "), 4);
    EXPECT_TRUE(text.contains("<x id=\"Wt%\">10.0</x>")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<Area>1000 (31)</Area>")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<FileName>m1000.xy</FileName>")) << qPrintable(text);

    // Standard addition: the phase added, the reference, the result and the ratios.
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Added", .IntStd = true});
    RefOverlay.Add({.Name = "Other"});
    QuantSamples.clear();
    for (const auto& [added, counts] : {std::pair{0.0F, 1000}, {0.1F, 2000}}) {
        QuantSampleRec& mixture = QuantSamples.emplace_back();
        mixture.Use = {true, true};
        mixture.WtFrac[0] = added;
        mixture.Meas[0] = {counts, 1000};
        mixture.MeasVar[0] = {float(counts), 1000};
        mixture.PatternFile = QString("s%1.xy").arg(counts);
    }
    text = xml(QuantSource::Spiking, 2);
    EXPECT_TRUE(text.contains("<SpikingPhase>") && text.contains("<ReferencePhase>")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<ws id=\"Wt% of Phase(s) in the Original Mixture\">10.0")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<ir id=\"I(s)/I(?)\">2.000")) << qPrintable(text);
    EXPECT_EQ(text.count("<DataPoint "), 2);
}

} // namespace
} // namespace kelo
