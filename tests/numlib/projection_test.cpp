/*
 * Checks the rotation of points and the outline of a scan drawn in a box, with small numbers that
 * can be followed by hand. Calc3D limits the counts, places and cuts the curve at the box's sides,
 * closes it with a base point at each end, then rotates the result.
 */
#include "numlib/projection/projection.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

constexpr Matrix3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(Projection, RotatesInOrderThenMagnifiesWhatIsNear)
{
    constexpr Matrix3 AboutX{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    constexpr Matrix3 AboutZ{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    // The right-hand matrix acts first: (1, 2, 3) becomes (1, 3, -2) about x, then (3, -1, -2)
    // about z.
    EXPECT_EQ(Rotate3D(MulMatrix(AboutZ, AboutX), {1, 2, 3}, 0), (Point3D{3, -1, -2}));
    // Depth 64 at 1/128 doubles x and y, as 1 / (1 - 64 / 128) does, and leaves z alone.
    EXPECT_EQ(Rotate3D(Identity, {10, -20, 64}, 1.0F / 128), (Point3D{20, -40, 64}));
}

TEST(Projection, OutlinesTheClippedScan)
{
    const Frame3DRec frame{.HalfWidth = 100,
                           .HalfHeight = 100,
                           .CenterX = 1000,
                           .CenterY = 500,
                           .PixelTwipsX = 10,
                           .PixelTwipsY = 10,
                           .FirstIndex = 2,
                           .LastIndex = 9,
                           .BaseY = 200,
                           .StepX = 50,
                           .ScaleY = 2,
                           .CountFloor = 10,
                           .CountTop = 200,
                           .CountDivisor = 2};
    // Points count from 1, so 2 to 9 is cut to 2 to 4. Count 5 is raised to the floor of 10, and
    // 999 is held at 200 / 2 = 100, which rises (100 - 10) * 2 = 180 twips, or 18 pixels, from 60
    // to 42.
    EXPECT_THAT(
        Calc3D(frame, Identity, std::vector{0, 5, 60, 999}),
        testing::ElementsAre(Point3D{100, 60}, Point3D{100, 60}, Point3D{105, 50}, Point3D{110, 42}, Point3D{110, 60}));
    EXPECT_TRUE(Calc3D(frame, Identity, {}).empty());
}

TEST(Projection, CutsTheCurveAtTheSidesOfTheBox)
{
    // Points 1 to 4 lie at x = -150, -50, 50 and 150; the box spans -100 to 100.
    Frame3DRec frame{.HalfWidth = 100,
                     .HalfHeight = 100,
                     .FirstIndex = 1,
                     .LastIndex = 4,
                     .OriginX = -150,
                     .BaseY = 100,
                     .StepX = 100,
                     .ScaleY = 1,
                     .CountTop = 1000};
    const std::vector counts{0, 100, 20, 60};
    EXPECT_THAT(Calc3D(frame, Identity, counts),
                testing::ElementsAre(Point3D{-100, 0}, Point3D{-100, -50}, Point3D{-50, -100}, Point3D{50, -20},
                                     Point3D{100, -40}, Point3D{100, 0}));

    // A box narrower than a step holds the line between two points alone.
    frame.HalfWidth = 25;
    // OriginX counts from the box's left side, so -225 keeps point 1 at -225 - 25 + 100 = -150.
    frame.OriginX = -225;
    EXPECT_THAT(Calc3D(frame, Identity, counts),
                testing::ElementsAre(Point3D{-25, 0}, Point3D{-25, -80}, Point3D{25, -40}, Point3D{25, 0}));
}

} // namespace
} // namespace kelo
