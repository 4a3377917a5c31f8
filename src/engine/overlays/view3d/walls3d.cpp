/*
 * Draws the base and the upright walls of the box, with grid lines on the upright ones. Corners
 * are made in the space of the box and projected by Geometry3D, so the walls follow its rotation
 * and perspective. Nothing is sorted by depth: a side wall is chosen by comparing projected
 * corners, and the order of the calls decides what covers what.
 */
#include "engine/overlays/view3d/walls3d.h"

#include "engine/graphics/plot/plot.h"
#include "engine/overlays/view3d/geometry3d.h"
#include "engine/surface/surface.h"

namespace kelo {
namespace {

/// The point `part` of `parts` along the way between two others.
Point3D Between(Point3D from, Point3D to, int part, int parts)
{
    // The product is formed in 64 bits, as a distance times a part may exceed an int. Fractions
    // are cut off: part 1 of 4 from 0 to 1000 gives 250.
    const auto along = [&](int a, int b) { return a + int(qint64(b - a) * part / parts); };
    return {along(from.X, to.X), along(from.Y, to.Y), along(from.Z, to.Z)};
}

class WallPainter {
public:
    WallPainter(Surface& surface, const Geometry3D& box, const Look3D& look)
        : m_surface(surface), m_box(box), m_look(look)
    {
    }

    // The corners must go round the wall in order, or the sides of the polygon would cross. A wall
    // without fill still gets its outline.
    void DrawWall3D(Wall3D wall, const std::array<Point3D, 4>& corners) const
    {
        if (!m_look.WallOn3D[wall])
            return;
        std::array<QPointF, 4> outline;
        std::ranges::transform(corners, outline.begin(), [this](Point3D corner) { return m_box.Project(corner); });
        const Pen pen{ToQColor(m_look.PlotColor3D[Ink3D::Axis]), double(PrintPenWidth(m_surface, PrintPen::Frame))};
        const Fill fill = m_look.WallFill3D[wall] ? Fill{ToQColor(m_look.WallColor3D[wall])} : Fill::None();
        m_surface.PlotPolygon(outline, pen, fill);
    }

    /// The wall that stands on the edge from `a` to `b`.
    void DrawUprightWall(Wall3D wall, Point3D a, Point3D b, int uprightLines) const
    {
        const Point3D aTop{a.X, m_box.Top(), a.Z};
        const Point3D bTop{b.X, m_box.Top(), b.Z};
        DrawWall3D(wall, {a, aTop, bTop, b});
        // Asked again because DrawWall3D returns quietly for a wall that is off, and its grid
        // would otherwise hang in the air.
        if (m_look.WallOn3D[wall] && m_look.WallGrid3D) {
            // Joining the two uprights gives level lines; joining the lower and upper edges gives
            // upright ones.
            DrawRungs({a, aTop}, {b, bTop}, m_look.GridLines3D);
            DrawRungs({a, b}, {aTop, bTop}, uprightLines);
        }
    }

private:
    using Edge = std::pair<Point3D, Point3D>;

    /// Evenly spaced lines between two opposite edges.
    void DrawRungs(const Edge& one, const Edge& other, int count) const
    {
        // With count + 1 parts, no line falls on an edge: three lines lie at 1/4, 2/4 and 3/4. A
        // count of zero draws nothing.
        for (int rung = 1; rung <= count; ++rung) {
            const QLineF line = m_box.Project(Between(one.first, one.second, rung, count + 1),
                                              Between(other.first, other.second, rung, count + 1));
            m_surface.PlotLine(line.p1(), line.p2(), {ToQColor(Colors::DarkGrey)});
        }
    }

    // References only, so the painter must not outlive the call that makes it.
    Surface& m_surface;
    const Geometry3D& m_box;
    const Look3D& m_look;
};

} // namespace

void DrawWalls3D(Surface& surface, const Geometry3D& box, const Look3D& look)
{
    const Point3D backLeft{box.Left(), box.Base(), box.Back()};
    const Point3D backRight{box.Right(), box.Base(), box.Back()};
    const Point3D frontLeft{box.Left(), box.Base(), box.Front()};
    const Point3D frontRight{box.Right(), box.Base(), box.Front()};
    const auto frontTop = [&box](int x) { return box.Project({x, box.Top(), box.Front()}); };

    const WallPainter painter(surface, box, look);
    painter.DrawWall3D(Wall3D::Base, {backLeft, backRight, frontRight, frontLeft});
    // The left wall is drawn if its lower back corner appears to the right of its upper front one,
    // so that its inner side is seen. The places are compared on the page, which takes in turning
    // and perspective. The right wall mirrors this.
    if (box.Project(backLeft).x() > frontTop(box.Left()).x())
        painter.DrawUprightWall(Wall3D::Left, backLeft, frontLeft, look.GridLines3D);
    if (box.Project(backRight).x() < frontTop(box.Right()).x())
        painter.DrawUprightWall(Wall3D::Right, backRight, frontRight, look.GridLines3D);
    // Drawn last, over the base and the sides. It has two more upright lines than a side wall: 5
    // for the default 3.
    painter.DrawUprightWall(Wall3D::Back, backLeft, backRight, look.GridLines3D + 2);
}

} // namespace kelo
