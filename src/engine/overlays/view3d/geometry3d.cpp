/*
 * Turns a look, a page size and the shown part of the plot into a box of scans on the page. The
 * constructor fixes the rotation, the box and the perspective, and all points then go through that
 * one set of values, so that curves and box edges fit together. Ribbon copies the box into a frame
 * for one scan, has Calc3D work out the outline and thins it. The intensity range is taken when
 * the object is built, but angles are read from PlotState at each call, so build a new object when
 * the plot's range changes.
 */
#include "engine/overlays/view3d/geometry3d.h"

#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"

#include <QtMath>

#include <algorithm>

namespace kelo {
namespace {

/// Turns about x, which lifts the back of the stack, then about y, then about z.
Matrix3 BuildRotation3D(const EnumArray<Axis3D, int>& degrees)
{
    const auto sineAndCosine = [&degrees](Axis3D axis) {
        const float angle = qDegreesToRadians(float(degrees[axis]));
        return std::pair(std::sin(angle), std::cos(angle));
    };
    const auto [sa, ca] = sineAndCosine(Axis3D::X);
    const auto [sb, cb] = sineAndCosine(Axis3D::Y);
    const auto [sc, cc] = sineAndCosine(Axis3D::Z);
    // As y runs downwards, a positive angle moves points with negative z up: at 20 degrees a point
    // at z = -1000 rises by about 342.
    const Matrix3 aboutX{{{1, 0, 0}, {0, ca, sa}, {0, -sa, ca}}};
    const Matrix3 aboutY{{{cb, 0, -sb}, {0, 1, 0}, {sb, 0, cb}}};
    const Matrix3 aboutZ{{{cc, sc, 0}, {-sc, cc, 0}, {0, 0, 1}}};
    // The rightmost matrix acts first, so this order gives x, then y, then z. Another order would
    // give a different picture for the same three angles.
    return MulMatrix(MulMatrix(aboutZ, aboutY), aboutX);
}

/// That of the view, which has room for the scans' offsets; without them, no more than the highest scan needs.
int IntensityTop(bool ignoreOffsets)
{
    int highest = CurrentScan.MaxCount;
    for (const Pattern& scan : OverlaidScans)
        highest = std::max(highest, scan.MaxCount);
    // Leaves a tenth of headroom: a highest count of 1000 needs 1100. If the view reaches to 5000,
    // the top comes down to 1100; if it ends at 1050, it stays there.
    const int needed = ClampToInt(1.1 * highest);
    const bool lowered = ignoreOffsets && needed > PlotState.ViewLo && needed < PlotState.ViewHi;
    // The top stays at least one count above the floor, because Ribbon divides by their
    // difference.
    return std::max(lowered ? needed : PlotState.ViewHi, PlotState.ViewLo + 1);
}

double ViewWidth()
{
    // XOf and Ribbon divide by this, so it must not be zero.
    return std::max(PlotState.ViewWidth(), 0.001F);
}

/// Keeps both ends, and between them the highest and the lowest of every `stride` points.
std::vector<QPointF> Thinned(std::span<const Point3D> outline, std::size_t stride)
{
    std::vector<QPointF> points;
    const auto keep = [&points](const Point3D& point) { points.emplace_back(point.X, point.Y); };
    keep(outline.front());
    // Needs at least two points, or size() - 2 would wrap round. With a stride of 4, ten inner
    // points fall into runs of 4, 4 and 2, which leave at most six points besides the ends.
    for (auto rest = outline.subspan(1, outline.size() - 2); !rest.empty();) {
        const auto run = rest.first(std::min(stride, rest.size()));
        const auto [high, low] = std::ranges::minmax_element(run, {}, &Point3D::Y);
        // The iterators are compared by position, not by height, so the two extremes keep their
        // order along the curve and the line never runs backwards.
        keep(*std::min(high, low));
        if (high != low)
            keep(*std::max(high, low));
        rest = rest.subspan(run.size());
    }
    keep(outline.back());
    return points;
}

} // namespace

// The walls' top is worked out from m_box, which must therefore be declared before it. With a page
// height of 6000 and the default look, the half height is 1500 and the walls end at -750, halfway
// between the top of the scale and its middle.
Geometry3D::Geometry3D(const Look3D& look, QSizeF page)
    : m_look(look), m_rotation(BuildRotation3D(look.RotAngle3D)),
      m_box{.Perspective = look.Perspective3D,
            .PerspectiveDepth = look.PerspectiveFactor / 5,
            .HalfWidth = ToInt(look.ViewScale3D[Axis3D::X] * page.width()) / 2,
            .HalfHeight = std::max(ToInt(look.ViewScale3D[Axis3D::Y] * page.height()) / 2, 1),
            .CenterX = ClampToInt(page.width() / 2 + look.OffsetX3D),
            .CenterY = ClampToInt(0.4 * page.height() + look.OffsetY3D),
            .CountFloor = PlotState.ViewLo,
            .CountTop = IntensityTop(look.IgnoreOffsets3D)},
      m_wallTop(ToInt(-m_box.HalfHeight * (1.0 - look.WallHeight3D))),
      m_halfDepth(ToInt(look.ViewScale3D[Axis3D::Z] * page.height() / 2))
{
    KeepEyeOutside();
}

/// A flat, deep box in strong perspective would reach the eye, where the projection has no meaning.
void Geometry3D::KeepEyeOutside()
{
    constexpr double NearestShare = 0.8; // of the distance to the eye
    const auto& [x, y, z] = m_rotation[2];
    // Row 2 of the rotation yields the z of a turned point. The box is symmetric about the origin,
    // so the sum of absolute values is the z of its nearest corner.
    const double nearest = std::abs(x) * double(Right()) + std::abs(y) * double(Base()) + std::abs(z) * double(Front());
    // A share of 1.6 halves the depth, which brings the share back to 0.8.
    if (const double share = nearest * Perspective(); share > NearestShare)
        m_box.PerspectiveDepth *= float(NearestShare / share);
}

float Geometry3D::Perspective() const
{
    // The reciprocal is the distance to the eye: a depth of 0.15 and a half height of 1500 put it
    // 10000 twips away. Zero stands for no perspective.
    return m_box.Perspective ? m_box.PerspectiveDepth / float(m_box.HalfHeight) : 0;
}

int Geometry3D::XOf(double angle) const
{
    // Angles outside the view land beyond the walls. For a view from 10 to 60 and a half width of
    // 3500, 35 falls on 0.
    return ClampToInt(Left() + (angle - PlotState.ViewFrom) / ViewWidth() * (Right() - Left()));
}

QPointF Geometry3D::Project(Point3D point) const
{
    // The rotation is about the origin, so the shift to the centre on the page has to follow it.
    const Point3D seen = Rotate3D(m_rotation, point, Perspective());
    return {double(seen.X) + m_box.CenterX, double(seen.Y) + m_box.CenterY};
}

std::vector<QPointF> Geometry3D::Ribbon(int scan, double resolution) const
{
    const Pattern& pattern = PatternRecs(scan);
    const auto points = ShownPointRange(pattern, PlotState.ViewFrom, PlotState.ViewTo);
    if (!points)
        return {};

    // Scan 1 is drawn with neither scale nor offset, whatever its pattern holds.
    const bool overlaid = scan > 1;
    const double factor = overlaid ? pattern.ScanScale : 1;
    const double offset = overlaid && !m_look.IgnoreOffsets3D ? pattern.CountOffset : 0;
    const double twipsPerCount = 2.0 * Base() / (double(m_box.CountTop) - m_box.CountFloor);
    // Three scans get the shares 0, 0.5 and 1, from front to back. A single scan gets 0, as the
    // divisor is at least 1.
    const double shareBehind = double(scan - 1) / std::max(ScanCount() - 1, 1);
    const int depth = ToInt(Front() + shareBehind * (Back() - Front()));

    Frame3DRec frame = m_box;
    frame.Depth = m_look.ReverseOrder3D ? -depth : depth;
    frame.FirstIndex = points->First + 1;
    frame.LastIndex = points->Last + 1;
    frame.StepX = float(pattern.StepSize / ViewWidth() * (Right() - Left()));
    // The frame counts points from 1, so its origin is where number 0 would lie, one step before
    // the first point. It is measured from the left face.
    frame.OriginX = XOf(double(pattern.AngleAt(-1)) + pattern.ScanShift + PlotState.ZeroShift) - Left();
    // Measured from the top of the scale downwards, so a positive offset lifts the base line.
    frame.BaseY = ClampToInt(2.0 * Base() - twipsPerCount * offset);
    frame.ScaleY = float(factor * twipsPerCount);
    frame.CountDivisor = factor != 0 ? float(std::abs(factor)) : 1;

    // The number of points that share the resolution: 15 twips at 2.5 per step make runs of 6.
    const int stride = ClampToInt(resolution / frame.StepX, 1, points->Count());
    const std::vector<Point3D> outline = Calc3D(frame, m_rotation, pattern.Counts);
    return outline.empty() ? std::vector<QPointF>() : Thinned(outline, std::size_t(stride));
}

std::vector<QLineF> Geometry3D::BoxOutline() const
{
    // Eleven of the twelve edges are collected; the upper front one is missing.
    std::vector<QLineF> edges{Project({Left(), Base(), Front()}, {Right(), Base(), Front()})};
    for (const int y : {Base(), Top()})
        edges.push_back(Project({Left(), y, Back()}, {Right(), y, Back()}));
    for (const int x : {Left(), Right()}) {
        for (const int y : {Base(), Top()})
            edges.push_back(Project({x, y, Back()}, {x, y, Front()}));
        for (const int z : {Back(), Front()})
            edges.push_back(Project({x, Base(), z}, {x, Top(), z}));
    }
    return edges;
}

} // namespace kelo
