/*
 * Builds a ball-and-stick model of a cell from its sites and draws it at a given turn. The model
 * is in cartesian angstrom and independent of the view, so it can be made once and drawn at many
 * turns. Sticks refer to balls by index and the cell edges to corners by index, so both orders
 * must hold between building and drawing. Drawing rotates about the cell's middle, fits the result
 * to the area and paints from back to front, since nothing but the painting order hides what lies
 * behind.
 */
#include "engine/structures/geometry/ballsticks.h"

#include "engine/surface/surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo {

namespace {

constexpr float FallbackRadius = 0.5F; // angstrom
constexpr float BallScale = 0.5F;      // of the radius, so that neighbours do not swallow their sticks
// Sticks are found by testing every pair, about 8 million distances at this limit; a larger model
// gets balls only.
constexpr std::size_t MostStickedBalls = 4000;
constexpr double Margin = 0.08; // of the area, on each side

/// A colour per element, from the basic palette, spread so that neighbours in the table differ.
QColor ElementColor(int z)
{
    static const QColor colors[] = {
        QColor(255, 0, 0),   QColor(0, 0, 255),     QColor(0, 160, 0),   QColor(200, 140, 0), QColor(160, 0, 160),
        QColor(0, 160, 160), QColor(128, 128, 128), QColor(255, 128, 0), QColor(0, 96, 192),  QColor(128, 64, 0)};
    // The palette has ten colours, so elements ten apart share one: 6, 16 and 26 all take index 6.
    // The absolute value keeps a negative number from giving an index out of range.
    return colors[std::size_t(std::abs(z)) % std::size(colors)];
}

// A point after the rotation, relative to the model's centre and still in angstrom, with Y
// pointing up.
struct Turned {
    double X = 0;
    double Y = 0;
    double Depth = 0; // larger is nearer
};

} // namespace

BallStickModel MakeBallStickModel(const Structure& structure, const std::vector<ViewSite>& sites)
{
    BallStickModel model;
    const CellMatrix m = CalcCellMatrix(structure.Cell);
    // One ball per site in the order of the sites; a site without a positive radius gets the
    // fallback, so that it still shows.
    for (const ViewSite& site : sites)
        model.Balls.push_back({FracToCart(m, site.Xyz), site.Radius > 0 ? site.Radius : FallbackRadius,
                               ElementColor(site.AtomicNumber), site.Label});
    if (model.Balls.size() <= MostStickedBalls)
        for (std::size_t i = 0; i < model.Balls.size(); ++i)
            for (std::size_t j = i + 1; j < model.Balls.size(); ++j) {
                const float d = PointDistance(model.Balls[i].Centre, model.Balls[j].Centre);
                // Both limits are inclusive, and since j starts after i, each pair is joined at
                // most once.
                if (d >= ShortestStick && d <= LongestStick)
                    model.Sticks.emplace_back(int(i), int(j));
            }
    // The bits of k are the fractional coordinates, so k = 5 is the corner (1, 0, 1). The edge
    // table used in drawing relies on this numbering.
    for (int k = 0; k < 8; ++k)
        model.Corners[std::size_t(k)] = FracToCart(m, {float(k & 1), float((k >> 1) & 1), float((k >> 2) & 1)});
    model.Centre = FracToCart(m, {0.5F, 0.5F, 0.5F});
    return model;
}

void DrawBallsAndSticks(Surface& surface, const QRectF& area, const BallStickModel& model, const ViewTurn& turn)
{
    const double yaw = turn.Yaw * std::numbers::pi / 180;
    const double pitch = turn.Pitch * std::numbers::pi / 180;
    const auto rotate = [&](const Cartesian& p) {
        const double x = p[0] - model.Centre[0];
        const double y = p[1] - model.Centre[1];
        const double z = p[2] - model.Centre[2];
        // About the vertical axis, then about the horizontal one; the screen's y runs down.
        const double x1 = x * std::cos(yaw) + z * std::sin(yaw);
        // At a yaw of 90 degrees and no pitch, a point on +x ends at X = 0 with depth -x, behind
        // the centre.
        const double z1 = -x * std::sin(yaw) + z * std::cos(yaw);
        const double y1 = y * std::cos(pitch) - z1 * std::sin(pitch);
        const double z2 = y * std::sin(pitch) + z1 * std::cos(pitch);
        return Turned{x1, y1, z2};
    };

    std::vector<Turned> balls;
    balls.reserve(model.Balls.size());
    // Starting at 1 angstrom keeps the divisor of the scale above zero, even for a tiny cell.
    double extent = 1;
    for (const Cartesian& corner : model.Corners) {
        const Turned t = rotate(corner);
        extent = std::max({extent, std::abs(t.X), std::abs(t.Y)});
    }
    for (const Ball& ball : model.Balls) {
        const Turned t = rotate(ball.Centre);
        balls.push_back(t);
        // Takes the full radius although balls are drawn at half of it, which leaves some room at
        // the rim.
        extent = std::max({extent, std::abs(t.X) + ball.Radius, std::abs(t.Y) + ball.Radius});
    }
    // The largest extent fills 0.42 of the shorter side: in an area of 400 by 300 with an extent
    // of 5, one angstrom becomes 300 * 0.42 / 5 = 25.2 units. As the extent is taken after
    // rotation, the scale changes with the turn.
    const double scale = std::min(area.width(), area.height()) * (0.5 - Margin) / extent;
    const QPointF middle = area.center();
    const auto onScreen = [&](const Turned& t) { return QPointF(middle.x() + scale * t.X, middle.y() - scale * t.Y); };

    // The cell first, behind everything.
    static constexpr int Edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const Pen cellPen{.Color = QColor(125, 125, 125), .Width = 1};
    for (const auto& [a, b] : Edges)
        surface.PlotLine(onScreen(rotate(model.Corners[std::size_t(a)])),
                         onScreen(rotate(model.Corners[std::size_t(b)])), cellPen);

    // Sticks and balls by depth, far ones first; a stick lies at the depth of its middle.
    struct Item {
        double Depth;
        int Ball;  // -1 for a stick
        int Stick; // -1 for a ball
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < balls.size(); ++i)
        items.push_back({balls[i].Depth, int(i), -1});
    for (std::size_t s = 0; s < model.Sticks.size(); ++s) {
        const auto [a, b] = model.Sticks[s];
        // The small step back puts a stick before balls at its own depth. Between two balls at
        // depth 2 it sorts at 1.999999, so both are painted over its ends.
        items.push_back({(balls[std::size_t(a)].Depth + balls[std::size_t(b)].Depth) / 2 - 1e-6, -1, int(s)});
    }
    std::ranges::stable_sort(items, {}, &Item::Depth);
    const Pen stickPen{.Color = QColor(255, 0, 0), .Width = 2};
    for (const Item& item : items) {
        if (item.Stick >= 0) {
            const auto [a, b] = model.Sticks[std::size_t(item.Stick)];
            surface.PlotLine(onScreen(balls[std::size_t(a)]), onScreen(balls[std::size_t(b)]), stickPen);
            continue;
        }
        const Ball& ball = model.Balls[std::size_t(item.Ball)];
        // At least 1, so that a ball stays visible in a very small area. With a scale of 25.2, a
        // radius of 1.2 gives 15.12.
        const double r = std::max(scale * ball.Radius * BallScale, 1.0);
        surface.PlotCircle(onScreen(balls[std::size_t(item.Ball)]), r, {.Color = ball.Color.darker(160), .Width = 1},
                           {ball.Color});
    }
}

} // namespace kelo
