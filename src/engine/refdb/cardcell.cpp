/*
 * Turns the constants of a reference card into a cell with symmetry, and a cell back into a card
 * summary. CardToCell completes the constants, scales the edges and has MatchSpaceGroup choose the
 * system and table entry; OverlayToCell adds an overlay's corrections, and TakeOverlayCell applies
 * this to the working cell and announces the change. CellFormula and CellUnits are shared state
 * that a successful conversion overwrites, whichever cell was passed.
 */
#include "engine/refdb/cardcell.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/changes.h"
#include "engine/model/anodes.h"
#include "engine/model/reflections.h"
#include "engine/refdb/index/referencepattern.h"
#include "engine/refdb/overlaystore.h"
#include "engine/structures/formula.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"

#include <numbers>

namespace kelo {
namespace {

constexpr float ShortestEdge = 2; // angstrom

/// Whether a setting has the unique axis, or the kind of axes, that the card's angles show.
bool SuitsAxes(const SpaceGroupRec& group, const CardSummary& summary)
{
    const auto& angle = summary.Angle;
    switch (group.LaueCode) {
    case LaueClass::MonoclinicA:
        return IsOblique(angle[0]);
    case LaueClass::MonoclinicB:
        return !IsOblique(angle[0]) && !IsOblique(angle[2]);
    case LaueClass::MonoclinicC:
        return IsOblique(angle[2]);
    case LaueClass::RhombohedralLow:
    case LaueClass::RhombohedralHigh:
        return summary.Edge[0] == summary.Edge[2] && angle[0] == angle[2];
    default:
        return true;
    }
}

int BestSetting(const CardSummary& summary)
{
    ReadSGTable();
    const QString symbol = SGSymbolText(summary);
    int best = 0;
    int bestScore = -1;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        // Fitting axes weigh 2 and the symbol 1, so an entry with fitting axes and another symbol
        // beats one with the card's symbol on other axes. The first entry wins a tie. As bestScore
        // starts at -1, even a score of 0 is taken, and 0 is returned only when no entry has the
        // group number.
        const int score = 2 * SuitsAxes(group, summary) + (group.Symbol == symbol);
        if (group.GroupNumber == summary.SGNumber && score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

CrystalSystem CellSystemOf(CardSystem system)
{
    // The two enumerations run in opposite directions: Cubic becomes 0, the value below it 1, and
    // so on. The same subtraction therefore leads back in CardSystemOf; None has no counterpart
    // and is handled apart.
    return system == CardSystem::None ? CrystalSystem::Triclinic : CrystalSystem(int(CardSystem::Cubic) - int(system));
}

CardSystem CardSystemOf(CrystalSystem system)
{
    return CardSystem(int(CardSystem::Cubic) - int(system));
}

CardSystem CardSystemOfGroup(const SpaceGroupRec& group)
{
    return group.Symbol.startsWith(u'R') ? CardSystem::Rhombohedral : CardSystemOf(group.CrystalSystem);
}

void SetCellSymmetry(char lattice, CellRec& cell)
{
    if (SpaceGroupTable.Has(cell.SpaceGroup)) {
        SetSpaceGroup(cell, cell.SpaceGroup);
        return;
    }
    using enum LaueClass;
    constexpr std::array lowestClasses{CubicLow,     RhombohedralLow, TrigonalLow, TetragonalLow,
                                       Orthorhombic, MonoclinicB,     Triclinic,   Triclinic};
    constexpr std::string_view centrings = "ABCFI"; // in the order of their condition codes, from 1
    const auto centring = centrings.find(lattice);
    cell.AxisSetting = 0;
    cell.LaueCode = lowestClasses.at(std::size_t(cell.CrystalSystem));
    cell.ReflConditions = {centring == std::string_view::npos ? 0 : int(centring) + 1};
}

void MatchSpaceGroup(const CardSummary& summary, CellRec& cell)
{
    const CardSummary complete = WithAllConstants(summary);
    // A rhombohedral lattice on its own axes has equal edges, so a difference between a and c
    // shows hexagonal axes.
    const bool hexagonalAxes = summary.System == CardSystem::Rhombohedral && complete.Edge[0] != complete.Edge[2];
    cell.CrystalSystem = hexagonalAxes ? CrystalSystem::Hexagonal : CellSystemOf(summary.System);
    cell.SpaceGroup = summary.SGNumber == 0 ? 0 : BestSetting(complete);
    SetCellSymmetry(LatticeLetter(summary), cell);
}

bool CardToCell(const CardEntry& card, CellRec& cell, float scale)
{
    const CardSummary summary = WithAllConstants(card.Summary);
    if (std::ranges::min(summary.Edge) < ShortestEdge)
        return false;
    std::ranges::transform(summary.Edge, cell.Lengths.begin(), [scale](float edge) { return edge * scale; });
    cell.Angles = summary.Angle;
    MatchSpaceGroup(summary, cell);
    CalcVolume(cell);
    CellFormula = card.Formula;
    CellUnits = summary.Z;
    return true;
}

bool OverlayToCell(int overlay, CellRec& cell)
{
    const auto card = ReadOverlayCard(overlay);
    if (!card || !CardToCell(*card, cell, RefOverlay[overlay].DRatio))
        return false;
    // Only c is corrected, by the square root: a change of 1.0201 makes an edge of 5 into 5.05.
    // CardToCell took the volume from the former c, so it is calculated again.
    cell.Lengths[2] *= std::sqrt(RefOverlay[overlay].AxialRatioChange);
    CalcVolume(cell);
    return true;
}

bool TakeOverlayCell()
{
    const bool taken = RefOverlay.Has(OverlayIndex) && OverlayToCell(OverlayIndex, Cell);
    if (taken)
        Notify(Changed::Cell);
    return taken;
}

void CellToSummary(const CellRec& cell, CardSummary& summary)
{
    summary.System = CardSystemOf(cell.CrystalSystem);
    summary.Edge = cell.Lengths;
    summary.Angle = cell.Angles;
    summary.Volume = VolumeOf(summary);
    const bool known = SpaceGroupTable.Has(cell.SpaceGroup);
    summary.SGNumber = known ? Narrow<std::uint8_t>(SpaceGroupTable[cell.SpaceGroup].GroupNumber) : 0;
    SetSGSymbol(summary, known ? SpaceGroupTable[cell.SpaceGroup].Symbol : QString());
}

double ReciprocalD(double twoTheta)
{
    // By Bragg's law 1/d is the sine of theta over half the wavelength. Pi / 360 halves the angle
    // and turns it into radians in one step: 60 degrees gives sin 30 = 0.5. The lower bound keeps
    // the result above zero.
    return std::sin(std::clamp(twoTheta, 0.01, 180.0) * std::numbers::pi / 360) / HalfLambda();
}

} // namespace kelo
