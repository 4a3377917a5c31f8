/*
 * Works out from a card's unit cell where its indexed lines should lie, and can carry the result
 * over to the matching overlay. CalcCardSpacings() checks that there is a cell and at least one
 * indexed line, and sets the card's flag. CalculateLine() then does the sums for one line at a
 * time, and ReplaceOverlayDSpacings() acts only once the flag is set on a card that came from an
 * overlay.
 */
#include "engine/refdb/card/cardspacings.h"

#include "engine/core/changes.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/refdb/card/strings.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "numlib/cell/metric.h"

#include <cmath>

namespace kelo {
namespace {

// A first edge below this is taken to mean that the card has no cell.
constexpr float LeastEdge = 1; // angstrom

} // namespace

CellRec BuildCardCell(const CardSummary& summary)
{
    const CardSummary complete = WithAllConstants(summary);
    CellRec cell{.CrystalSystem = CellSystemOf(summary.System), .Lengths = complete.Edge, .Angles = complete.Angle};
    // A rhombohedral card may state its cell on hexagonal axes, which shows by c differing from a:
    // 4.99 and 17.06 make it hexagonal, while three equal edges leave it rhombohedral.
    if (cell.CrystalSystem == CrystalSystem::Rhombohedral && cell.Lengths[2] != cell.Lengths[0])
        cell.CrystalSystem = CrystalSystem::Hexagonal;
    CalcVolume(cell);
    return cell;
}

bool OffersCalculation(const FormattedCard& card)
{
    return card.Card.Summary.Edge[0] > LeastEdge && card.Quality.Mark != "C";
}

bool CalcCardSpacings(FormattedCard& card)
{
    if (card.Card.Summary.Edge[0] < LeastEdge)
        ShowStatus(Status::Logged, Str::LatticeConstantsMissing);
    else if (std::ranges::all_of(card.Lines, [](const LineRec& line) { return line.Hkl() == Miller{}; }))
        ShowStatus(Status::Logged, Str::MillerIndicesRequired);
    else
        card.Calculated = true;
    return card.Calculated;
}

std::optional<CalculatedLine> CalculateLine(const FormattedCard& card, const Miller& hkl)
{
    const CellRec cell = BuildCardCell(card.Card.Summary);
    const double reciprocal = CalcDsp(cell, hkl.H, hkl.K, hkl.L);
    // Written as "not greater" so that a volume that is not a number is refused as well. Indices 0
    // 0 0 give a reciprocal spacing of 0, which isnormal() refuses before it is divided by.
    if (!(cell.Volume > 0) || !std::isnormal(reciprocal))
        return {};
    // By Bragg's law half the wavelength times 1/d is the sine of theta. For d = 2 and 1.5406
    // angstrom that is 0.7703 x 0.5 = 0.385, so 2-theta is about 45.3 degrees.
    return CalculatedLine{float(1 / reciprocal), SinToTwoTheta(card.HalfWavelength() * reciprocal)};
}

bool HasOverlayCalculation(const FormattedCard& card)
{
    return card.OfOverlay && card.Calculated;
}

void ReplaceOverlayDSpacings(const FormattedCard& card)
{
    if (!HasOverlayCalculation(card))
        return;
    const int overlay = FindOverlay(card.Card);
    if (overlay == 0)
        return ShowStatus(Status::Logged, Str::MatchingOverlayNotFound);

    // A reference, so the overlay itself is changed. Lines that cannot be calculated keep their
    // spacing.
    std::vector<LineRec>& lines = RefOverlay[overlay].Lines;
    for (LineRec& line : lines)
        if (const auto calculated = CalculateLine(card, line.Hkl()))
            line.D = calculated->D;
    // New spacings can change the order of the lines, and the values that follow from D are out of
    // date until SetLineRec() has run. Listeners are told only after both steps.
    SortLine(LineOrder::FallingD, lines);
    SetLineRec(lines, LargestIntensity(lines), HalfLambda());
    Notify(Changed::Overlays);
    ShowStatus(Status::Logged, ResTextSub(Str::SpacingsReplaced, card.Text.CardLabel));
}

} // namespace kelo
