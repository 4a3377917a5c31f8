/*
 * Carries out the user's edits of the hit list: sorting, checking, erasing, colouring and stepwise
 * adjustment of the selected hit. Operations that reorder or shrink the list first copy the
 * selected card and afterwards find it again by identity, since SMHitIndex is a mere position.
 * They then announce the change through Notify, which comes after the list and the selection agree
 * again. Adjustments pass through NextValue, which decides whether a step is allowed, and
 * SetHitAdjustment, which stores and shows it.
 */
#include "engine/searchmatch/hits/hitediting.h"

#include "engine/core/changes.h"
#include "engine/core/keystate.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/model/prefs.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/viewsteps.h"

namespace kelo {
namespace {

// The assignments inside the calls store the value in the hit, and the status line shows that same
// stored value.
void SetHitAdjustment(CardEntry& hit, HitAdjustment what, float value)
{
    switch (what) {
    case HitAdjustment::Height:
        return ShowStatus(Status::Transient, ScalingText(hit.IScale = value));
    case HitAdjustment::Offset:
        return ShowStatus(Status::Transient, ZeroShiftText(hit.Shift2T = value));
    case HitAdjustment::DRatio:
        return ShowStatus(Status::Transient, DRatioText(hit.DRatio = value));
    }
}

/// Nothing at the limit.
std::optional<float> NextValue(const CardEntry& hit, HitAdjustment what, StepWay way, std::chrono::milliseconds held)
{
    constexpr float HeightStep = 0.995F, LeastHeight = 0.001F, MostHeight = 2;
    constexpr float MostOffset = 5, LeastRatio = 0.5F, MostRatio = 2;
    // The limit is tested on the value before the step, so the last step may pass it slightly: a
    // scale of 1.999 still goes up, to about 2.009, and the next step is refused.
    const auto within = [](bool allowed, float value) { return allowed ? std::optional(value) : std::nullopt; };
    // ReversePan swaps the directions of offset and ratio, but not of height. The ratio runs
    // opposite to the angle, since smaller spacings diffract at higher angles, so moving up tests
    // the least ratio.
    const bool toHigherAngles = (way == StepWay::Primary) != Prefs.ReversePan;

    if (what == HitAdjustment::Height) {
        // A scale of 0 would stay 0 under multiplication, so stepping starts from 1 instead.
        const float scale = hit.IScale == 0 ? 1 : hit.IScale;
        return way == StepWay::Primary ? within(scale < MostHeight, scale / HeightStep)
                                       : within(scale > LeastHeight, scale * HeightStep);
    }
    if (what == HitAdjustment::Offset)
        return toHigherAngles ? within(hit.Shift2T < MostOffset, hit.Shift2T + AngleResolution())
                              : within(hit.Shift2T > -MostOffset, hit.Shift2T - AngleResolution());
    return toHigherAngles ? within(hit.DRatio > LeastRatio, hit.DRatio * HeldKeyFactor(held))
                          : within(hit.DRatio < MostRatio, hit.DRatio / HeldKeyFactor(held));
}

} // namespace

void ListHits(int selection)
{
    // Copied before the sort, as the number means another hit afterwards.
    const std::optional<CardEntry> kept = SMHits.Has(selection) ? std::optional(SMHits[selection]) : std::nullopt;
    SortHitList(SMHits, SMState.SMSortKey, TieMode::Fom);
    SMHitIndex = kept ? FindHit(*kept) : std::min(SMHits.Count(), 1);
    LastCardShown = 0;
    Notify(Changed::Hits);
}

void SortHits(int key)
{
    SMState.SMSortKey = key;
    ListHits(SMHitIndex);
}

void CheckHit(int hit, bool checked)
{
    SMHits[hit].Checked = SMHits[hit].CheckedByUser = checked;
    if (checked) // the user judges it against the pattern shown
        MatchKeptHit(hit);
    Notify(Changed::Hits);
}

void FlipChecksByFOM()
{
    for (CardEntry& hit : SMHits) {
        // Hits that were checked always end unchecked. With ColorFOMLimit at 2, an unchecked hit
        // with Fom 15 becomes checked and one with 25 stays off.
        hit.Checked = !hit.Checked && hit.Fom <= 10 * SMParams.ColorFOMLimit;
        hit.CheckedByUser &= hit.Checked;
    }
    Notify(Changed::Hits);
}

void FlipChecks(WhichChecks which)
{
    // CheckedByUser itself is left alone, so flipping the user's own checks a second time brings
    // them back.
    for (CardEntry& hit : SMHits)
        hit.Checked ^= which == WhichChecks::All || hit.CheckedByUser;
    Notify(Changed::Hits);
}

void ClearHitsForNewSearch()
{
    ClearHitLists();
    EraseKeptOverlays();
}

bool RemoveHits(const std::function<bool(const CardEntry&)>& unwanted)
{
    const std::optional<CardEntry> selected = SelectedHit() ? std::optional(*SelectedHit()) : std::nullopt;
    if (!CompactHits(unwanted))
        return false;
    // If the selected hit survived, the index follows it to its new place; otherwise the index
    // that CompactHits left stands.
    if (const int kept = selected ? FindHit(*selected) : 0; kept > 0)
        SMHitIndex = kept;
    else if (selected && SelectedHit()) // the hit that took the erased one's place is the card that commands act on
        CurrentCard = *SelectedHit();
    LastCardShown = 0;
    SMHits.Empty() ? ClearHitLists() : Notify(Changed::Hits);
    return true;
}

void EraseHit(Erasing which)
{
    if (!SelectedHit())
        return;
    // A copy, because the removal below compares hits with it while the list is being compacted.
    const CardEntry selected = *SelectedHit();
    if (which == Erasing::Selected && CtrlDown())
        ExcludeHit(selected);
    // With 10 hits of which 3 are checked, erasing a selected checked hit removes the 7 unchecked
    // ones. If all 10 are checked, just the selected one goes, whichever kind of erasing was asked
    // for.
    if ((which == Erasing::Selected && !selected.Checked) || SMCheckedCount() == SMHits.Count())
        RemoveHits([&](const CardEntry& hit) { return hit.Id == selected.Id && hit.Db == selected.Db; });
    else
        RemoveHits([](const CardEntry& hit) { return !hit.Checked; });
}

void SetHitColor(int hit, ColorRef color)
{
    SMHits[hit].ListColor = DisplayColors.Overlays[hit] = color;
    Notify(Changed::Hits);
}

StepResult StepHitAdjustment(HitAdjustment what, StepWay way, std::chrono::milliseconds held)
{
    // No selected hit gives no value and is answered like a limit.
    const std::optional<float> value = SelectedHit() ? NextValue(*SelectedHit(), what, way, held) : std::nullopt;
    if (!value)
        return AtLimit();
    SetHitAdjustment(*SelectedHit(), what, *value);
    Notify(Changed::Card);
    return {.Changed = true, .Repeat = true};
}

void ResetHitAdjustment(HitAdjustment what)
{
    if (!SelectedHit())
        return;
    SetHitAdjustment(*SelectedHit(), what, what == HitAdjustment::Offset ? 0 : 1);
    Notify(Changed::Hits);
}

} // namespace kelo
