#include "engine/model/prefs.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/linelisting.h"
#include "engine/wholefit/wholefit.h"
#include "platform/xmlnode.h"
#include "support/engine/reportsheets.h"

#include <QLineF>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A refined mixture of two phases, 60 and 40 percent by weight, after three iterations.
WPFResult Mixture()
{
    WPFResult result;
    for (const auto& [name, fraction] : {std::pair{"Corundum", 0.6F}, std::pair{"Zincite", 0.4F}}) {
        WPFPhase phase = NewWPFPhase();
        phase.Model.Name = name;
        phase.Rec.WtFraction = fraction;
        SetParam(phase.Rec.CellLengths[0], 4.76F);
        result.Model.Phases.push_back(phase);
    }
    result.RHistory = {{1, 0.3}, {1, 0.2}, {2, 0.12}};
    result.Model.Global.RFactor = 0.118F; // of the refined model, at every point
    result.End = WPFEnd::Converged;
    result.Message = "Fitting Converged at Iteration 3";
    return result;
}

TEST(WholeFitPrint, TheSummaryHasItsHeadTablesNoteAndGraphs)
{
    WPFResult result = Mixture();
    result.Iterations = 3;
    result.Options[0] = true; // K-alpha-2 lines
    result.Model.Global.GlobalParam[ZeroOffset] = {true, 1, 0.0123F, 0, 0.0004F * 0.0004F};
    const auto texts = [&result](WholeFitSummary kind) {
        const Sheets sheets = RecordReport([&](ReportPage& page) { DrawWholeFitSummary(page, result, kind); });
        EXPECT_EQ(sheets.size(), 1U);
        return sheets.empty() ? QStringList() : sheets[0].Texts();
    };
    const QStringList quant = texts(WholeFitSummary::Quantitative);
    const QString all = quant.join('|');
    EXPECT_TRUE(quant.contains("[WPF Control File]")) << all.toStdString();
    EXPECT_TRUE(quant.contains("K-alpha2 Peak Present")) << "the ticked options";
    EXPECT_FALSE(quant.contains("Theta Compensating Slit"));
    EXPECT_TRUE(quant.contains("ZO = 0.0123(0.0004)")) << "a correction that is set";
    EXPECT_FALSE(quant.join('|').contains("SD = ")) << "one that is 0 and not refined";
    EXPECT_TRUE(all.contains("Profile Shape Function for All Phases: pseudo-Voigt, Polynomial(0), "
                             "Lambda=1.54056Å (Cu/K-alpha1)"))
        << "the short form of the wavelength";
    EXPECT_FALSE(all.contains("Wavelength to Compute d-Spacing"));
    EXPECT_TRUE(quant.contains("2 Phase(s)"));
    EXPECT_TRUE(quant.contains("Wt%"));
    EXPECT_TRUE(quant.contains("From")) << "no orientation vector";
    EXPECT_FALSE(quant.contains("PS*"));
    EXPECT_TRUE(all.contains("NOTE: Fitting Converged at Iteration 3, Round 1: R=")) << all.toStdString();
    // The signs of an unsound model that the window warned of, and the doubts of a fit, follow the note, each wrapped
    // to the page.
    result.UnsoundSigns = {"Lattice Constant (LC) Drifts More Than 1.0% In: Kaolinite - Al2 Si2 O5 (O H)4"};
    result.Doubts = {
        "[Zincite] Temperature Factor (B) of Zn Refined Below Zero (-1.2) - No Crystal Has It: Check "
        "Absorption and Model!",
        "R = 48.1% against E = 6.5%: the Model Misses 47% of the Diffracted Counts Beyond Counting Noise - "
        "Check Phases, Background and Profiles!"};
    const QString doubted = texts(WholeFitSummary::Quantitative).join(' ');
    for (const QString& doubt : result.UnsoundSigns + result.Doubts)
        EXPECT_TRUE(doubted.contains(doubt)) << doubted.toStdString();
    result.Doubts.clear();
    EXPECT_TRUE(texts(WholeFitSummary::Quantitative).join(' ').contains(result.UnsoundSigns.front()))
        << "a sound fit of an unsound model";
    result.UnsoundSigns.clear();
    EXPECT_TRUE(quant.contains("R=12.0%")) << "the R of the last iteration, at the curve's end";
    EXPECT_TRUE(quant.contains("R=30.0%")) << "over the graph, the first iteration's, where the curve starts";
    EXPECT_FALSE(quant.contains("R=11.8%")) << "the refined model's stands in the note";

    const QStringList cells = texts(WholeFitSummary::LatticeConstants);
    EXPECT_TRUE(cells.contains("Alpha"));
    EXPECT_FALSE(cells.contains("Wt%"));
    EXPECT_TRUE(cells.contains("4.76000"));
    const QStringList both = texts(WholeFitSummary::CellsAndWeights);
    EXPECT_TRUE(both.contains("Alpha") && both.contains("Wt%")) << "the cells, then the weights";
    const QStringList sizes = texts(WholeFitSummary::SizeStrain);
    EXPECT_TRUE(sizes.contains("Strain(%)")) << sizes.join('|').toStdString();
    EXPECT_TRUE(sizes.contains("Space Group"));

    // The Brindley correction adds its columns and says what the mark means.
    result.Model.Global.Brindley = true;
    const QStringList brindley = texts(WholeFitSummary::Quantitative);
    EXPECT_TRUE(brindley.contains("PS*"));
    EXPECT_TRUE(brindley.contains("LAC"));
    EXPECT_TRUE(brindley.join('|').contains(", *Particle Size for Brindley Correction"));
    // A phase without an RIR, or without the density and absorption of its LAC, has none of them, not one of 0.
    result.Model.Phases[0].Rec.RIR = 1.5F;
    result.Model.Phases[0].Model.Header.Density = 4;
    result.Model.Phases[0].Model.Header.MassAbsorption = 30;
    const QStringList unknown = texts(WholeFitSummary::Quantitative);
    EXPECT_TRUE(unknown.contains("1.50(0%)") && unknown.contains("120.0")) << "Corundum's RIR and LAC";
    EXPECT_EQ(unknown.count("?"), 2) << "Zincite's" << unknown.join('|').toStdString();
    EXPECT_FALSE(unknown.contains("0.00(0%)") || unknown.contains("0.0"));
    // Nor has an overlaid scan that takes part without one, and one with its RIR shows it.
    OverlayPhaseRec scan;
    scan.PatternScale.Flag = true;
    result.Model.OverlayPhases.push_back(scan);
    scan.RIR = 2.5F;
    result.Model.OverlayPhases.push_back(scan);
    const QStringList scans = texts(WholeFitSummary::Quantitative);
    EXPECT_EQ(scans.count("?"), 3) << scans.join('|').toStdString();
    EXPECT_TRUE(scans.contains("2.50(0%)"));
    EXPECT_FALSE(scans.contains("0.00(0%)"));
    result.Model.OverlayPhases.clear();
    EXPECT_EQ(WholeFitSummaryCaption(WholeFitSummary::CellsAndWeights), "&Unit Cell and Weight%");
    EXPECT_EQ(WholeFitSummaryCaption(WholeFitSummary::SizeStrain), "&Size && Strain Analysis");
}

TEST(WholeFitPrint, TheSummaryCarriesTheNoteWhereTheQuantitativePlotsHaveIt)
{
    const WPFResult result = Mixture();
    ExpectNoteOnlyAt(NotePlace::QuantPlot,
                     [&result](ReportPage& page) { DrawWholeFitSummary(page, result, WholeFitSummary::Quantitative); });
}

TEST(WholeFitPrint, TheTablesHaveTheirColumnWidthsAndInsetsAndTheBandItsBoxes)
{
    WPFResult result = Mixture();
    result.Iterations = 3;
    QRectF area;
    const auto sheet = [&result, &area](WholeFitSummary kind) {
        return RecordReport([&](ReportPage& page) {
            area = page.Area();
            DrawWholeFitSummary(page, result, kind);
        });
    };
    const auto bounds = [](const RecordingSurface& page, const QString& text) {
        const DrawnFigure* figure = page.FindText(text);
        EXPECT_NE(figure, nullptr) << text.toStdString() << '\n' << page.Texts().join('|').toStdString();
        return figure ? figure->Bounds : QRectF();
    };
    // The lattice constants: "Space Group" 1290 from the left edge of 6780 twips, "a" to "c" of 960 with their
    // headings 300 inside, the angles of 870 with theirs at the edge.
    const Sheets latticePage = sheet(WholeFitSummary::LatticeConstants);
    ASSERT_EQ(latticePage.size(), 1U);
    const RecordingSurface& lattice = latticePage[0];
    const double right = bounds(lattice, "Gamma").right();
    const double x0 = right - 6780;
    EXPECT_NEAR(bounds(lattice, "Space Group").left(), x0, 1);
    EXPECT_NEAR(bounds(lattice, "a").right(), x0 + 1290 + 960 - 300, 1);
    EXPECT_NEAR(bounds(lattice, "c").right(), x0 + 1290 + 3 * 960 - 300, 1);
    EXPECT_NEAR(bounds(lattice, "Alpha").right(), x0 + 1290 + 3 * 960 + 870, 1);
    EXPECT_NEAR(bounds(lattice, "4.76000").right(), x0 + 1290 + 960, 1) << "a value ends at its column's edge";
    // Each phase's colour box, lh - 90 square, at the left edge of the page and its name after it.
    const int pen = result.Model.Phases[0].Rec.Pen;
    const QColor colour(pen & 0xFF, (pen >> 8) & 0xFF, (pen >> 16) & 0xFF);
    const DrawnFigure* box = nullptr;
    for (const DrawnFigure& rect : lattice.Figures(Figure::Rect))
        if (rect.Inside.Color == colour && !box)
            box = &rect;
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Bounds.width(), box->Bounds.height(), 1);
    EXPECT_LT(box->Bounds.right(), bounds(lattice, "Corundum").left());
    // The line of the profile, background and wavelength has its rule along its top, none at its foot.
    const QRectF shape = bounds(lattice, "Profile Shape Function for All Phases: pseudo-Voigt, Polynomial(0), "
                                         "Lambda=1.54056Å (Cu/K-alpha1)");
    std::vector<double> rules;
    for (const DrawnFigure& line : lattice.Figures(Figure::Line))
        if (line.Bounds.height() < 1 && line.Bounds.width() > area.width() - 1)
            rules.push_back(line.Bounds.top());
    const auto ruleWithin = [&rules](double from, double to) {
        return std::ranges::any_of(rules, [&](double y) { return y >= from && y <= to; });
    };
    EXPECT_TRUE(ruleWithin(shape.top() - shape.height() / 2, shape.top() + 1));
    EXPECT_FALSE(ruleWithin(shape.top() + 1, shape.bottom() + shape.height()));
    // The rows are of the smallest kind of report line: the font's height and 40 twips.
    EXPECT_NEAR(bounds(lattice, "Zincite").top() - bounds(lattice, "Corundum").top(),
                Prefs.CurrentPageLayout().FontSize * 23 + 40, 1);

    // A name too long for its column is cut a blank short of the space groups, so that it never runs into them.
    {
        WPFResult longName = Mixture();
        longName.Model.Phases[0].Model.Name = "Fluorite, Calcium difluoride, synthetic, grown from the melt in air";
        double blank = 0;
        const Sheets pages = RecordReport([&](ReportPage& page) {
            blank = page.TextWidth(" ");
            DrawWholeFitSummary(page, longName, WholeFitSummary::LatticeConstants);
        });
        ASSERT_EQ(pages.size(), 1U);
        const DrawnFigure* name = nullptr;
        for (const DrawnFigure& text : pages[0].Figures(Figure::Text))
            if (text.Text.startsWith("Fluorite, Calcium"))
                name = &text;
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->Text.endsWith("...")) << name->Text.toStdString();
        // The space groups begin where their heading does.
        EXPECT_LE(name->Bounds.right(), bounds(pages[0], "Space Group").left() - blank) << name->Text.toStdString();
    }

    // The weights: without orientation vectors "From" stands first; I/Ic and Wt% of 900 with their headings 240
    // inside, "#L" of 500 at the page's right edge.
    result.Model.Phases[0].Model.CardNumber = "corundum.cif";
    const Sheets weightPage = sheet(WholeFitSummary::Quantitative);
    ASSERT_EQ(weightPage.size(), 1U);
    const RecordingSurface& weights = weightPage[0];
    EXPECT_NEAR(bounds(weights, "#L").right(), right, 1);
    EXPECT_NEAR(bounds(weights, "Wt%").right(), right - 500 - 240, 1);
    EXPECT_NEAR(bounds(weights, "From").left(), right - 500 - 900 - 900 - 1290, 1);
    // The graph band: the bars of the two phases over "Wt%", at most 1080 twips wide, labelled with their weights,
    // and the R of the iterations from its axis 240 twips inside the page.
    int bars = 0;
    for (const DrawnFigure& rect : weights.Figures(Figure::Rect))
        if (rect.Inside.Color.isValid() && rect.Bounds.height() > 1000) {
            ++bars;
            EXPECT_LE(rect.Bounds.width(), 1080);
        }
    EXPECT_EQ(bars, 2);
    EXPECT_NE(weights.FindText("60.0(0.0)%"), nullptr) << "with the ESD where a bar and its gap leave room";
    EXPECT_LT(bounds(weights, "Refinement Iterations").center().x(), bounds(weights, "60.0(0.0)%").left());
    // Its caption is centred on the R graph's part of the band, from the page's edge, of the share that two phases
    // leave it.
    const double w = std::round((0.5 - 0.05 * std::sqrt(2.0)) * area.width());
    EXPECT_NEAR(bounds(weights, "Refinement Iterations").center().x(), area.left() + w / 2, 1);

    // Sixteen phases with the ESDs of their cells and their weights outgrow the page: the rows go on below their
    // headings on the next sheet, and the note and the band follow them there; no text passes the foot of the area.
    for (int k = 0; k < 14; ++k) {
        WPFPhase phase = NewWPFPhase();
        phase.Model.Name = "Filler " + QString::number(k);
        phase.Rec.Use = PhaseUse::Fixed;
        result.Model.Phases.push_back(phase);
    }
    const WholeFitPrintSource esds{.PrintEsd = true};
    const Sheets full = RecordReport(
        [&](ReportPage& page) { DrawWholeFitSummary(page, result, WholeFitSummary::CellsAndWeights, esds); });
    ASSERT_EQ(full.size(), 2U);
    const auto within = [&area](const RecordingSurface& page, const QString& text) {
        const DrawnFigure* figure = page.FindText(text);
        return figure && figure->Bounds.bottom() <= area.bottom();
    };
    EXPECT_TRUE(within(full[0], "Filler 0"));
    EXPECT_TRUE(within(full[1], "Filler 13"));
    EXPECT_TRUE(within(full[1], "Wt%")) << "the headings above the rows that go on";
    const QStringList texts = full[1].Texts();
    const auto note = std::ranges::find_if(texts, [](const QString& text) { return text.startsWith("NOTE: "); });
    ASSERT_NE(note, texts.end());
    EXPECT_TRUE(within(full[1], *note));
    EXPECT_TRUE(within(full[1], "Refinement Iterations"));
    for (const RecordingSurface& page : full)
        for (const QString& text : page.Texts())
            EXPECT_FALSE(text.startsWith("Filler") && !within(page, text)) << text;
}

TEST(WholeFitPrint, TheOptionsColumnShowsAtMostFiveWhenMoreAreTicked)
{
    const auto shown = [](std::initializer_list<int> ticked) {
        WPFOptionStates states{};
        for (int k : ticked)
            states[static_cast<std::size_t>(k)] = true;
        states[20] = true; // beyond the first eleven: never printed
        return PrintedOptions(states);
    };
    EXPECT_EQ(shown({0, 1, 2}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(shown({0, 1, 2, 3, 4, 5}), (std::vector<int>{0, 1, 2, 3, 4})) << "5 to 7 go first";
    EXPECT_EQ(shown({0, 1, 2, 3, 4, 8}), (std::vector<int>{0, 1, 3, 4, 8})) << "then 2 while more than five";
    EXPECT_EQ(shown({0, 1, 2, 3, 4, 5, 6, 7}), (std::vector<int>{0, 1, 2, 3, 4})) << "5 to 7 go together";
    EXPECT_EQ(shown({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), (std::vector<int>{0, 1, 4, 8, 9}));
    EXPECT_EQ(ParamLineText({true, 1, 0.0123F, 0, 0.0004F * 0.0004F}, "ZO"), "ZO = 0.0123(0.0004)");
    EXPECT_EQ(ParamLineText({false, 1, 0, 0, 0}, "SD"), "SD = 0.0");
}

TEST(WholeFitPrint, TheGraphsLetteringGrowsWithTheWindowsText)
{
    const WPFResult result = Mixture();
    const auto lettering = [&result](double scale) {
        RecordingSurface surface({9000, 5000});
        WholeFitGraphData data{result.Model, result.RHistory, 0, true};
        data.TextScale = scale;
        DrawWholeFitGraph(surface, WholeFitGraphBox(surface.Size(), scale), WholeFitGraph::RHistory, data);
        const DrawnFigure* r = surface.FindText("R=30.0%");
        EXPECT_NE(r, nullptr);
        return r ? std::pair{r->Lettering.Face.Points, r->Points.front()} : std::pair{0.0, QPointF()};
    };
    const auto [points, at] = lettering(1);
    const auto [larger, largerAt] = lettering(1.5);
    EXPECT_DOUBLE_EQ(larger, 1.5 * points);
    EXPECT_DOUBLE_EQ(largerAt.x(), 1.5 * at.x()) << "the frame leaves room for the larger lettering";
    EXPECT_DOUBLE_EQ(largerAt.y(), 1.5 * at.y());
}

/// Whether a polyline or line passes through a rectangle, tried at points a few twips apart.
bool Crosses(const DrawnFigure& line, const QRectF& rect)
{
    for (std::size_t i = 1; i < line.Points.size(); ++i) {
        const QPointF a = line.Points[i - 1], b = line.Points[i];
        const int steps = 1 + int(QLineF(a, b).length() / 5);
        for (int s = 0; s <= steps; ++s)
            if (rect.contains(a + (b - a) * s / steps))
                return true;
    }
    return false;
}

TEST(WholeFitPrint, TheGraphsLettersKeepClearOfEachOtherAndOfTheCurves)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> history;
        double expected;
    };
    const std::vector<Case> cases{
        {"R hardly falls over four rounds",
         {{1, 0.640}, {1, 0.635}, {2, 0.633}, {2, 0.632}, {3, 0.631}, {4, 0.6304}},
         0.069},
        {"a tiny expected R", {{1, 0.30}, {1, 0.25}, {2, 0.161}, {3, 0.115}, {4, 0.110}, {4, 0.1086}}, 0.0002},
        {"the expected R above the last", {{1, 0.30}, {2, 0.161}, {3, 0.05}, {3, 0.04}}, 0.069},
    };
    WPFResult result = Mixture();
    for (const Case& c : cases)
        for (Medium medium : {Medium::Screen, Medium::Paper}) {
            RecordingSurface surface({5000, 2600}, medium);
            const WholeFitGraphData data{result.Model, c.history, c.expected, true};
            DrawWholeFitGraph(surface, WholeFitGraphBox(surface.Size()), WholeFitGraph::RHistory, data);
            const std::vector<DrawnFigure> texts = surface.Figures(Figure::Text);
            ASSERT_GE(texts.size(), 5U) << c.what;
            std::vector<DrawnFigure> lines = surface.Figures(Figure::Polyline);
            for (const DrawnFigure& l : surface.Figures(Figure::Line))
                lines.push_back(l);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const QRectF mine = texts[i].Bounds;
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(mine.intersects(texts[j].Bounds))
                        << c.what << ": " << texts[i].Text.toStdString() << " over " << texts[j].Text.toStdString();
                for (const DrawnFigure& l : lines)
                    EXPECT_FALSE(Crosses(l, mine)) << c.what << ": a line through " << texts[i].Text.toStdString();
                for (const DrawnFigure& dot : surface.Figures(Figure::Ellipse))
                    EXPECT_FALSE(mine.intersects(dot.Bounds))
                        << c.what << ": a point under " << texts[i].Text.toStdString();
            }
        }

    // The lowest FWHM is written beside the y axis, clear of the x axis that reaches out beyond it.
    result.Model.Global.From2T = 10;
    result.Model.Global.To2T = 120;
    RecordingSurface surface({5000, 2600}, Medium::Paper);
    DrawWholeFitGraph(surface, WholeFitGraphBox(surface.Size()), WholeFitGraph::Fwhm,
                      {result.Model, result.RHistory, 0, true});
    const QRectF box = WholeFitGraphBox(surface.Size());
    int numbers = 0;
    for (const DrawnFigure& t : surface.Figures(Figure::Text))
        if (t.Bounds.right() < box.left()) {
            ++numbers;
            for (const DrawnFigure& l : surface.Figures(Figure::Line))
                EXPECT_FALSE(Crosses(l, t.Bounds)) << t.Text.toStdString() << " touches an axis";
        }
    EXPECT_EQ(numbers, 2) << "the lowest and highest FWHM";
}

TEST(WholeFitPrint, TheReportHoldsTheSectionsThatTheOutputOptionsChoose)
{
    WPFResult result = Mixture();
    result.Model.Phases[1].Model.Note = "Sample 7";
    const auto has = [&result](int parts, const QString& start, const WPFData* data = nullptr) {
        const QStringList lines = WholeFitReportLines(result, {}, parts, data);
        return std::ranges::any_of(lines, [&start](const QString& line) { return line.trimmed().startsWith(start); });
    };
    EXPECT_TRUE(has(WPFReportPart::Lattice, "[ ] a  = 4.76"));
    EXPECT_FALSE(has(WPFReportPart::Quantitative, "[ ] a  = 4.76"));
    EXPECT_TRUE(has(WPFReportPart::Quantitative, "Zincite")) << "the weights";
    EXPECT_TRUE(has(WPFReportPart::Notes, "NOTE: Sample 7"));
    EXPECT_FALSE(has(WPFReportPart::Lattice, "NOTE: Sample 7"));
    EXPECT_TRUE(WholeFitReportLines(result, {}, WPFReportPart::Lattice).contains(QString()));
    // Compact formatting keeps only the empty lines around the headings.
    const QStringList compact = WholeFitReportLines(result, {}, WPFReportPart::Lattice | WPFReportPart::Compact);
    EXPECT_LT(compact.count(QString()), WholeFitReportLines(result, {}, WPFReportPart::Lattice).count(QString()));
    EXPECT_FALSE(compact.join('\n').contains("[ ] ZO")) << "only refined instrument terms";

    // The data points of the fitted range, with the background of the refinement.
    WPFData data;
    data.Start = 10;
    data.Step = 0.5;
    data.Counts = {5, 6, 7, 8, 9, 10};
    result.Model.Global.From2T = 11;
    result.Model.Global.To2T = 12;
    result.Pattern.Calc = {4, 4, 4, 4, 4, 4};
    result.Pattern.Background = {1, 1, 2, 2, 3, 3};
    const QStringList lines = WholeFitReportLines(result, {}, WPFReportPart::DataPoints, &data);
    const qsizetype at = lines.indexOf("Individual Data Points:");
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    ASSERT_GE(lines.size(), at + 5);
    EXPECT_EQ(lines[at + 1].simplified(), "#: 2-Theta I(obs) I(cal) I(dif) I(bkg)") << "a blank after each heading";
    EXPECT_EQ(lines[at + 2].simplified(), "3: 11.0 7 4 3 2") << "the angle with the decimals of the step";
    EXPECT_EQ(lines[at + 4].simplified(), "5: 12.0 9 4 5 3");
    // A step that a float holds inexactly: its own three decimals, angles of three digits apart from the counts, and
    // the point at the upper end of the range, which lies a hair above it.
    data.Step = 0.025F;
    data.Counts.assign(4401, 100);
    result.Model.Global.From2T = 119.9F;
    result.Model.Global.To2T = 120;
    result.Pattern.Calc.assign(4401, 90);
    result.Pattern.Background.assign(4401, 80);
    const QStringList fine = WholeFitReportLines(result, {}, WPFReportPart::DataPoints, &data);
    const qsizetype top = fine.indexOf("Individual Data Points:");
    ASSERT_GE(top, 0);
    ASSERT_GE(fine.size(), top + 7);
    EXPECT_EQ(fine[top + 2].simplified(), "4397: 119.900 100 90 10 80");
    EXPECT_EQ(fine[top + 6].simplified(), "4401: 120.000 100 90 10 80") << "the last point of the range";
    EXPECT_EQ(WPFReportPartNames().size(), 16);
    EXPECT_EQ(WPFReportPartNames()[13], "Size & Strain Analysis");
}

TEST(WholeFitPrint, TheStructureSectionsOfTheReport)
{
    ASSERT_FALSE(LoadSGTables(true));
    WPFResult result;
    AddStructurePhase(result.Model, RockSalt());
    result.Model.Global.From2T = 20;
    result.Model.Global.To2T = 100;
    SetParam(result.Model.Phases[0].Rec.PhaseParam[ScaleFactor], 1);
    WPFData data;
    data.Start = 20;
    data.Counts.assign(4001, 10);
    const int parts = WPFReportPart::Atoms | WPFReportPart::Distances | WPFReportPart::SymmetryOperators |
                      WPFReportPart::ScatteringFactors | WPFReportPart::Reflections | WPFReportPart::MergedLines;
    const QStringList lines = WholeFitReportLines(result, {}, parts, &data);
    const QString text = lines.join('\n');
    const auto after = [&lines](const QString& heading) {
        const qsizetype at = lines.indexOf(heading);
        return at >= 0 && at + 2 < lines.size() ? lines[at + 2].trimmed() : QString();
    };
    EXPECT_TRUE(lines.contains("    2 Asymmetry Atoms in Unit Cell: General Site Multiplicity [M] = 192"))
        << text.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^    \\[ \\] x1 =")).size(), 1) << "a line per atom parameter";
    EXPECT_TRUE(after("    Bond Distances and Angles of Near Coordination:").startsWith("From")) << text.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^\\s+Na .* Cl .* 2\\.8201")).size(), 6) << "the six neighbours";
    EXPECT_TRUE(text.contains("    Symmetry Operators [M=192]: (0,1/2,1/2), (1/2,0,1/2), (1/2,1/2,0)"));
    EXPECT_EQ(lines.filter(QRegularExpression("^\\s+\\d\\d: ")).size(), 12) << "the 24 operators of Fm-3m, two a line";
    EXPECT_TRUE(lines.contains("Atomic Scattering Values at 0.05 Intervals of Sin(Theta)/Lambda:"));
    EXPECT_EQ(lines.filter(QRegularExpression("^    (Na|Cl)  : F'=")).size(), 2) << "each type once";
    // The reflections in the columns and rows of the fitting window's listing of the phase.
    const QStringList listing = TableLines(ListPhaseReflections(result.Model, data, {}, 0).List);
    ASSERT_EQ(listing.size(), 12);
    EXPECT_EQ(listing[0].simplified(), "( h k l ) 2-Theta d(Å) I(f) | F | m");
    const qsizetype reflections = lines.indexOf("    11 Reflections in 20.0-100.0 degs >= 0.01% (m = multiplicity):");
    ASSERT_GE(reflections, 0) << text.toStdString();
    for (qsizetype k = 0; k < listing.size(); ++k)
        EXPECT_EQ(lines.value(reflections + 2 + k), "    " + listing[k]) << k;
    // The merged lines in the structure window's columns, with the number merged and the source of each.
    const qsizetype merged = lines.indexOf("    10 Merged Lines in 20.0-100.0 degs >= 0.01% (m = merged line):");
    ASSERT_GE(merged, 0);
    EXPECT_EQ(lines.value(merged + 2).simplified(), "( h k l ) 2-Theta d(Å) I(f) Theta 1/(2d) 2pi/d m #");
    EXPECT_EQ(lines.value(merged + 3).simplified(), "( 1 1 1) 27.366 3.2564 7.8 13.683 0.1535 1.9295 1");
    EXPECT_TRUE(lines.value(merged + 12).simplified().startsWith("( 5 1 1) 90.411 1.0855 2.0 "));
    EXPECT_TRUE(lines.value(merged + 12).simplified().endsWith(" 1 1")) << "(3 3 3) merged into it";
    EXPECT_FALSE(text.contains("\nAll Phases: ")) << "one phase whose lines are listed";
    EXPECT_TRUE(WholeFitReportLines(result, {}, WPFReportPart::FitLines, &data)
                    .join('\n')
                    .contains("All Phases: 10 Merged Lines in 20.0-100.0 degs"));

    // The XML report lists them in the phase's element, with the phase's I/Ic, and those of all phases in the
    // report's.
    result.Model.Phases[0].Rec.RIR = 4.08F;
    XmlNode root;
    XmlRefinementReport(root, result, {}, WPFReportPart::Reflections | WPFReportPart::MergedLines, {}, {}, &data);
    XmlNode* phase = root.Find("Pattern")->Find("WPF-Report")->Find("Phase");
    ASSERT_NE(phase, nullptr);
    ASSERT_NE(phase->Find("Reflections"), nullptr);
    ASSERT_NE(phase->Find("MergedLines"), nullptr);
    EXPECT_EQ(phase->Find("Reflections")->Attr("RIR").value_or(QString()), "4.08");
    EXPECT_EQ(phase->Find("MergedLines")->Attr("RIR").value_or(QString()), "4.08");
    // The same rows and columns as the listing: none excluded, the strongest at 100, |F| and m.
    const std::vector<const XmlNode*> rows = phase->Find("Reflections")->All("Reflection");
    ASSERT_EQ(rows.size(), 11U);
    EXPECT_TRUE(std::ranges::all_of(rows, [](const XmlNode* r) { return r->Text.isEmpty(); })) << "none excluded";
    EXPECT_EQ(rows[1]->Attr("hkl").value_or(QString()), "2 0 0");
    EXPECT_EQ(rows[1]->TextOf("Intensity"), "100.0");
    EXPECT_EQ(rows[1]->TextOf("F"), "85.5");
    EXPECT_EQ(rows[1]->TextOf("Multiplicity"), "6");
    EXPECT_EQ(root.Find("Pattern")->Find("WPF-Report")->Find("MergedLines"), nullptr) << "one phase";
    XmlNode all;
    XmlRefinementReport(all, result, {}, WPFReportPart::FitLines, {}, {}, &data);
    EXPECT_NE(all.Find("Pattern")->Find("WPF-Report")->Find("MergedLines"), nullptr);
}

} // namespace
} // namespace kelo
