/*
 * Turns a range of 2-theta into limits of 1/d, lets CalcHKL list the cell's reflections between
 * them, and gives each line its angle from its d. Both conversions use the wavelength current at
 * the call. The caller's cell carries the clamped range, symmetry, volume and line count away with
 * it. A finished list becomes the working reflections in a separate step.
 */
#include "engine/indexing/reflectioncalc.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/refdb/cardcell.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"

#include <cmath>
#include <numbers>

namespace kelo {

namespace {

constexpr float LowestAngle = 0.01F; // degrees
constexpr int LargestIndex = 99;

// Bragg's law, 1/d = 2 sin(theta) / lambda; pi / 360 halves the angle and turns it into radians at
// once. 60 degrees gives 2 sin(30) = 1, hence 1 / Lambda(). Beyond 180 the sine would fall again,
// so the angle is capped.
double DStarAt(double twoTheta)
{
    return 2 * std::sin(std::min(twoTheta, 180.0) * std::numbers::pi / 360) / Lambda();
}

} // namespace

std::vector<LineRec> GenerateReflections(CentringCode centring, CellRec& cell)
{
    static constexpr std::string_view Letters = "PABCIF";
    cell.TwoThetaLo = std::max(cell.TwoThetaLo, LowestAngle);
    // Comes after the low limit is raised: a range of 0 to 0 becomes 0.01 to 0.02, never empty.
    cell.TwoThetaHi = std::max(cell.TwoThetaHi, cell.TwoThetaLo + LowestAngle);
    // Keeps the index within Letters for a code outside the enum: 0 gives P, 9 gives F.
    const int code = std::clamp(int(centring), 1, 6);
    SetCellSymmetry(Letters[std::size_t(code - 1)], cell);
    cell.CellValid = true;
    CalcVolume(cell);
    std::vector<LineRec> lines = CalcHKL(cell, {.LowDStar = DStarAt(cell.TwoThetaLo),
                                                .HighDStar = DStarAt(cell.TwoThetaHi),
                                                .MaxIndex = LargestIndex,
                                                .MaxLines = std::max(cell.MaxLines, 1)});
    for (LineRec& line : lines)
        line.TwoTheta = SinToTwoTheta(HalfLambda() / line.D);
    cell.LineCount = int(lines.size());
    return lines;
}

void LinesToRefl(std::span<const LineRec> lines)
{
    Refl = SetReflLines(lines);
    // Kind and match count describe the contents of Refl, so they change together with it.
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.MatchCount = 0;
}

} // namespace kelo
