// A ball-and-stick picture of a structure: every position of its cell as a ball of its atom's radius, sticks between
// balls 0.5 to 3.0 angstrom apart, and the edges of the cell, turned and drawn through a Surface.
#pragma once

#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/geometry/viewpage.h"

#include <QColor>
#include <QRectF>

#include <vector>

namespace kelo {

class Surface;

struct Ball {
    Cartesian Centre{};
    float Radius = 0; // angstrom
    QColor Color;
    QString Label;
};

struct BallStickModel {
    std::vector<Ball> Balls;
    std::vector<std::pair<int, int>> Sticks; // balls, from 0
    std::array<Cartesian, 8> Corners{};      // of the cell
    Cartesian Centre{};                      // of the cell
};

/// The shortest and longest stick.
constexpr float ShortestStick = 0.5F;
constexpr float LongestStick = 3.0F;

/// Balls of the view's radii (0.5 angstrom where the table has none), coloured by element.
BallStickModel MakeBallStickModel(const Structure& structure, const std::vector<ViewSite>& sites);

/// Turns about the vertical and the horizontal axis of the screen, degrees.
struct ViewTurn {
    double Yaw = -5;
    double Pitch = -5;

    bool operator==(const ViewTurn&) const = default;
};

/// Draws the model, turned, to fill `area` (twips): far figures first, so that near balls hide them.
void DrawBallsAndSticks(Surface& surface, const QRectF& area, const BallStickModel& model, const ViewTurn& turn);

} // namespace kelo
