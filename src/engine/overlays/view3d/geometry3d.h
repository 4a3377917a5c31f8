#pragma once

#include "engine/overlays/view3d/settings3d.h"
#include "numlib/projection/projection.h"

#include <QLineF>
#include <QSizeF>

namespace kelo {

/// A picture on the screen is drawn as if it were at least this large, in twips.
constexpr QSizeF SmallestPage3D(4500, 3000);

/// Where the loaded scans, over the angles of the view, lie on a page.
///
/// They stand in a box about the origin of a space in twips: x to the right, y downwards, z towards the viewer.
class Geometry3D {
public:
    Geometry3D(const Look3D& look, QSizeF page);

    // The faces of the box. Its top is that of the walls, which peaks may exceed.
    int Left() const { return -m_box.HalfWidth; }
    int Right() const { return m_box.HalfWidth; }
    int Base() const { return m_box.HalfHeight; }
    int Top() const { return m_wallTop; }
    int Front() const { return m_halfDepth; }
    int Back() const { return -m_halfDepth; }

    /// The top of the intensity scale.
    int CountTop() const { return m_box.CountTop; }
    /// The x of a shown angle.
    int XOf(double angle) const;

    QPointF Project(Point3D point) const;
    QLineF Project(Point3D from, Point3D to) const { return {Project(from), Project(to)}; }

    /// The outline of a scan on the page: the left end of its base line, its curve, and the right end. Of the points
    /// that share `resolution` twips only the extremes are kept. Empty when the scan lies outside the view.
    std::vector<QPointF> Ribbon(int scan, double resolution) const;
    /// The edges of the box, less the one that would cross the front scan.
    std::vector<QLineF> BoxOutline() const;

private:
    void KeepEyeOutside();
    float Perspective() const;

    Look3D m_look;
    Matrix3 m_rotation;
    Frame3DRec m_box; // what the frames of all scans share
    int m_wallTop;
    int m_halfDepth;
};

} // namespace kelo
