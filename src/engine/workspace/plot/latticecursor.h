#pragma once

// The Bravais lattice cursor: it takes the angle under the mouse for one line of a lattice, and says where the others
// fall.

#include "engine/services/view/step.h"
#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <QString>

#include <vector>

namespace kelo {

enum class LatticeKind { CubicP, CubicF, CubicI, TetragonalP, TetragonalI, HexagonalP, HexagonalR, MultipleOrders };

class LatticeCursorState {
public:
    LatticeKind Kind() const { return m_kind; }
    /// Starts anew, at the lattice's first line.
    void Choose(LatticeKind kind) { (*this = {}).m_kind = kind; }
    bool HasTwoAxes() const { return m_kind >= LatticeKind::TetragonalP && m_kind <= LatticeKind::HexagonalR; }

    /// Takes the next (Primary) or the previous line for the one under the mouse.
    void StepLine(StepWay way);
    /// A, C and R hold a, c or c/a where they are; H and L leave only the (hk0) or the (00l) lines. A second press
    /// undoes each. Answers whether the key was one of them, and the lattice has two axes.
    bool LetterKey(int key);

    /// Sizes the cell so that the line stands at that angle. Where nothing is held, c/a follows `height`: the place of
    /// the mouse from the bottom (0) to the top (1) of the pane.
    void FitTo(double twoTheta, double height);

    /// Between two angles, with their TwoTheta and indices.
    std::vector<LineRec> Lines(double from, double to) const;
    /// For instance "(111) a=5.4309".
    QString CellText() const;

private:
    enum class Held { Nothing, A, C, Ratio };
    enum class Zone { All, HK0, L00 };

    CellRec CellOf(double a, double c) const;
    std::vector<LineRec> LinesOf(const CellRec& cell, double lowDStar, double highDStar) const;
    Miller PointerLine() const;

    LatticeKind m_kind = LatticeKind::CubicP;
    Held m_held = Held::Nothing;
    Zone m_zone = Zone::All;
    int m_line = 0;
    double m_a = 5; // angstrom
    double m_c = 5;
};

extern LatticeCursorState LatticeCursor;

} // namespace kelo
