/*
 * Checks the side view of the diffraction cone, the LP factor read out at an angle and the LP
 * curve. ConeDiagramPoints gives the points of the picture without drawing, so its tests compare
 * them with plain trigonometry around the centre X0, Y0 in units of the radius. The drawing test
 * runs against a RecordingSurface and looks at the texts it has kept. y grows downwards, so a
 * positive offset lies below the centre.
 */
#include "engine/structures/calculation/lpdiagram.h"
#include "engine/surface/recordingsurface.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Sizes are in twips; at 15 twips a pixel this picture is 200 by 160 pixels.
constexpr QSizeF Picture{3000, 2400};
constexpr double Pixel = 15;

TEST(ConeDiagram, TheDetectorPointsFollowTheGeometry)
{
    struct Case {
        int Geometry;
        double TwoTheta;
        double Dx1, Dy1, Dx2, Dy2; // edges from the centre, in radii
    };
    const Case cases[] = {
        {1, 90, 0, 1, 0, -1},    // straight below and above the centre
        {3, 45, 1, 1, 1, -1},    // the right-hand corners of the plate
        {3, 135, -1, -1, -1, 1}, // the left-hand corners
    };
    for (const Case& c : cases) {
        const ConeDiagram cone = ConeDiagramPoints({.Geometry = c.Geometry}, true, c.TwoTheta, Picture, Pixel);
        SCOPED_TRACE(testing::Message() << c.Geometry << " at " << c.TwoTheta);
        EXPECT_EQ(cone.Sample, QPointF(cone.X0, cone.Y0));
        EXPECT_NEAR(cone.Edge1.x(), cone.X0 + c.Dx1 * cone.Radius, Pixel);
        EXPECT_NEAR(cone.Edge1.y(), cone.Y0 + c.Dy1 * cone.Radius, Pixel);
        EXPECT_NEAR(cone.Edge2.x(), cone.X0 + c.Dx2 * cone.Radius, Pixel);
        EXPECT_NEAR(cone.Edge2.y(), cone.Y0 + c.Dy2 * cone.Radius, Pixel);
    }
    const ConeDiagram cone = ConeDiagramPoints({.Geometry = 1}, true, 90, Picture, Pixel);
    EXPECT_EQ(cone.X0, 1800);
    // 1164 - 30 = 1134 twips hold 75.6 pixels; the fraction is cut off, and 75 pixels are 1125.
    EXPECT_EQ(cone.Y0, 1125) << "0.485 of the height less 30 twips, in whole pixels";
    EXPECT_EQ(cone.Radius, 1035);
}

TEST(ConeDiagram, TheImagePlateKeepsAwayFromNinetyDegrees)
{
    const auto edge = [](double twoTheta) {
        return ConeDiagramPoints({.Geometry = 3}, true, twoTheta, Picture, Pixel).Edge1;
    };
    // 85 is drawn as 80 and 95 as 100, since the offset on a flat plate grows with the tangent,
    // which has no bound at 90.
    EXPECT_EQ(edge(85), edge(80));
    EXPECT_EQ(edge(95), edge(100));
    const QPointF ninety = edge(90);
    EXPECT_TRUE(std::isfinite(ninety.y()) && std::abs(ninety.y()) < Picture.height() * 10) << ninety.y();
}

TEST(ConeDiagram, TheGuinierSetupsPlaceTheSampleOnTheCircle)
{
    const LpSettings lp{.Geometry = 2, .BeamInclination = 30};
    const ConeDiagram reflection = ConeDiagramPoints(lp, true, 40, Picture, Pixel);
    // 180 - 2a = 120 degrees round the circle from the left.
    EXPECT_NEAR(reflection.Sample.x(), reflection.X0 + 0.5 * reflection.Radius, Pixel);
    EXPECT_NEAR(reflection.Sample.y(), reflection.Y0 - 0.866 * reflection.Radius, Pixel);
    // Below 90 - a the cone closes on the sample.
    EXPECT_NEAR(reflection.Edge1.x(), reflection.Sample.x(), Pixel);
    EXPECT_NEAR(reflection.Edge1.y(), reflection.Sample.y(), Pixel);
    // 100 is 40 degrees past the closing angle of 60, which counts double at the centre: 80
    // degrees on from the sample, which sits 60 above the right, is 20 below it, with cosine 0.940
    // and sine 0.342.
    const ConeDiagram wide = ConeDiagramPoints(lp, true, 100, Picture, Pixel);
    EXPECT_NEAR(wide.Edge1.x(), wide.X0 + 0.940 * wide.Radius, Pixel);
    EXPECT_NEAR(wide.Edge1.y(), wide.Y0 + 0.342 * wide.Radius, Pixel);

    const ConeDiagram transmission =
        ConeDiagramPoints({.Geometry = 2, .BeamInclination = 0}, false, 60, Picture, Pixel);
    EXPECT_EQ(transmission.Sample, QPointF(transmission.X0 - transmission.Radius, transmission.Y0));
    // Seen from the sample on the circle, 60 degrees off the beam is 120 at the centre: cosine
    // -0.5, sine 0.866.
    EXPECT_NEAR(transmission.Edge1.x(), transmission.X0 - 0.5 * transmission.Radius, Pixel);
    EXPECT_NEAR(transmission.Edge1.y(), transmission.Y0 + 0.866 * transmission.Radius, Pixel);
}

TEST(LpCurve, ReadsOutTheFactorAwayFromItsSingularAngle)
{
    const LpSettings guinier{.Geometry = 2, .BeamInclination = 30};
    // At 60 the cosine of 2T + 30 in the divisor is zero, so close by there is no factor to show.
    EXPECT_EQ(LPReadout(guinier, 60.05).Factor, "LP = ?");
    EXPECT_EQ(LPReadout(guinier, 60.05).Angle, "2T = 60.1");
    EXPECT_NE(LPReadout(guinier, 61).Factor, "LP = ?");
    EXPECT_EQ(LPReadout({}, 0.05).Factor, "LP = ?");
    EXPECT_EQ(LPReadout({}, 180).Factor, "LP = ?");
    EXPECT_EQ(LPReadout({}, 90).Factor, "LP = 1.4");
}

TEST(LpCurve, DrawsAndScalesTheCurve)
{
    RecordingSurface surface(QSizeF(3840, 1800));
    const LpCurveFrame frame = DrawLPCurve(surface, {.Geometry = 2, .BeamInclination = 30}, 10, 80);
    ASSERT_TRUE(frame.Scaled());
    EXPECT_EQ(frame.Left, 240);
    // The margin below is as wide as the left one: 1800 - 240 = 1560.
    EXPECT_EQ(frame.Bottom, 1560);
    EXPECT_DOUBLE_EQ(frame.TwoThetaAt(frame.XAt(60)), 60);
    EXPECT_DOUBLE_EQ(frame.TwoThetaAt(0), 0) << "left of the curve counts as its start";
    EXPECT_FALSE(LpCurveFrame{}.Scaled());
    EXPECT_TRUE(surface.Texts().contains("LP = (1+Cos(2T)^2)/Sin(T)/Sin(2T)/Cos(2T+30)"))
        << surface.Texts().join('|').toStdString();
    EXPECT_TRUE(surface.Texts().contains("60")) << "the singular angle is labelled";

    RecordingSurface cone(QSizeF(3000, 2400));
    DrawLPDiagram(cone, {.Geometry = 3}, true, 90);
    for (const char* legend : {"Side-View of Diffraction Cone", "Diffraction Cone", "X-Ray Source", "X-Ray Beam"})
        EXPECT_TRUE(cone.Texts().contains(legend)) << legend;
}

} // namespace
} // namespace kelo
