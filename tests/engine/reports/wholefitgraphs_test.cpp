/*
 * Checks the phase names, weight texts, graphs and printed summary pages of a whole-pattern fit
 * without comparing any pixels. The drawing tests paint onto a RecordingSurface, then look up the
 * texts, lines, polygons and boxes it kept and compare them with hand-worked geometry. Small
 * builders make models from names and weight fractions, and the geometry functions are also called
 * directly, so a drawn figure and its computed position can be held against each other. The FWHM
 * test also depends on the instrument profile variables, which are not passed to the drawing, so
 * it must set them before it draws.
 */
#include "engine/model/instrument.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/surface/recordingsurface.h"
#include "engine/surface/typeface.h"
#include "engine/wholefit/wholefit.h"
#include "support/engine/reportsheets.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

// The pen keeps red in its low byte, so the default 0x0000FF is red and not blue; the pie test
// relies on this when it expects Qt::red.
WPFPhase Phase(const QString& name, const QString& formula, float fraction, int pen = 0x0000FF)
{
    WPFPhase phase = NewWPFPhase();
    phase.Model.Name = name;
    phase.Model.Formula = formula;
    phase.Rec.WtFraction = fraction;
    phase.Rec.Pen = pen;
    return phase;
}

// Phases are numbered from 1 in the order of the fractions, but they share one formula and one
// pen. Texts such as "Al2O3 = 0.1" therefore differ only in the weight, and colour cannot tell two
// slices apart.
WPFModel Weights(std::initializer_list<float> fractions)
{
    WPFModel model;
    int k = 0;
    for (const float f : fractions)
        model.Phases.push_back(Phase(QString("Phase %1").arg(++k), "Al2O3", f));
    return model;
}

/// The angle (radians, anticlockwise from the right) of a point of the tilted pie around its centre.
double PieAngle(QPointF centre, QPointF at)
{
    // Surface y grows downwards, hence the minus sign, and dividing by the aspect turns the
    // ellipse back into a circle. With an aspect of 0.45, a point 0.45 R straight above the centre
    // gives atan2(R, 0), a quarter turn.
    const double a = std::atan2(-(at.y() - centre.y()) / PieAspect, at.x() - centre.x());
    // atan2 returns negative angles for the lower half; a full turn is added so that angles run on
    // from 0 to 2π.
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

TEST(WholeFitGraphs, TheShortNamesOfThePhases)
{
    struct Case {
        const char* name;
        const char* formula;
        bool database;
        const char* shown;
    };
    const QString forty(40, 'O');
    // A database entry shows its mineral name, cut at a comma or a spaced hyphen, while "Quartz
    // low" has neither and stays whole. Other phases show the formula in preference to the name;
    // with no formula, a long name is cut after 25 characters and gets three dots.
    const std::vector<Case> cases{
        {"Corundum, syn", "Al2 O3", true, "Corundum"},
        {"Zincite - hexagonal, high", "Zn O", true, "Zincite"},
        {"Quartz low", "Si O2", true, "Quartz low"},
        {"Corundum, syn", "Al2 O3", false, "Al2 O3"},
        {"Aluminium oxide of a rare and very long name", "", false, "Aluminium oxide of a rare..."},
        {"", qPrintable(forty), false, ""},
    };
    for (const Case& c : cases) {
        WPFPhase phase = Phase(c.name, c.formula, 0);
        phase.Model.Header.MineralEntry = c.database;
        EXPECT_EQ(PhaseShortName(phase), c.shown) << c.name;
    }
}

TEST(WholeFitGraphs, TheWeightTextsOfTheWindow)
{
    WPFModel model = Weights({0.4567F});
    // The text shows the square root of the variance in percentage points: √0.0001 = 0.01 gives
    // (1.0), and the later 0.04 gives 0.2, or 20 points, which is replaced by a question mark.
    model.Phases[0].Rec.WtVariance = 0.0001F;
    model.Global.AmorphFraction = 0.4567F;
    model.Global.AmorphVariance = 0.0001F;
    EXPECT_EQ(ParamText(model, 0, 0), "45.7") << "a phase's value alone";
    EXPECT_EQ(ParamText(model, 1, 0), "45.7 (1.0)");
    // The index -1 stands for the amorphous part in place of a phase, and the last weight entry
    // carries the same -1 as its pen.
    EXPECT_EQ(ParamText(model, 1, -1), "45.7 (1.0)");
    model.Phases[0].Rec.WtVariance = 0.04F;
    EXPECT_EQ(ParamText(model, 1, 0), "45.7(?)") << "an ESD of 20 percentage points";
    // The negative atom count is what marks the phase as structureless here; the RIR and its error
    // in percent are then appended to the weight.
    model.Phases[0].Rec.AtomCount = -5;
    model.Phases[0].Rec.RIR = 3.45F;
    model.Phases[0].Rec.RIRErrPct = 5;
    EXPECT_EQ(ParamText(model, 1, 0), "45.7(?) [rir=3.45(5%)]") << "a structureless phase has its RIR";
    EXPECT_EQ(WeightEntries(model)[0].Text, "Al2O3 = 45.7(?) [rir=3.45(5%)]");
    EXPECT_EQ(WeightEntries(model)[1].Text, "Others + Amorphous = 45.7 (1.0)");
    EXPECT_EQ(WeightEntries(model)[1].Pen, -1);
}

TEST(WholeFitGraphs, TheRGraphSaysHowTheRefinementEndedOnTheScreen)
{
    const WPFModel model = Weights({1.0F});
    const std::vector<std::pair<int, double>> history{{1, 0.3}, {1, 0.2}, {2, 0.1}};
    for (const auto& [medium, caption] : {std::pair{Medium::Screen, "Refinement Iterations  -->  Halted"},
                                          std::pair{Medium::Paper, "Refinement Iterations"}}) {
        // Model, history and size are the same in both rounds, so the medium alone decides whether
        // the caption tells how the refinement ended.
        RecordingSurface surface({7500, 4000}, medium);
        DrawWholeFitGraph(surface, WholeFitGraphBox(surface.Size()), WholeFitGraph::RHistory,
                          {model, history, 0, false});
        EXPECT_TRUE(surface.FindText(caption)) << surface.Texts().join('|').toStdString();
    }
}

TEST(WholeFitGraphs, ThePieIsTiltedAndEverySliceShows)
{
    const QRectF box(900, 450, 6000, 3000);
    const auto draw = [&box](const WPFModel& model) {
        auto surface = std::make_unique<RecordingSurface>(QSizeF(7500, 4000));
        const std::vector<std::pair<int, double>> history;
        DrawWholeFitGraph(*surface, box, WholeFitGraph::Pies, {model, history});
        return surface;
    };
    const PieGeometry pie = WholeFitPie(box, {7500, 4000}, {});
    // For this box, 3000 high with its bottom at 3450, the radius is 0.55 of the height; the
    // centre lies 0.52 of the width from the left and 0.35 of the height above the bottom.
    EXPECT_DOUBLE_EQ(pie.Radius, 1650);
    EXPECT_EQ(pie.Centre, QPointF(900 + 3120, 3450 - 1050));

    // One phase makes the whole ellipse, 0.45 as high as wide.
    const auto one = draw(Weights({1.0F}));
    EXPECT_TRUE(one->Figures(Figure::Polygon).empty());
    const std::vector<DrawnFigure> ellipses = one->Figures(Figure::Ellipse);
    ASSERT_EQ(ellipses.size(), 1U);
    EXPECT_DOUBLE_EQ(ellipses[0].Bounds.width(), 2 * 1650);
    EXPECT_DOUBLE_EQ(ellipses[0].Bounds.height(), 2 * 0.45 * 1650);
    EXPECT_FALSE(one->Figures(Figure::Polyline).empty()) << "the rim below";

    // The last phase comes first: its slice of 0.001 is widened to 0.005 of the circle, and the second ends on it.
    const auto two = draw(Weights({0.999F, 0.001F}));
    const std::vector<DrawnFigure> slices = two->Figures(Figure::Polygon);
    ASSERT_EQ(slices.size(), 2U);
    // The expected end is 0.005 × 2π ≈ 0.0314 plus 0.01, about 0.041 radians. Without the widening
    // it would be about 0.016, well outside the tolerance.
    EXPECT_NEAR(PieAngle(pie.Centre, slices[0].Points.back()), 0.005 * 2 * std::numbers::pi / 1.0 + 0.01, 1e-3);
    // The end is compared by coordinates because an angle there could come out near 0 or near 2π
    // for the same point.
    const QPointF full = slices[1].Points.back() - pie.Centre;
    EXPECT_NEAR(full.x(), pie.Radius, 1e-6) << "snapped to the full circle";
    EXPECT_NEAR(full.y(), 0, 1e-6);
    EXPECT_EQ(slices[0].Inside.Color, QColor(Qt::red));
    // The legend keeps the true weight, 0.001 as 0.1, and not the widened share of 0.5.
    EXPECT_TRUE(two->FindText("Al2O3 = 0.1")) << "the legend";

    // A pie dragged beyond the right edge is put back with its centre on it.
    const PieGeometry moved = WholeFitPie(box, {7500, 4000}, {9000, -100});
    // The unshifted centre at 4020 plus 9000 would lie at 13020, so x is held at the page width,
    // while the small upward shift stays as it was given.
    EXPECT_DOUBLE_EQ(moved.Centre.x(), 7500);
    EXPECT_DOUBLE_EQ(moved.Shift.y(), -100);
    // The hit test must follow the ellipse: its half-height is 742.5, so a point 743.5 below the
    // centre is outside although it is well within the radius of 1650.
    EXPECT_TRUE(OnPie(pie, pie.Centre + QPointF(1649, 0)));
    EXPECT_FALSE(OnPie(pie, pie.Centre + QPointF(0, 0.45 * 1650 + 1))) << "below the top of the pie";

    // In a frame taller than wide the pie keeps within its sides.
    const QRectF tall(300, 300, 3000, 4600);
    // The share of the height seen above would give a radius of 0.55 × 4600 = 2530, more than half
    // the width of 1500, so here the width has to set the limit.
    const PieGeometry narrow = WholeFitPie(tall, {3600, 5200}, {});
    EXPECT_GE(narrow.Centre.x() - narrow.Radius, tall.left());
    EXPECT_LE(narrow.Centre.x() + narrow.Radius, tall.right());
    EXPECT_GT(narrow.Radius, 0.9 * tall.width() / 2) << "as wide as the frame allows";
}

TEST(WholeFitGraphs, BarsAndTheLegendThatAClickFinds)
{
    const QRectF box(240, 240, 6000, 3000);
    RecordingSurface surface({6480, 3840});
    const std::vector<std::pair<int, double>> history;
    const WPFModel model = Weights({0.5F, 0.3F, 0.2F});
    DrawWholeFitGraph(surface, box, WholeFitGraph::Bars, {model, history});
    // Bars are told from the other rectangles, such as the legend's colour boxes, by standing
    // exactly on the bottom edge of the frame.
    std::vector<DrawnFigure> bars;
    for (const DrawnFigure& rect : surface.Figures(Figure::Rect))
        if (rect.Bounds.bottom() == box.bottom())
            bars.push_back(rect);
    ASSERT_EQ(bars.size(), 3U);
    // Three bars of 1400 and four gaps of 450, counting those at both sides, add up to the box
    // width of 6000.
    EXPECT_DOUBLE_EQ(bars[0].Bounds.left(), 240 + 450);
    EXPECT_DOUBLE_EQ(bars[0].Bounds.width(), 1400);
    EXPECT_DOUBLE_EQ(bars[1].Bounds.left(), 240 + 450 + 1400 + 450);
    EXPECT_TRUE(surface.FindText("20.0%")) << "the values over bars wider than 300 twips";
    EXPECT_GT(bars[2].Bounds.height(), bars[0].Bounds.height()) << "phase 3 first, then phase 1";

    // The legend rows from the corner, last phase first; only the colour box column takes the click.
    EXPECT_EQ(WeightLegendPenAt(model, {}, 1, {100, 100}), 2);
    // The result is a zero-based phase index, so 0 is a real hit on phase 1; callers must tell it
    // from an empty optional.
    EXPECT_EQ(WeightLegendPenAt(model, {}, 1, {100, 520}), 0);
    EXPECT_EQ(WeightLegendPenAt(model, {}, 1, {100, 700}), std::nullopt) << "below the rows";
    EXPECT_EQ(WeightLegendPenAt(model, {}, 1, {300, 100}), std::nullopt) << "on the text";
}

TEST(WholeFitGraphs, TheFwhmGraphOfTheConstantWidthAndItsCaption)
{
    const int index = FwhmCurveIndex;
    const float constant = ConstantFWHM;
    const List<InstrumentProfile> profiles = InstrumentProfiles;
    InstrumentProfiles = {};
    // Index 0 selects this only profile. Its name ends in a space, which the caption expected
    // below, "<Constant FWHM>", no longer has.
    InstrumentProfiles.push_back({.ProfileName = "Constant FWHM "});
    FwhmCurveIndex = 0;
    ConstantFWHM = 0.1F;
    WPFModel model;
    model.Global.From2T = 10;
    model.Global.To2T = 100;
    const auto range = FwhmGraphRange(model, nullptr);
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->first, 0);
    // The model has no phases yet, so the constant width alone sets the range: 1.5 × 0.1 = 0.15.
    EXPECT_NEAR(range->second, 0.15, 1e-6);

    const QRectF box(900, 450, 6000, 3000);
    RecordingSurface surface({7500, 4000});
    const std::vector<std::pair<int, double>> history;
    model.Phases.push_back(Phase("Corundum, syn", "Al2 O3", 0));
    model.Phases[0].Model.Header.MineralEntry = true;
    // The data refers to the model instead of copying it: the phase added to the model further
    // down appears in the second drawing. The model must therefore outlive the data.
    WholeFitGraphData data{model, history};
    data.LineLegend = true;
    DrawWholeFitGraph(surface, box, WholeFitGraph::Fwhm, data);
    EXPECT_TRUE(surface.FindText("FWHM <Constant FWHM>"));
    EXPECT_TRUE(surface.FindText("Corundum")) << "a printed page names the phase beside its line";
    bool dotted = false;
    for (const DrawnFigure& line : surface.Figures(Figure::Line))
        if (line.Outline.Style == LineStyle::Dot) {
            dotted = true;
            const double height = box.bottom() - line.Points[0].y();
            // The range is asked for again because the model has gained a phase since the first
            // call. Over 0 to 0.15 the line would stand 2000 above the bottom of the 3000 high
            // box; a wider range would lower it.
            const auto widened = FwhmGraphRange(model, nullptr);
            ASSERT_TRUE(widened);
            EXPECT_NEAR(height, (0.1 - widened->first) / (widened->second - widened->first) * box.height(), 1e-3);
        }
    EXPECT_TRUE(dotted) << "the constant FWHM";

    // In large letters on a narrow graph, a long legend row takes smaller letters and ends inside the frame; a
    // short one keeps its size.
    model.Phases.push_back(Phase("Zincite", "Zn O", 0));
    data.LineLegend = false;
    data.TextScale = 1.5;
    // Notes go by phase index: the first row gets its note in square brackets, and the empty
    // second note leaves a bare "Zn O". That phase is no database entry, so its formula is shown.
    data.LegendNotes = {"XS(Å)=>1000, ST(%)=0.016 (0.003), LC=0.969", {}};
    const QRectF narrow(900, 450, 3000, 3000);
    surface.Clear();
    DrawWholeFitGraph(surface, narrow, WholeFitGraph::Fwhm, data);
    const DrawnFigure* longRow = surface.FindText("Corundum [" + data.LegendNotes[0] + "]");
    const DrawnFigure* shortRow = surface.FindText("Zn O");
    ASSERT_TRUE(longRow && shortRow) << surface.Texts().join('|').toStdString();
    EXPECT_LE(longRow->Bounds.right(), narrow.right() + 1);
    EXPECT_LT(longRow->Lettering.Face.Points, shortRow->Lettering.Face.Points);
    // The short row shows that the shrinking is decided row by row: it keeps the full 1.5 times
    // the default size while its neighbour is reduced.
    EXPECT_DOUBLE_EQ(shortRow->Lettering.Face.Points, 1.5 * Font{}.Points);
    InstrumentProfiles = profiles;
    FwhmCurveIndex = index;
    ConstantFWHM = constant;
}

TEST(WholeFitGraphs, ThePrintedFwhmGraphNamesItsPhasesAsThePageAsks)
{
    // A true result stops the test here, before any structure is built.
    ASSERT_FALSE(LoadSGTables(true));
    WPFResult result;
    AddStructurePhase(result.Model, RockSalt());
    result.Model.Phases[0].Model.Formula = "Na Cl";
    result.Model.Global.From2T = 20;
    result.Model.Global.To2T = 100;
    SetParam(result.Model.Phases[0].Rec.PhaseParam[ScaleFactor], 1);
    result.RHistory = {{1, 0.3}, {1, 0.2}};
    WPFData data;
    data.Start = 20;
    // 4001 points cover 20 to 100 at a step of 0.02. Flat counts are enough, as only legend texts
    // and line samples are examined.
    data.Counts.assign(4001, 10);
    const WholeFitPrintSource source{.Data = &data};
    // Both summaries are recorded from the same result and source, so differences between their
    // sheets come from the kind alone. The source holds a pointer to the counts, which must stay
    // alive for both calls.
    const auto pages = [&](WholeFitSummary kind) {
        return RecordReport([&](ReportPage& p) { DrawWholeFitSummary(p, result, kind, source); });
    };
    const QColor pen = ToQColor(ColorRef(result.Model.Phases[0].Rec.Pen));
    // The lattice constants: the name with the crystallite size, in the phase's colour.
    const Sheets latticePages = pages(WholeFitSummary::LatticeConstants);
    ASSERT_EQ(latticePages.size(), 1U);
    const RecordingSurface& lattice = latticePages[0];
    const QStringList noted = lattice.Texts().filter(QRegularExpression("^Na Cl \\[XS"));
    EXPECT_EQ(noted.size(), 1) << lattice.Texts().join('|').toStdString();
    // The size-strain analysis: a sample of the phase's line before its name alone.
    const Sheets sizePages = pages(WholeFitSummary::SizeStrain);
    ASSERT_EQ(sizePages.size(), 1U);
    const RecordingSurface& sizes = sizePages[0];
    const DrawnFigure* name = nullptr;
    for (const DrawnFigure& text : sizes.Figures(Figure::Text))
        if (text.Text == "Na Cl" && text.Lettering.Color == pen)
            name = &text;
    ASSERT_NE(name, nullptr) << sizes.Texts().join('|').toStdString();
    // The sample is recognised as a level line in the phase's colour that ends before the name
    // begins; sloping pieces of a curve do not count.
    bool sample = false;
    for (const DrawnFigure& line : sizes.Figures(Figure::Line, pen))
        sample = sample || (line.Bounds.right() < name->Bounds.left() && line.Bounds.height() == 0);
    EXPECT_TRUE(sample);
}

} // namespace
} // namespace kelo
