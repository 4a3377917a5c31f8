/*
 * Handles the reference overlays drawn as sticks: selecting, removing, colouring and picking them,
 * and stepping their scale, shift and intensity. The step functions read the overlay at
 * OverlayIndex, refuse at a limit, and otherwise hand the new value to the matching setter, which
 * stores it, announces the change and shows it in the status line. Overlay numbers start at 1, and
 * picking returns 0 for none. The setters and ColorSticks do not check the number, so callers must
 * pass one that exists.
 */
#include "engine/workspace/sticks.h"

#include "engine/core/activitylog.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/model/colortables.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/viewsteps.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/plot/strings.h"
#include "platform/text.h"

namespace kelo {

namespace {

constexpr int MostTags = 16;
constexpr double PickReach = 3 * PanePixel;
// Raising divides by this and lowering multiplies, so a step up and a step down cancel out apart
// from rounding: 1 becomes about 1.002, then 1 again.
constexpr float DRatioStep = 0.998f;

bool HasSelectedOverlay()
{
    return RefOverlay.Has(OverlayIndex);
}

/// Whether a step goes the Primary way, as the user has set the directions.
bool GoesPrimary(StepWay way)
{
    // ReversePan swaps the two ways: with it set, Primary gives false and the other way gives
    // true.
    return (way == StepWay::Primary) != Prefs.ReversePan;
}

void Report(const QString& text)
{
    Notify(Changed::Overlays);
    ShowStatus(Status::Transient, text);
}

constexpr StepResult GoOn{.Changed = true, .Repeat = true};

const Registration registration{[] { Command::EraseSticks.Handle(EraseSticks).EnabledIf(HasSelectedOverlay); }};

} // namespace

void SelectStickOverlay(int overlay)
{
    if (!RefOverlay.Has(overlay))
        return;
    SelectOverlay(overlay);
    // The selection changes in every run, but its values are reported only in an interactive one.
    if (IsInteractive())
        ShowOverlayShift(overlay);
}

void EraseSticks()
{
    if (!HasSelectedOverlay())
        return;
    WriteLog(Str::RemovePdfOverlay, SpInBrackets(RefOverlayCaption(RefOverlay[OverlayIndex], true)));
    // The last overlay is removed by clearing them all, so the steps below can count on at least
    // one remaining.
    if (OverlayCount() == 1)
        return ClearPDF();
    PeakHeader.LineMatch = 0;
    RemoveRefOverlay(OverlayIndex);
    // The removal may leave no overlay with this number; the check in SelectStickOverlay then
    // makes this call do nothing.
    SelectStickOverlay(OverlayIndex);
}

void ColorSticks(int overlay, ColorRef color)
{
    RefOverlay[overlay].Color = DisplayColors.Overlays[overlay] = color;
    Notify(Changed::Overlays);
}

void ShowOverlayCard()
{
    if (HasSelectedOverlay())
        Command::ShowCardOfOverlay(OverlayIndex);
    else
        Beep();
}

void ToggleStickOverlay(StepWay way)
{
    StepListEntry(way == StepWay::Primary ? OverlayIndex : 0);
}

void FlipSticksHidden()
{
    // Without overlays the flag ends up false whatever it was, so an empty list is never marked as
    // hidden.
    PlotState.SticksHidden = !PlotState.SticksHidden && OverlayCount() > 0;
    Notify(Changed::Overlays);
}

QString StickCountText()
{
    return QString::number(OverlayCount()) + (PlotState.SticksHidden ? "*" : "");
}

QList<int> TaggedOverlays()
{
    QList<int> tagged;
    if (MainLayout.LegendPosition == LegendPlace::None)
        return tagged;
    // Only ticked overlays count towards the limit; when more than 16 are ticked, those with the
    // lowest numbers get the tags.
    for (int overlay = 1; overlay <= OverlayCount() && tagged.size() < MostTags; ++overlay) {
        if (RefOverlay[overlay].Shown == OverlayShown::Ticked)
            tagged << overlay;
    }
    return tagged;
}

QString OverlayTagText(const OverlayRec& overlay)
{
    return RefDbOptions.PDFNumLegends ? RefOverlayLabel(overlay, OverlayLabel::Prefixed)
                                      : RefOverlayCaption(overlay, false);
}

int PickOverlayAt(QPoint place)
{
    // The map covers the whole zoom pane from its origin, so the place must be given relative to
    // the pane's top left corner.
    const PlotMap map = ZoomPaneMap({QPointF(), ZoomBoxSize});
    int picked = 0;
    double nearest = PickReach;
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        if (!RefOverlay[overlay].IsShown())
            continue;
        for (const Stick& stick : CalcOverlaySticks(map, RefOverlay[overlay])) {
            const double distance = std::abs(stick.Top.x() - place.x());
            // Since y grows downwards, the pointer may be anywhere below the stick's top, or above
            // it by no more than the reach. Equal distances go to the stick examined last: midway
            // between sticks of overlays 1 and 2, both in reach, overlay 2 is picked.
            if (distance <= nearest && place.y() >= stick.Top.y() - PickReach) {
                nearest = distance;
                picked = overlay;
            }
        }
    }
    if (picked != 0)
        BlinkOverlay(picked);
    return picked;
}

void SetStickScale(int overlay, float dRatio)
{
    RefOverlay[overlay].DRatio = dRatio;
    Report(OverlayCellText(RefOverlay[overlay]));
}

void SetStickShift(int overlay, float degrees)
{
    RefOverlay[overlay].Shift2T = degrees;
    Report(ZeroShiftText(degrees));
}

void SetStickIntensity(int overlay, StickFactor factor, float value)
{
    OverlayRec& record = RefOverlay[overlay];
    (factor == StickFactor::AxialRatio ? record.AxialRatioChange : record.IScale) = value;
    Report(factor == StickFactor::AxialRatio ? OverlayCellText(record) : ScalingText(value));
}

StepResult StepStickScale(StepWay way)
{
    if (!HasSelectedOverlay())
        return {};
    const float ratio = RefOverlay[OverlayIndex].DRatio;
    // Unlike the shift and the intensity, the scale ignores ReversePan.
    const bool raise = way == StepWay::Primary;
    // The limit is tested before the step, so the last step may pass it slightly: 8.99 still rises
    // to about 9.008, and the next step is refused.
    if (raise ? ratio >= 9 : ratio <= 0.0001f)
        return AtLimit();
    SetStickScale(OverlayIndex, raise ? ratio / DRatioStep : ratio * DRatioStep);
    return GoOn;
}

StepResult StepStickShift(StepWay way)
{
    if (!HasSelectedOverlay())
        return {};
    const float shift = RefOverlay[OverlayIndex].Shift2T;
    const bool raise = GoesPrimary(way);
    if (raise ? shift >= 10 : shift <= -10)
        return AtLimit();
    SetStickShift(OverlayIndex, shift + (raise ? AngleResolution() : -AngleResolution()));
    return GoOn;
}

StepResult StepStickIntensity(StepWay way, Qt::KeyboardModifiers keys, std::chrono::milliseconds held)
{
    if (!HasSelectedOverlay())
        return {};
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    // A modifier key turns the step to the axial ratio, but only for tetragonal and hexagonal
    // cards; for other systems the key is ignored and the intensity changes.
    const bool axial = keys && (overlay.System == CardSystem::Tetragonal || overlay.System == CardSystem::Hexagonal);
    const float value = axial ? overlay.AxialRatioChange : overlay.IScale;
    // Here the Primary way lowers the value, whereas in the scale and shift steps it raises it.
    const bool lower = GoesPrimary(way);
    if (lower ? value <= 0.5f : value >= 2)
        return AtLimit();
    // Lowering multiplies by the factor and raising divides by it, so it has to lie between 0 and
    // 1: with 0.8, a value of 1 falls to 0.8, and a step back up restores 1.
    const float factor = HeldKeyFactor(held);
    SetStickIntensity(OverlayIndex, axial ? StickFactor::AxialRatio : StickFactor::Intensity,
                      lower ? value * factor : value / factor);
    return GoOn;
}

} // namespace kelo
