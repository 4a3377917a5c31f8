/*
 * Fits a lattice to the mouse: one chosen line is put at the angle under it, and the other lines
 * follow from the cell that results. StepLine and LetterKey settle which line that is and what is
 * held, FitTo solves for the axes, and Lines and CellText read them. All of them share the state
 * in LatticeCursor, which Choose resets. Without two axes, c always equals a.
 */
#include "engine/workspace/plot/latticecursor.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/globals.h"
#include "numlib/cell/reflections.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

LatticeCursorState LatticeCursor;

namespace {

const WorkData reset{LatticeCursor};

constexpr int MostLines = 200;
constexpr int PointerLines = 12;                             // that the mouse can stand for
constexpr int LargestIndex = 20;                             // keeps a huge cell quick
constexpr double LargestRatio = 5;                           // c/a at the top of the pane, and a/c at its bottom
constexpr int FaceCentred = 4, BodyCentred = 5, Obverse = 6; // codes of ReflConditions[0]

bool IsHexagonal(LatticeKind kind)
{
    // Both kinds use hexagonal axes, so they share the 120 degree angle and the basal term in
    // FitTo.
    return kind == LatticeKind::HexagonalP || kind == LatticeKind::HexagonalR;
}

int CentringOf(LatticeKind kind)
{
    using enum LatticeKind;
    return kind == CubicF                          ? FaceCentred
           : kind == CubicI || kind == TetragonalI ? BodyCentred
           : kind == HexagonalR                    ? Obverse
                                                   : 0;
}

template <class Mode>
void Toggle(Mode& mode, Mode value)
{
    // Mode() is the enumerator of value 0, so Nothing and All must stay first in their enums.
    mode = mode == value ? Mode() : value;
}

} // namespace

void LatticeCursorState::StepLine(StepWay way)
{
    m_line = Cycled(m_line, way, 0, PointerLines - 1);
}

bool LatticeCursorState::LetterKey(int key)
{
    if (!HasTwoAxes())
        return false;
    if (key == 'A' || key == 'C' || key == 'R') {
        // A new hold replaces the old one; two are never held together.
        Toggle(m_held, key == 'A' ? Held::A : key == 'C' ? Held::C : Held::Ratio);
    } else if (key == 'H' || key == 'L') {
        Toggle(m_zone, key == 'H' ? Zone::HK0 : Zone::L00);
        // The zone changes the list of choices, so the old position would mean another line.
        m_line = 0;
    } else {
        return false;
    }
    return true;
}

CellRec LatticeCursorState::CellOf(double a, double c) const
{
    // Starts as cubic, which the branches below change for the other lattices. MultipleOrders
    // keeps these values, as LinesOf takes only the first length for it.
    CellRec cell{.Lengths = {float(a), float(a), float(c)}, .LaueCode = LaueClass::CubicHigh};
    cell.ReflConditions[0] = CentringOf(m_kind);
    cell.MergeLines = !HasTwoAxes();
    if (IsHexagonal(m_kind)) {
        cell.CrystalSystem = CrystalSystem::Hexagonal;
        cell.Angles[2] = 120;
        cell.LaueCode = m_kind == LatticeKind::HexagonalR ? LaueClass::Trigonal3m1 : LaueClass::HexagonalHigh;
    } else if (HasTwoAxes()) {
        cell.CrystalSystem = CrystalSystem::Tetragonal;
        cell.LaueCode = LaueClass::TetragonalHigh;
    }
    return cell;
}

std::vector<LineRec> LatticeCursorState::LinesOf(const CellRec& cell, double lowDStar, double highDStar) const
{
    std::vector<LineRec> lines;
    if (m_kind == LatticeKind::MultipleOrders) {
        const float spacing = cell.Lengths[0];
        // An order n has 1/d = n / spacing. A spacing of 5 between 0.3 and 0.9 gives the limits
        // 1.5 and 4.5, thus orders 2, 3 and 4.
        for (int order = int(lowDStar * spacing) + 1; order < highDStar * spacing && lines.size() < MostLines; ++order)
            lines.push_back({.D = spacing / float(order), .L = order});
        return lines;
    }
    lines = CalcHKL(cell, {.LowDStar = lowDStar, .HighDStar = highDStar, .MaxIndex = LargestIndex});
    // Zone::All removes nothing.
    std::erase_if(lines, [this](const LineRec& line) {
        return m_zone == Zone::HK0 ? line.L != 0 : m_zone == Zone::L00 && (line.H != 0 || line.K != 0);
    });
    lines.resize(std::min<std::size_t>(lines.size(), MostLines));
    return lines;
}

Miller LatticeCursorState::PointerLine() const
{
    // The order of the choices must not change with the cell, so it is that of a fixed one.
    const double highDStar = m_zone != Zone::All                     ? LargestIndex
                             : m_kind == LatticeKind::MultipleOrders ? PointerLines + 1
                                                                     : 7;
    // With c = a, (100) and (001) would share one d; 0.99 keeps them apart. For MultipleOrders the
    // spacing of 1 and the limit of 13 give just the orders 1 to 12.
    const std::vector<LineRec> choices = LinesOf(CellOf(1, HasTwoAxes() ? 0.99 : 1), 0, highDStar);
    // A zone may have fewer lines than PointerLines, so the position wraps: with six choices, 8
    // takes the third.
    return choices.at(std::size_t(m_line) % choices.size()).Hkl();
}

void LatticeCursorState::FitTo(double twoTheta, double height)
{
    // 1/d^2 = basal / a^2 + axial / c^2
    const auto [h, k, l] = PointerLine();
    const double basal = IsHexagonal(m_kind) ? (h * h + h * k + k * k) * 4.0 / 3 : h * h + k * k;
    const double axial = l * l;
    const double q = std::pow(TwoThetaToD(twoTheta), -2);
    // Leaves the edge as it is when the line does not depend on it, or when the held axis alone
    // already uses up 1/d^2.
    const auto solve = [](double& edge, double share, double rest) {
        if (share > 0 && rest > 0)
            edge = std::sqrt(share / rest);
    };

    if (m_held == Held::A) {
        // For (101) with a = 5 and q = 0.08, a takes 1/25 = 0.04; the other 0.04 gives c = 5.
        solve(m_c, axial, q - basal / (m_a * m_a));
    } else if (m_held == Held::C) {
        solve(m_a, basal, q - axial / (m_c * m_c));
    } else {
        // With nothing held, the ratio is 0.2 at the bottom, 1 in the middle and 5 at the top. It
        // is taken before solve changes m_a.
        const double ratio = !HasTwoAxes()           ? 1
                             : m_held == Held::Ratio ? m_c / m_a
                                                     : std::pow(LargestRatio, 2 * height - 1);
        // With c = ratio * a, both terms share 1/a^2, so one equation gives a.
        solve(m_a, basal + axial / (ratio * ratio), q);
        m_c = ratio * m_a;
    }
}

std::vector<LineRec> LatticeCursorState::Lines(double from, double to) const
{
    // The clamp keeps the angle off 0, where d has no finite value.
    const auto dStar = [](double twoTheta) { return 1.0 / TwoThetaToD(std::clamp(twoTheta, 0.01, 179.99)); };
    std::vector<LineRec> lines = LinesOf(CellOf(m_a, m_c), dStar(from), dStar(to));
    // Bragg's law at the current wavelength: sin(theta) = (lambda / 2) / d.
    for (LineRec& line : lines)
        line.TwoTheta = SinToTwoTheta(HalfLambda() / line.D);
    return lines;
}

QString LatticeCursorState::CellText() const
{
    // The indices come from a fixed cell, so they stay the same while the mouse resizes this one.
    QString text = MillerText(PointerLine()) + " a=" + Format(m_a, "#0.0000");
    if (HasTwoAxes())
        text += ", c=" + Format(m_c, "#0.0000") + ", c/a=" + Format(m_c / m_a, "#0.000");
    return text;
}

} // namespace kelo
