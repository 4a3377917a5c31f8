/*
 * Draws the charts of phase fractions and the calibration plots on a recording surface, then
 * checks the recorded texts, lines and shapes instead of pixels. The drawing code takes its input
 * from globals (the overlays, the quantification setup, the samples and the preferences), so a
 * test fills these first, draws, and reads the figures back. StandardResults replaces the overlays
 * but leaves the setup alone, so a test must set the switches its result depends on. What a test
 * changes can reach the next one, which is why many put the setup, samples or coefficients back at
 * the end.
 */
#include "engine/graphics/quant/calibrationplot.h"
#include "engine/graphics/quant/quantchart.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/surface/recordingsurface.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace kelo {
namespace {

/// The fractions of the internal-standard case: 10, 20 (the standard) and 20 %.
void StandardResults()
{
    // The overlays are global, so without clearing them the phases of an earlier test would stay
    // in front and shift the numbers. The weights add up to 0.5 and so leave a rest of 50 %. The
    // three colours differ so that a test can pick out the figures of one phase.
    RefOverlay.Clear();
    RefOverlay.Add(
        {.Name = "First", .Formula = "Al2 O3", .Color = Colors::Red, .WtPct = 0.1F, .WtVar = 1e-6F, .Density = 4});
    RefOverlay.Add({.Name = "Standard", .Color = Colors::Green, .IntStd = true, .WtPct = 0.2F, .Density = 3});
    RefOverlay.Add({.Name = "Third", .Color = Colors::Blue, .WtPct = 0.2F, .WtVar = 4e-6F, .Density = 5});
}

TEST(QuantChart, TheRestIsOthersAndAmorphousFromTheResults)
{
    StandardResults();
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = true;
    // The rest is 1 - (0.1 + 0.2 + 0.2) = 50 %. The normalised values leave out the 20 % of the
    // standard and divide by 0.8: 50 / 0.8 = 62.5 and 10 / 0.8 = 12.5. The error of the rest comes
    // from the summed variances: the root of 5e-6 is 0.22 %, shown as 0.2, and divided by 0.8 it
    // is 0.28 %, shown as 0.3.
    EXPECT_EQ(OthersLegendText(true), "Others + Amorphous <Wt%=50.0 (0.2), Wt(n)%=62.5 (0.3)>");
    EXPECT_EQ(PhaseLegendText(1, true), "First - Al2 O3 <Wt%=10.0 (0.1), Wt(n)%=12.5 (0.1)>");

    for (const QuantChart kind : {QuantChart::Pies, QuantChart::Bars}) {
        QuantSetup.ChartKind = kind;
        RecordingSurface surface({9000, 6000});
        const std::vector<ChartShape> shapes = DrawQuantChart(surface, surface.Bounds());
        EXPECT_TRUE(surface.Texts().contains(OthersLegendText(true)));
        // Both charts have a slice or bar of the rest, in its white.
        const auto rest = std::ranges::count_if(shapes, [](const ChartShape& s) { return s.Entry == 0; });
        EXPECT_EQ(rest, 3); // two charts and the legend row
        // The first phase is drawn in its overlay's colour: the legend's swatch and its slice or bar.
        const auto red = std::ranges::count_if(surface.Figures(), [](const DrawnFigure& figure) {
            return figure.Inside.Visible() && figure.Inside.Color == ToQColor(Colors::Red);
        });
        // A lower bound: the swatch and one shape in each of the two charts make 3, and a shape
        // may take more than one red figure.
        EXPECT_GE(red, 3);
    }
}

TEST(QuantChart, ItsValuesHaveTheDecimalsOfThePerCentsOfThePhaseList)
{
    StandardResults();
    RefOverlay.Add({.Name = "Fourth", .Color = Colors::Black}); // not found in the sample
    const QuantSetupRec kept = QuantSetup;
    // Two decimals must reach the legend, its bracketed error and the labels on the pie alike:
    // 10.0 becomes 10.00 and 0.1 becomes 0.10. The old preference is kept to be put back.
    const DecimalPlacesRec decimals = std::exchange(Prefs.DecimalPlaces, {.Percent = 2});
    QuantSetup.ShowWtPct = true;
    QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    // With short legends the rows would hold the names without the bracketed values that are
    // looked for below.
    QuantSetup.ShortLegends = false;
    QuantSetup.ChartKind = QuantChart::Pies;
    QuantSetup.LabelPies = true;
    QuantSetup.NamePies = false;
    RecordingSurface surface({9000, 6000});
    DrawQuantChart(surface, surface.Bounds());
    // The surface has already recorded its texts, so the preferences and the setup can go back
    // before anything is checked.
    Prefs.DecimalPlaces = decimals;
    QuantSetup = kept;
    const QStringList texts = surface.Texts();
    EXPECT_TRUE(texts.contains("First - Al2 O3 <Wt%=10.00 (0.10)>")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("10.00%")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("50.00%")) << "the rest";
    // A phase without weight or variance still has its row, with a zero at the chosen decimals and
    // no bracketed error.
    EXPECT_TRUE(texts.contains("Fourth <Wt%=0.00>")) << texts.join(" | ").toStdString();
}

TEST(QuantChart, ACaptionStandsCloseBelowItsChartAtEveryScale)
{
    StandardResults();
    QuantSetup.ShowWtPct = true;
    QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    QuantSetup.LabelPies = true;
    for (const QuantChart kind : {QuantChart::Pies, QuantChart::Bars}) {
        for (const bool tilted : {false, true}) {
            for (const float scale : {0.5F, 1.0F, 1.5F}) {
                QuantSetup.ChartKind = kind;
                QuantSetup.Chart3D = tilted;
                QuantSetup.ReportScale = scale;
                RecordingSurface page({9000, 6000}, Medium::Paper);
                DrawQuantChart(page, page.Bounds());
                const DrawnFigure* caption = page.FindText("Wt%");
                ASSERT_NE(caption, nullptr);
                double chartBottom = 0;
                // Finds the lowest edge of everything but the caption. The caption is recognised
                // by its address, so FindText and Figures() must refer to the same stored figures;
                // with copies its own bottom edge would count and the next check would fail.
                for (const DrawnFigure& figure : page.Figures()) {
                    if (&figure != caption)
                        chartBottom = std::max(chartBottom, figure.Bounds.bottom());
                }
                const auto where = testing::Message() << int(kind) << ' ' << tilted << ' ' << scale;
                // The two bounds work together: the caption may not overlap anything above it, yet
                // its gap must stay under 400 units. The limit is the same at all three scales, so
                // a gap that grew too far with the scale would fail.
                EXPECT_GE(caption->Bounds.top(), chartBottom) << where;
                EXPECT_LT(caption->Bounds.top(), chartBottom + 400) << where;
            }
        }
    }
}

TEST(QuantChart, PieLabelsStandBesideOrOverTheirPointsOnALineFromThePieWhereTheyStandOffIt)
{
    StandardResults();
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.ShowWtPct = true;
    QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    QuantSetup.ChartKind = QuantChart::Pies;
    QuantSetup.Chart3D = false;
    QuantSetup.LabelPies = true;
    QuantSetup.NamePies = false;
    // The slices: 10 % from 3 o'clock, 20 and 20 % over the top, and the rest of 50 % below.
    const auto draw = [](float radius) {
        // The label's place is part of the setup of each phase, so it is set for all of them
        // before drawing. A radius of 1 puts the label at the rim, and larger values move it
        // outwards.
        for (PhaseCalRec& cal : QuantSetup.PhaseCal) {
            cal.LabelRadius = radius;
            cal.LabelAngle = 0;
        }
        // On the heap, so that the figures FindText points to stay alive as long as the caller
        // holds the surface.
        auto surface = std::make_unique<RecordingSurface>(QSizeF{9000, 6000});
        DrawQuantChart(*surface, surface->Bounds());
        return surface;
    };
    const auto chart = draw(1.25F);
    const std::vector<DrawnFigure> lines = chart->Figures(Figure::Line);
    ASSERT_EQ(lines.size(), 4u) << "a line to each of the four labels";
    const DrawnFigure* first = chart->FindText("10.0%");
    const DrawnFigure* rest = chart->FindText("50.0%");
    // Both pointers are used below without another check, so the test has to stop here if a label
    // is missing.
    ASSERT_TRUE(first && rest);
    // The first slice's label begins just right of where its line ends, level with it; the rest's hangs below.
    const QPointF firstEnd = lines.front().Points.back();
    EXPECT_NEAR(first->Bounds.left(), firstEnd.x() + 30, 1);
    EXPECT_NEAR(first->Bounds.center().y(), firstEnd.y(), 1);
    // The phases take 10 + 20 + 20 = 50 % of the circle, from 3 o'clock over the top to 9 o'clock.
    // The rest is the lower half with its middle at 6 o'clock, so its label hangs centred under
    // the point, while the first slice's middle is only 18 degrees above 3 o'clock and its label
    // goes beside it. Taking the last line for the rest relies on the rest being drawn after the
    // phases.
    const QPointF restEnd = lines.back().Points.back();
    EXPECT_NEAR(rest->Bounds.top(), restEnd.y(), 1);
    EXPECT_LT(rest->Bounds.left(), restEnd.x());
    EXPECT_GT(rest->Bounds.right(), restEnd.x());
    // Labels at the rim have no line.
    EXPECT_TRUE(draw(1.0F)->Figures(Figure::Line).empty());
    // Far out, beside a second chart, a label stays whole on the surface.
    QuantSetup.ShowWtNorm = true;
    const auto far = draw(2.0F);
    const std::vector<DrawnFigure> labels = far->Figures(Figure::Text);
    // Two pies with four labels each make 8 texts. More than 8 means that the captions and the
    // legend are held to the same bounds.
    ASSERT_GT(labels.size(), 8u);
    for (const DrawnFigure& label : labels) {
        EXPECT_LE(label.Bounds.right(), far->Bounds().right() + 1) << label.Text.toStdString();
        EXPECT_GE(label.Bounds.left(), 0) << label.Text.toStdString();
    }
    // This also undoes the radius and angle that `draw` set, since they are kept in the setup.
    QuantSetup = kept;
}

TEST(QuantChart, PieLabelsOfSmallSlicesBesideLargeOnesStandClearOfEachOtherAndOfThePiesOnThePage)
{
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = true;
    QuantSetup.ChartKind = QuantChart::Pies;
    QuantSetup.LabelPies = true;
    // Puts every label back to its default place, so that the layout under test is the automatic
    // one and not one left by other settings.
    for (PhaseCalRec& cal : QuantSetup.PhaseCal)
        cal = {};
    // Five or six phases, the small ones side by side next to a large one; with and without a rest.
    const std::vector<std::vector<float>> mixtures{{0.01F, 0.95F, 0.01F, 0.015F, 0.015F},
                                                   {0.90F, 0.02F, 0.015F, 0.02F, 0.03F, 0.015F},
                                                   {0.6F, 0.02F, 0.02F, 0.3F, 0.03F, 0.02F},
                                                   {0.45F, 0.02F, 0.015F, 0.02F, 0.015F}};
    // The first two mixtures add up to 1 and have no rest. The third adds up to 0.99 and leaves a
    // sliver of 1 %, the fourth to 0.52 and leaves a large rest of 48 %. Each is drawn four times,
    // with and without names and flat or tilted.
    for (const std::vector<float>& weights : mixtures) {
        RefOverlay.Clear();
        for (const float weight : weights)
            RefOverlay.Add({.Name = QString("Phase %1").arg(OverlayCount() + 1),
                            .Formula = "Ca C O3",
                            .WtPct = weight,
                            .WtVar = 1e-6F,
                            .Density = 3});
        for (const bool named : {false, true}) {
            for (const bool tilted : {false, true}) {
                QuantSetup.NamePies = named;
                QuantSetup.Chart3D = tilted;
                RecordingSurface page({9700, 4000}, Medium::Paper);
                const std::vector<ChartShape> slices = DrawQuantChart(page, page.Bounds());
                std::vector<DrawnFigure> labels;
                for (const DrawnFigure& text : page.Figures(Figure::Text)) {
                    // Keeps the labels of the slices: they end in a per cent sign and hold a
                    // digit, while a caption such as "Wt%" has no digit and a legend row with
                    // values ends in ">".
                    if (text.Text.endsWith('%') && text.Text.contains(QRegularExpression("[0-9]")))
                        labels.push_back(text);
                }
                const auto where = testing::Message() << weights.front() << ' ' << named << ' ' << tilted;
                // Three pies are drawn, and each may lack one label. For five phases that asks for
                // at least 3 * 4 = 12, so the loops below cannot pass just because labels were
                // dropped.
                ASSERT_GE(labels.size(), 3 * (weights.size() - 1)) << where;
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    const QRectF& box = labels[i].Bounds;
                    const std::string text = labels[i].Text.toStdString();
                    EXPECT_TRUE(page.Bounds().contains(box)) << where << ' ' << text;
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(box.intersects(labels[j].Bounds))
                            << where << ' ' << text << " over " << labels[j].Text.toStdString();
                    // Tests against the real outline, not its bounding box, because a label may
                    // well stand in the empty corner beside a round pie. The shapes returned
                    // include the rows of the legend, so labels must keep clear of those too.
                    for (const ChartShape& slice : slices) {
                        EXPECT_FALSE(QPolygonF(box).intersects(slice.Outline)) << where << ' ' << text;
                    }
                }
            }
        }
    }
    QuantSetup = kept;
}

TEST(QuantChart, OnePhaseOrNoQuantityDrawsNoChart)
{
    StandardResults();
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    RecordingSurface surface({9000, 6000});
    const std::vector<ChartShape> shapes = DrawQuantChart(surface, surface.Bounds());
    // Three phases and the rest give four rows. The legend's entries are returned like slices or
    // bars, so an empty chart does not mean an empty result.
    EXPECT_EQ(shapes.size(), 4); // the legend alone
    EXPECT_TRUE(surface.Texts().contains("First - Al2 O3"));
}

/// The drawn texts, top to bottom, that are among `texts`.
std::vector<DrawnFigure> TextsOf(const RecordingSurface& surface, const QStringList& texts)
{
    std::vector<DrawnFigure> found;
    for (const DrawnFigure& figure : surface.Figures(Figure::Text)) {
        if (texts.contains(figure.Text))
            found.push_back(figure);
    }
    // The figures come in the order they were drawn. Sorting by the top edge makes neighbours in
    // the result neighbours on the page, so a caller can check for overlap by comparing each row
    // with the one before it.
    std::ranges::sort(found, {}, [](const DrawnFigure& figure) { return figure.Bounds.top(); });
    return found;
}

TEST(QuantChart, TextsGrowWithTheFontOfTheScreenAndTheLegendsRowsKeepApart)
{
    StandardResults();
    QuantSetup.ShowWtPct = true;
    QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = false;
    QuantSetup.ShortLegends = true;
    QuantSetup.QuantTitle.clear();
    const QStringList chartLegend{"First - Al2 O3", "Standard", "Third"};
    QuantSamples.assign(1, {});
    const std::vector<PhaseCalibration> lines(
        3, {.Points = {{.X = 0.1, .Y = 500}}, .LargestX = 0.2, .LargestY = 900, .HasCurve = true});
    // The wording of these rows depends on the method and on the calibrated weights in the setup,
    // so it is taken from the function itself and not written out.
    const QStringList plotLegend{CalibrationLegend(QuantSource::Internal, 1),
                                 CalibrationLegend(QuantSource::Internal, 2),
                                 CalibrationLegend(QuantSource::Internal, 3)};
    for (const double points : {9.0, 13.5}) {
        RecordingSurface chart({9000, 6000});
        DrawQuantChart(chart, chart.Bounds(), {.Points = points});
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), QuantSource::Internal, lines, 0, {.Points = points});
        for (const auto& [surface, legend] : {std::pair{&chart, chartLegend}, std::pair{&plot, plotLegend}}) {
            const std::vector<DrawnFigure> rows = TextsOf(*surface, legend);
            ASSERT_EQ(rows.size(), 3u) << points;
            // The legend's letters are 8/9 of the size passed in: 9 gives 8 and 13.5 gives 12.
            EXPECT_DOUBLE_EQ(rows[0].Lettering.Face.Points, points == 9 ? 8 : 12) << "8 points at the usual size";
            for (std::size_t i = 1; i < rows.size(); ++i)
                EXPECT_LE(rows[i - 1].Bounds.bottom(), rows[i].Bounds.top()) << points << ' ' << i;
        }
        const DrawnFigure* yCaption = plot.FindText(CalibrationYCaption(QuantSource::Internal));
        ASSERT_NE(yCaption, nullptr);
        EXPECT_GE(yCaption->Bounds.top(), 0) << "inside the pane";
        EXPECT_GE(yCaption->Bounds.left(), 0) << points << " its first letters inside the pane";
        // The caption is centred on the Y axis, 600 units from the left edge. With larger letters
        // it may need more than that on its left half, so at 13.5 points the test asks only that
        // it starts inside the pane.
        if (points == 9) {
            EXPECT_NEAR(yCaption->Bounds.center().x(), plot.Bounds().left() + 600, 1) << "on the axis where it fits";
        }
    }
}

TEST(CalibrationPlot, EachMethodWritesTheSampleAndTheAxisInItsOwnTerms)
{
    StandardResults();
    QuantSetup.QuantTitle.clear();
    QuantSamples.assign(1, {});
    // PhaseCal is indexed by the number of the phase, from 1, whereas the calibrations in `lines`
    // count from 0. The weight 0.25 is written as 25.0 and the variance 1e-4, whose root is 0.01,
    // as 1.0.
    for (const int p : {1, 2, 3})
        QuantSetup.PhaseCal.at(p) = {.CalWt = 0.25F, .CalWtVar = 1e-4F};
    const std::vector<PhaseCalibration> lines(
        3, {.Points = {{.X = 0.1, .Y = 0.5}}, .LargestX = 0.4, .LargestY = 0.9, .HasCurve = true});

    // The external standard reads X off its intensities; the internal standard gives the weight as Wt%.
    EXPECT_EQ(CalibrationLegend(QuantSource::External, 1), "First - Al2 O3 <X=25.0 (1.0)>");
    EXPECT_EQ(CalibrationLegend(QuantSource::Internal, 1), "First - Al2 O3 <Wt%=25.0 (1.0)>");
    EXPECT_EQ(CalibrationLegend(QuantSource::Spiking, 1), "First - Al2 O3");

    // Only the ratio of the internal standard labels the top of its Y axis.
    const struct {
        QuantSource Method;
        bool YLabel;
        bool Result;
    } cases[] = {{QuantSource::External, false, false},
                 {QuantSource::Internal, true, false},
                 {QuantSource::Spiking, false, true}};
    for (const auto& [method, yLabel, result] : cases) {
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), method, lines, 0, {.Points = 9});
        // The largest Y of the calibrations, 0.9, as the axis would write it.
        const DrawnFigure* top = plot.FindText("0.900");
        EXPECT_EQ(top != nullptr, yLabel) << int(method);
        if (top) {
            EXPECT_LT(top->Bounds.right(), plot.Bounds().left() + 600) << "left of the axis";
        }
        // Standard addition writes its result on the plot, where its colour is chosen, and its X axis begins left of
        // the origin, under the start of its line.
        EXPECT_EQ(plot.FindText("Wt% of Phase(s) in the Original Mixture = 25.0 (1.0)") != nullptr, result)
            << int(method);
        // Starts from the right edge and takes the leftmost end of any horizontal line, which is
        // the start of the X axis. With the Y axis at 600, the axis begins at 180 in standard
        // addition and at 540 in the other methods.
        double axisStart = plot.Bounds().right();
        for (const DrawnFigure& figure : plot.Figures())
            if (figure.Kind == Figure::Line && figure.Points.size() == 2 &&
                figure.Points[0].y() == figure.Points[1].y())
                axisStart = std::min({axisStart, figure.Points[0].x(), figure.Points[1].x()});
        EXPECT_DOUBLE_EQ(axisStart, plot.Bounds().left() + 600 - (method == QuantSource::Spiking ? 420 : 60))
            << int(method);
    }
}

TEST(CalibrationPlot, TheSampleKeepsItsMarkWithoutItsCrossHairAndTheInternalStandardShowsItBelowNothing)
{
    StandardResults();
    QuantSetup.QuantTitle.clear();
    const std::vector<PhaseCalibration> lines(
        3, {.Points = {{.X = 0.1, .Y = 0.5}}, .LargestX = 0.4, .LargestY = 0.9, .HasCurve = true});
    // Returns the round marks and the number of all figures, so that two drawings can be compared
    // both by their marks and by everything else that came or went.
    const auto draw = [&](QuantSource method) {
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), method, lines, 0, {.Points = 9});
        std::vector<DrawnFigure> marks;
        std::ranges::copy_if(plot.Figures(), std::back_inserter(marks),
                             [](const DrawnFigure& figure) { return figure.Kind == Figure::Ellipse; });
        return std::pair{marks, plot.Figures().size()};
    };
    QuantSamples.assign(1, {});
    // The sample needs a measured intensity for phase 1 as well as the calibrated weight set
    // below, since its mark is placed by the two together.
    QuantSamples.front().Use.at(0) = true;
    QuantSamples.front().Meas.at(0).at(0) = 500;
    QuantSetup.PhaseCal.at(1) = {.CalWt = 0.25F, .CalWtVar = 1e-4F};
    QuantSetup.HideCross = false;
    const auto [withCross, allWithCross] = draw(QuantSource::External);
    QuantSetup.HideCross = true;
    const auto [withoutCross, allWithoutCross] = draw(QuantSource::External);
    EXPECT_EQ(withoutCross.size(), withCross.size()) << "the sample's mark stays";
    // HideCross is the one setting that differs between the two drawings, so a difference of
    // exactly 2 is the pair of lines of a single cross-hair.
    EXPECT_EQ(allWithoutCross, allWithCross - 2) << "only the two dotted lines go";

    // Measured with its standard, the internal standard's sample is drawn even at a weight below 0.
    QuantSetup.HideCross = false;
    QuantSampleRec& sample = QuantSamples.front();
    sample.Use.fill(true);
    sample.WtFrac.at(1) = 0.2F; // of the standard
    sample.Meas.at(0).at(0) = 100;
    sample.Meas.at(0).at(1) = 1000;
    // A weight of -5 % belongs left of the Y axis, which stands at 600. A mark with its centre
    // below 600 therefore shows that the sample was drawn and not dropped or moved to zero.
    QuantSetup.PhaseCal.at(1).CalWt = -0.05F;
    const auto [internal, ignored] = draw(QuantSource::Internal);
    EXPECT_TRUE(std::ranges::any_of(internal, [](const DrawnFigure& mark) { return mark.Bounds.center().x() < 600; }));
    QuantSamples.assign(1, {});
    QuantSetup.PhaseCal.at(1) = {};
}

TEST(CalibrationPlot, OnlyPhasesWithACurveAreDrawnAndEachMixtureWithoutAWeightStandsAtTheResult)
{
    StandardResults();
    QuantSetup.QuantTitle.clear();
    QuantSetup.HideCross = QuantSetup.HideDots = false;
    // Phase 1 has its curve; phase 3 has a point but no curve: no B, or a falling line of the internal standard.
    std::vector<PhaseCalibration> lines(3);
    lines[0] = {.Points = {{.Mixture = 2, .X = 0.1, .Y = 0.5}}, .LargestX = 0.4, .LargestY = 0.9, .HasCurve = true};
    // The same as the first calibration except for HasCurve, which stays false. Nothing in the
    // blue of phase 3 may then appear, neither its point nor its row in the legend.
    lines[2] = {.Points = {{.Mixture = 2, .X = 0.1, .Y = 0.5}}, .LargestX = 0.4, .LargestY = 0.9};
    QuantSetup.PhaseCal.at(1) = {.CalWt = 0.25F, .CalWtVar = 1e-4F};
    // The sample, a mixture that is used but has no weight of phase 1, and the mixture of the point. The standard,
    // phase 2, is at 20 % in all of them.
    QuantSamples.assign(3, {});
    for (QuantSampleRec& mixture : QuantSamples) {
        mixture.Use.fill(true);
        mixture.Meas.at(0) = {300, 1000, 300};
        mixture.WtFrac.at(1) = 0.2F;
    }
    // The last mixture is the one the points refer to with `.Mixture = 2`, so it gets weights for
    // phases 1 and 3. The first two have none and must be placed at the calibrated 25 % instead.
    QuantSamples[2].WtFrac.at(0) = QuantSamples[2].WtFrac.at(2) = 0.1F;
    for (const QuantSource method : {QuantSource::External, QuantSource::Internal}) {
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), method, lines, 0, {.Points = 9});
        EXPECT_TRUE(plot.Figures(Figure::Ellipse, ToQColor(Colors::Blue)).empty()) << int(method);
        EXPECT_TRUE(plot.Figures(Figure::Line, ToQColor(Colors::Blue)).empty()) << int(method);
        // The point, the sample and the mixture without a weight, each with its cross-hair, and the legend's mark.
        EXPECT_EQ(plot.Figures(Figure::Ellipse, ToQColor(Colors::Red)).size(), 4) << int(method);
        const auto dotted =
            std::ranges::count_if(plot.Figures(Figure::Line, ToQColor(Colors::Red)),
                                  [](const DrawnFigure& line) { return line.Outline.Style == LineStyle::Dot; });
        // Two cross-hairs of two lines each, for the sample and for the mixture without a weight.
        // The point has a known weight and adds none.
        EXPECT_EQ(dotted, 4) << int(method);
    }
    QuantSamples.assign(1, {});
    QuantSetup.PhaseCal.at(1) = {};
}

TEST(CalibrationPlot, TheMarksHaveTheSizeOfThePreferencesAndTheErrorBarsTheirCaps)
{
    StandardResults();
    QuantSetup.QuantTitle.clear();
    QuantSetup.HideDots = false;
    QuantSamples.assign(1, {});
    // Without a calibrated weight or a measurement the sample has no mark and no cross-hair. Both
    // would be red and would upset the counts of marks and of horizontal lines below.
    QuantSetup.PhaseCal.at(1) = {};
    std::vector<PhaseCalibration> lines(3);
    lines[0] = {.Points = {{.Mixture = 1, .X = 0.1, .Y = 0.5, .Variance = 0.01}},
                .LargestX = 0.4,
                .LargestY = 0.9,
                .HasCurve = true};
    const int kept = Prefs.SymbolSize;
    for (const auto& [size, radius] : {std::pair{0, 30.0}, {4, 90.0}}) {
        Prefs.SymbolSize = size;
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), QuantSource::External, lines, 0, {.Points = 9});
        // The point and the legend's mark.
        const std::vector<DrawnFigure> marks = plot.Figures(Figure::Ellipse, ToQColor(Colors::Red));
        ASSERT_EQ(marks.size(), 2) << size;
        for (const DrawnFigure& mark : marks)
            EXPECT_DOUBLE_EQ(mark.Bounds.width(), 2 * radius) << size;
        const auto caps =
            std::ranges::count_if(plot.Figures(Figure::Line, ToQColor(Colors::Red)), [](const DrawnFigure& line) {
                // The bar itself is vertical, so its two ends differ in Y. Lines level from end to
                // end are the caps, one at the top and one at the bottom.
                return line.Points.size() == 2 && line.Points[0].y() == line.Points[1].y();
            });
        EXPECT_EQ(caps, 2) << "the ends of the point's error bar";
    }
    Prefs.SymbolSize = kept;
}

TEST(CalibrationPlot, TheAxisOfWeightsIsLabelledOnceThereAreWeightsAndInStandardAdditionAlways)
{
    StandardResults();
    QuantSetup.QuantTitle.clear();
    QuantSamples.assign(1, {});
    const auto labels = [](QuantSource method, double largestX) {
        // A mixture that widens the axis of weights without a point.
        const std::vector<PhaseCalibration> lines(3, {.LargestX = largestX});
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), method, lines, 0, {.Points = 9});
        // Tells whether the origin and the largest weight, 0.25 written as 25.0, are labelled.
        // Neither calibration has a point or a curve, so LargestX alone decides, together with the
        // method.
        return std::pair{plot.FindText("0.0") != nullptr, plot.FindText("25.0") != nullptr};
    };
    EXPECT_EQ(labels(QuantSource::External, 0), std::pair(false, false));
    // Once there is a weight the internal standard labels its origin, but the largest weight gets
    // a label of its own only in standard addition.
    EXPECT_EQ(labels(QuantSource::Internal, 0.25), std::pair(true, false));
    EXPECT_EQ(labels(QuantSource::Spiking, 0), std::pair(true, false));
    EXPECT_EQ(labels(QuantSource::Spiking, 0.25), std::pair(true, true));
}

TEST(CalibrationPlot, ACurveThatRunsOutOfTheAxesIsCutAtThemAndTheLineOfStandardAdditionStartsLeftOfTheOrigin)
{
    StandardResults();
    QuantSetup.QuantTitle = "Title";
    QuantSamples.assign(1, {});
    // Coefficients left over from another test would change the curves, so both sets start empty.
    QuantSetup.ExtCoef = {};
    QuantSetup.CalCoef = {};
    // An external standard line that crosses the X axis at 10 %, and a parabola that rises above the largest value.
    std::vector<PhaseCalibration> lines(3);
    lines[0] = {.Points = {{.Mixture = 1, .X = 0.2, .Y = 1000}, {.Mixture = 2, .X = 0.4, .Y = 3000}},
                .LargestX = 0.4,
                .LargestY = 3000,
                .HasCurve = true};
    lines[2] = lines[0];
    // The line is -1000 at 0, crosses zero at 0.1 and passes through both points: 1000 at 0.2 and
    // 3000 at 0.4. The parabola reaches 1000 * 0.4 + 30000 * 0.16 = 5200 at 0.4, well above the
    // largest value of 3000.
    QuantSetup.ExtCoef[0] = {.A = -1000, .B = 10000};
    QuantSetup.ExtCoef[2] = {.B = 1000, .C = 30000};
    const auto curves = [](const RecordingSurface& plot) {
        std::vector<DrawnFigure> found;
        std::ranges::copy_if(plot.Figures(), std::back_inserter(found),
                             [](const DrawnFigure& figure) { return figure.Kind == Figure::Polyline; });
        return found;
    };
    // The X axis is the lowest horizontal line, the Y axis the leftmost vertical one.
    const auto axes = [](const RecordingSurface& plot) {
        double bottom = 0;
        double top = plot.Bounds().bottom();
        // Only lines in the default pen's colour are looked at, which keeps the phases' own
        // coloured lines, such as error bars, out of the search.
        for (const DrawnFigure& figure : plot.Figures(Figure::Line, Pen{}.Color))
            if (figure.Points.size() == 2 && figure.Points[0].x() == figure.Points[1].x())
                top = std::min({top, figure.Points[0].y(), figure.Points[1].y()});
            else if (figure.Points.size() == 2)
                bottom = std::max(bottom, figure.Points[0].y());
        return std::pair{top, bottom};
    };
    {
        RecordingSurface plot({9000, 6000});
        DrawCalibrationPlot(plot, plot.Bounds(), QuantSource::External, lines, 0, {.Points = 9});
        const auto [top, bottom] = axes(plot);
        const std::vector<DrawnFigure> drawn = curves(plot);
        // Phase 2 has no curve, so the first polyline is the line of phase 1 and the second the
        // parabola of phase 3.
        ASSERT_EQ(drawn.size(), 2);
        // Y grows downwards on the surface, so a larger Y is lower. The points of a curve do run
        // past the axes; it is the clip rectangle, checked below, that cuts what is seen.
        EXPECT_GT(drawn[0].Points.front().y(), bottom) << "the line starts below the X axis";
        EXPECT_LT(drawn[1].Points.back().y(), top) << "the parabola ends above the Y axis";
        for (const DrawnFigure& curve : drawn) {
            EXPECT_DOUBLE_EQ(curve.Clip.bottom(), bottom);
            EXPECT_DOUBLE_EQ(curve.Clip.top(), top);
        }
        EXPECT_LT(drawn[0].Clip.bottom(), plot.FindText("Title")->Bounds.top()) << "clear of the title";
    }
    // Standard addition draws its line from left of the origin, where its X axis begins.
    QuantSetup.CalCoef[0] = {.A = 1, .B = 10};
    RefOverlay[1].IntStd = true;
    RefOverlay[2].IntStd = false;
    lines[1] = {};
    lines[2] = {};
    lines[0].LargestY = 5;
    RecordingSurface plot({9000, 6000});
    DrawCalibrationPlot(plot, plot.Bounds(), QuantSource::Spiking, lines, 0, {.Points = 9});
    const std::vector<DrawnFigure> drawn = curves(plot);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_LT(drawn[0].Points.front().x(), plot.Bounds().left() + 600);
    // The clip must reach left of the Y axis here, or the part of the line before the origin would
    // be cut away.
    EXPECT_TRUE(drawn[0].Clip.contains(drawn[0].Points.front()));
    // The overlays and coefficients are global, so both flags are turned back and the coefficients
    // emptied for the tests that follow.
    RefOverlay[1].IntStd = false;
    RefOverlay[2].IntStd = true;
    QuantSetup.ExtCoef = {};
    QuantSetup.CalCoef = {};
}

TEST(CalibrationPlot, StandardAdditionShowsItsRatiosOnTheYAxisBeforeAWeightIsAdded)
{
    StandardResults(); // phase 2 is the one added, phase 1 the reference
    QuantSetup.QuantTitle.clear();
    QuantSamples.assign(1, {});
    QuantSetup.HideDots = true; // which standard addition does not offer
    std::vector<PhaseCalibration> lines(3);
    // The points have no X, and LargestX stays 0 as well: no weight has been added in any mixture.
    // The axis of weights then has no length to scale by, but the ratios must still be shown.
    lines[0] = {.Points = {{.Mixture = 0, .Y = 0.41, .Variance = 2e-4},
                           {.Mixture = 1, .Y = 0.86, .Variance = 4e-5},
                           {.Mixture = 2, .Y = 0.07, .Variance = 1e-6}},
                .LargestY = 0.86};
    RecordingSurface plot({9000, 6000});
    const CalibrationFrame frame =
        DrawCalibrationPlot(plot, plot.Bounds(), QuantSource::Spiking, lines, 1, {.Points = 9});
    const std::vector<DrawnFigure> marks = plot.Figures(Figure::Ellipse, ToQColor(Colors::Red));
    // One mark for each mixture, although HideDots is set. There is no curve, so no mark of the
    // legend is among them.
    ASSERT_EQ(marks.size(), 3);
    std::vector<double> heights;
    for (const DrawnFigure& mark : marks) {
        EXPECT_DOUBLE_EQ(mark.Bounds.center().x(), frame.Box.left()) << "on the Y axis";
        heights.push_back(mark.Bounds.center().y());
    }
    // A larger Y is lower on the surface, so the ratios 0.07, 0.41 and 0.86 must run from the
    // bottom to the top.
    EXPECT_GT(heights[2], heights[0]);
    EXPECT_GT(heights[0], heights[1]);
    // The axis reaches 1.1 times the largest ratio, so 0.86 stands at 1 / 1.1, about 91 %, of the
    // height of the box.
    EXPECT_NEAR(heights[1], frame.Box.bottom() - frame.Box.height() / 1.1, 1) << "the largest ratio, below the top";
    // Zero stands for an axis without a scale, so code that turns a position into a weight must
    // test for it before dividing.
    EXPECT_EQ(frame.XScale, 0) << "no weights to read off";
    EXPECT_FALSE(plot.Figures(Figure::Line, ToQColor(Colors::Red)).empty()) << "their error bars";
    QuantSetup.HideDots = false;
}

TEST(QuantChart, BarsTheirTopsAndTheirValuesStandBelowTheLegendAndClearOfThePaletteAtAnyFontAndDepth)
{
    StandardResults();
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.ChartKind = QuantChart::Bars;
    QuantSetup.ShowWtPct = QuantSetup.ShowWtNorm = QuantSetup.ShowVolPct = true;
    QuantSetup.ShortLegends = false;
    for (const bool solid : {false, true}) {
        for (const double points : {9.0, 13.5}) {
            QuantSetup.Chart3D = solid;
            QuantSetup.Depth3D = 0.2F;
            RecordingSurface chart({9000, 6000});
            // The chart gets the area left beside the palette, while the checks below measure
            // against the palette's boxes in the full bounds.
            DrawQuantChart(chart, BesidePalette(chart.Bounds()), {.Points = points});
            double legend = 0;
            for (const DrawnFigure& text : chart.Figures(Figure::Text))
                for (const char* name : {"First", "Standard", "Third", "Others"})
                    if (text.Text.startsWith(name))
                        legend = std::max(legend, text.Bounds.bottom());
            ASSERT_GT(legend, 0);
            int bars = 0;
            for (const DrawnFigure& figure : chart.Figures()) {
                // A value above a bar begins with a digit and ends in a per cent sign, and the "="
                // rules out texts that name their quantity. Testing the ending first also means
                // that `front()` is not reached for an empty text.
                const bool value = figure.Kind == Figure::Text && figure.Text.endsWith('%') &&
                                   !figure.Text.contains('=') && figure.Text.front().isDigit();
                // Filled shapes that begin within 1000 units of the left edge are passed over: a
                // swatch of the legend taken for a bar would fail the check that bars stand below
                // the legend.
                const bool shape = (figure.Kind == Figure::Polygon || figure.Kind == Figure::Rect) &&
                                   figure.Inside.Visible() && figure.Bounds.left() > 1000;
                if (!value && !shape)
                    continue;
                ++bars;
                EXPECT_GE(figure.Bounds.top(), legend) << solid << ' ' << points << ' ' << figure.Text.toStdString();
                // Clear of the palette strip at the right edge, the faces of solid bars too.
                if (shape) {
                    EXPECT_LT(figure.Bounds.right(), PaletteBoxes(chart.Bounds(), 15).front().left())
                        << solid << ' ' << points;
                }
            }
            // Counts values and filled faces together, so that the checks in the loop cannot pass
            // for want of anything to check.
            EXPECT_GT(bars, 9) << "three charts of three or four bars";
        }
    }
    QuantSetup = kept;
}

} // namespace
} // namespace kelo
