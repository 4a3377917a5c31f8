/*
 * Holds the one set of card lines on display and replaces it as a whole. CalcRefLines either
 * calculates reflections from a cell, for crystal data, or takes the card's stored lines; an error
 * or an empty result clears the display. The commands registered here give other parts of the
 * program access to the same state.
 */
#include "engine/searchmatch/hits/cardlines.h"

#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/view/readouts.h"
#include "numlib/cell/reflections.h"

namespace kelo {
namespace {

std::optional<CardLines> shown;
const WorkData resetShown{shown};

CardLines ReflectionsOfCell(const CardEntry& card)
{
    constexpr int HighestIndex = 15;
    CardLines lines{.HasIntensities = false};
    // A card without a usable cell leaves the lines empty, which CalcRefLines turns into nothing
    // shown.
    if (CellRec cell; card.Summary.Edge[0] > 1 && card.Summary.Angle[0] > 10 && CardToCell(card, cell))
        lines.Sticks.Lines =
            CalcHKL(cell, {ReciprocalD(OverallStart), ReciprocalD(OverallEnd), HighestIndex, MaxCardLines});
    // A cell gives positions but no intensities, so each stick gets the full height.
    for (LineRec& line : lines.Sticks.Lines)
        line.Intensity = line.AltIntensity = lines.Sticks.ScaleBase;
    return lines;
}

CardLines StoredLines(CardEntry& card)
{
    constexpr float LeastScale = 0.01F;
    OverlayRec sticks = OverlayOfCard(card);
    if (card.Lines.empty())
        card.LineCount = sticks.LineCount();
    if (ScalesToPattern(card)) // a search's match has its own scale, though it be 1
        card.IScale = EstimateCardScale(sticks.Lines, sticks.ScaleBase);
    // A scale below 0.01, such as 0.004, is drawn as 1 so that the sticks can be seen; the card
    // keeps its own value.
    sticks.IScale = card.IScale < LeastScale ? 1 : card.IScale;
    return {std::move(sticks)};
}

void ShowStickScale(int percent)
{
    const float scale = static_cast<float>(percent) / 100;
    // Without intensities on display the scale is a preference. Otherwise it goes to the sticks
    // shown and, if an entry is selected, to that entry too, so that it survives the next
    // CalcHitLines.
    if (!shown || !shown->HasIntensities)
        Prefs.StickScale = percent;
    else if (shown->Sticks.IScale = scale; PhaseIdList.Has(PhaseIdIndex))
        PhaseIdList[PhaseIdIndex].IScale = scale;
    ShowStatus(Status::Transient, ScalingText(scale));
    Notify(Changed::View);
}

const Registration registration{[] {
    // The handler has its own copy of the card, so the line count and scale that CalcRefLines sets
    // do not reach the sender of the command.
    Command::CalcRefLines.Handle([](CardEntry card) { CalcRefLines(card); });
    Command::ClearHitLines.Handle(ClearHitLines);
    Command::CardLinesShown.Handle([] { return shown.has_value(); });
    Command::ShowStickScale.Handle(ShowStickScale);
}};

} // namespace

const std::optional<CardLines>& ShownCardLines()
{
    return shown;
}

void CalcRefLines(CardEntry& card)
{
    // The error is tested first: after one, shown may still hold the previous card's lines or
    // nothing, and must not be looked into.
    if (ErrorOf([&] { shown = card.Id.IsCrystalData() ? ReflectionsOfCell(card) : StoredLines(card); }) ||
        shown->Sticks.Lines.empty()) // NOLINT(bugprone-unchecked-optional-access): set unless an error stopped it
        shown.reset();
    Notify(Changed::View);
}

void CalcHitLines()
{
    if (PhaseIdList.Has(PhaseIdIndex))
        CalcRefLines(PhaseIdList[PhaseIdIndex]);
}

void ClearHitLines()
{
    // The view is notified only if there were lines to remove.
    if (std::exchange(shown, std::nullopt))
        Notify(Changed::View);
}

} // namespace kelo
