/*
 * Turns the Delete and arrow keys into actions on the overlaid scans or the reference overlays.
 * TargetOf picks the kind from the modifiers and from what is loaded; the step functions then work
 * out the next number and hand it to BlinkScan or BlinkOverlay, which select it, notify and flash
 * it where needed. Overlaid scans are numbered from 2, overlays from 1.
 */
#include "engine/services/view/blink.h"

#include "engine/core/changes.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"

#include <algorithm>

namespace kelo {
namespace {

enum class Target { None, Scans, Overlays };

/// The kind that the keys mean, of those that have at least `least` entries.
Target TargetOf(Qt::KeyboardModifiers modifiers, int least)
{
    // Qt may add other flags, such as the one for the keypad, which would spoil the comparisons
    // for equality below.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (ScanCount() == 0 || modifiers == Qt::NoModifier || modifiers.testFlag(Qt::AltModifier))
        return Target::None;
    const bool scans = OverlaidScans.Count() >= least;
    const bool overlays = OverlayCount() >= least;
    // When both kinds qualify, Shift alone means scans, Ctrl alone overlays, and both together
    // nothing. With one overlaid scan, three overlays and `least` 2, Shift also reaches the
    // overlays.
    if (scans && (!overlays || modifiers == Qt::ShiftModifier))
        return Target::Scans;
    if (overlays && (!scans || modifiers == Qt::ControlModifier))
        return Target::Overlays;
    return Target::None;
}

bool IsTicked(int overlay)
{
    return RefOverlay.Has(overlay) && RefOverlay[overlay].Shown == OverlayShown::Ticked;
}

} // namespace

bool DeleteKeyErase(int key, Qt::KeyboardModifiers modifiers)
{
    const Target target = key == Qt::Key_Delete ? TargetOf(modifiers, 1) : Target::None;
    if (target == Target::Scans)
        Command::EraseOver();
    if (target == Target::Overlays)
        Command::EraseSticks();
    return target != Target::None;
}

bool ArrowKeyBlink(int key, Qt::KeyboardModifiers modifiers)
{
    // Stepping needs two entries to move between, whereas Delete is content with one.
    const Target target = key == Qt::Key_Up || key == Qt::Key_Down ? TargetOf(modifiers, 2) : Target::None;
    const StepWay way = key == Qt::Key_Up ? StepWay::Primary : StepWay::Secondary;
    if (target == Target::Scans)
        StepScan(way);
    if (target == Target::Overlays)
        StepOverlay(way);
    return target != Target::None;
}

void StepScan(StepWay way)
{
    // The outer limit keeps the result off scan 1, whatever ActiveScan was before.
    if (!OverlaidScans.empty())
        BlinkScan(std::max(Cycled(PlotState.ActiveScan, way, 2, ScanCount()), 2));
}

void StepOverlay(StepWay way)
{
    if (OverlayCount() > 0)
        BlinkOverlay(Cycled(OverlayIndex, way, 1, OverlayCount()));
}

void SelectOverlay(int overlay)
{
    // An overlay drawn only because it was selected is hidden when left; a ticked one stays.
    // Hiding comes before showing, so selecting the same overlay again leaves it drawn.
    if (RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].Shown == OverlayShown::Current)
        RefOverlay[OverlayIndex].Shown = OverlayShown::Hidden;
    if (RefOverlay[overlay].Shown == OverlayShown::Hidden)
        RefOverlay[overlay].Shown = OverlayShown::Current;
    OverlayIndex = overlay;
    Notify(Changed::Overlays);
}

void BlinkScan(int scan)
{
    PlotState.ActiveScan = scan;
    Notify(Changed::View);
    if (!PlotState.SingleScanView)
        Command::FlashScan(scan);
}

void BlinkOverlay(int overlay)
{
    // Otherwise the picture changes by itself.
    const bool sameOverlaysDrawn = IsTicked(OverlayIndex) && IsTicked(overlay);
    // This moves OverlayIndex and may change what is shown, so the comparison has to come first.
    SelectOverlay(overlay);
    if (sameOverlaysDrawn)
        Command::FlashOverlay(overlay);
}

void StepListEntry(int overlay)
{
    if (!RefOverlay.Has(OverlayIndex))
        return;
    // The selected overlay decides the direction for all. With the second of three selected and
    // ticked, the states become Hidden, Current, Hidden; the next call ticks all three.
    const bool onlySelected = RefOverlay[OverlayIndex].Shown == OverlayShown::Ticked;
    for (int number = 1; number <= OverlayCount(); ++number) {
        const OverlayShown alone = number == OverlayIndex ? OverlayShown::Current : OverlayShown::Hidden;
        if (overlay == 0 || overlay == number)
            RefOverlay[number].Shown = onlySelected ? alone : OverlayShown::Ticked;
    }
    Notify(Changed::Overlays);
}

bool ScansInView()
{
    const auto inView = [](const Pattern& scan) {
        return PlotState.ViewFrom < scan.EndAngle && PlotState.ViewTo > scan.StartAngle;
    };
    // A scan that merely touches the edge of the view does not count, as both comparisons are
    // strict.
    return ScanCount() > 2 && (inView(CurrentScan) || std::ranges::any_of(OverlaidScans, inView));
}

} // namespace kelo
