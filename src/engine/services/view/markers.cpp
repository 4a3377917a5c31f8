/*
 * Decides which of the markers on show a label or size command applies to, and changes that one's
 * settings. Several kinds can be present at once, so the commands test them in a fixed order and
 * stop at the first that fits; reordering the tests changes what a button does. Label commands
 * write bits or flags and then notify. The size tool returns a StepResult instead, which tells its
 * caller whether something changed and whether the step may repeat.
 */
#include "engine/services/view/markers.h"

#include "engine/core/changes.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/commands/wholefit.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/structure.h"
#include "engine/model/wholefit.h"
#include "platform/convert.h"

#include <algorithm>

namespace kelo {
namespace {

// By LabelButton.
constexpr FixedList<int, 5> OverlayLabelBits{StickLabel::PhaseID, StickLabel::Intensity, StickLabel::HKL,
                                             StickLabel::Sequence, StickLabel::LineMarker};
// These tables are indexed by the number of a LabelButton, so their entries must keep the order of
// that enumeration.
constexpr FixedList<int, 5> PeakLabelBits{PeakLabel::DSpacing, PeakLabel::Intensity, PeakLabel::Asterisk,
                                          PeakLabel::Number, PeakLabel::LineMarker};
constexpr FixedList<int, 5> StructureLabelBits{SimLabel::DSpacing, SimLabel::Intensity, SimLabel::Hkl, SimLabel::Number,
                                               SimLabel::EqualHeights};

// The kinds of reflections are compared by their order, so a later kind also satisfies a test for
// an earlier one.
bool HasLinesFrom(ReflContent leastKind)
{
    return CalibSet.ReflKind >= leastKind && !Refl.Empty();
}

bool MeansRefLines(Qt::KeyboardModifiers modifiers)
{
    return HasRefLines() && !modifiers.testFlag(Qt::ControlModifier);
}

void ToggleOverlayLabels(int bit)
{
    // The selected overlay, or the first if none is selected, sets the pattern for all: its bits
    // with one flipped replace those of every overlay, and earlier differences between them are
    // lost. The list must not be empty.
    const int bits = RefOverlay[RefOverlay.Has(OverlayIndex) ? OverlayIndex : 1].LabelBits ^ bit;
    for (OverlayRec& overlay : RefOverlay)
        overlay.LabelBits = bits;
}

StepResult StepWithin(int& value, int step, int low, int high)
{
    // At the limit the value stays as it is and the caller is told so. A height of 100 does not
    // grow further, but still shrinks to 99.
    if (step > 0 ? value >= high : value <= low)
        return AtLimit();
    value += step;
    return Stepped();
}

StepResult ScaleWithin(float& value, bool grow, float low, float high)
{
    if (grow ? value >= high : value <= low)
        return AtLimit();
    // A step is one percent of the present value, so it is finer for small values, and up and down
    // do not cancel exactly: 1 becomes 1.01 and then 0.9999.
    value *= grow ? 1.01f : 0.99f;
    return Stepped();
}

template <class T>
StepResult ResetTo(T& value, T initial)
{
    value = initial;
    return SteppedOnce();
}

/// The window that shows the card draws its lines, and takes the new height.
StepResult SizeCardLines(bool grow)
{
    const bool hasLines = PhaseIdList.Has(PhaseIdIndex) && PhaseIdList[PhaseIdIndex].LineCount > 0;
    // A card with lines has its own scale, where 0.37 counts as 37 percent and grows to 38.
    // Without one, the common stick height is the starting point.
    const int percent = hasLines ? ToInt(100 * PhaseIdList[PhaseIdIndex].IScale) : Prefs.StickScale;
    if (grow ? percent >= 100 : percent <= 1)
        return AtLimit();
    Command::ShowStickScale(percent + (grow ? 1 : -1));
    // Reports no change although the scale moves, because the card's window does the drawing.
    return {.Changed = false, .Repeat = true};
}

StepResult SizePeakMarkers(bool grow, Qt::KeyboardModifiers modifiers)
{
    const bool reset = modifiers.testFlag(Qt::ControlModifier);
    // Markers that are not lines have a tick height, which moves by single units between 0 and
    // 100; Shift makes no difference to it.
    if (!(PeakHeader.LabelItems & PeakLabel::LineMarker)) {
        int& height = PeakHeader.TickHeight;
        return reset ? ResetTo(height, PeakHeaderRec{}.TickHeight) : StepWithin(height, grow ? 1 : -1, 0, 100);
    }
    if (reset)
        return ResetTo(PeakHeader.MarkerScale, 1.0f);
    // With line markers, a plain step scales the marker and Shift scales its height offset. Ctrl
    // has already put back the marker scale alone, leaving the offset.
    if (!modifiers.testFlag(Qt::ShiftModifier))
        return ScaleWithin(PeakHeader.MarkerScale, grow, 0, 1000);
    if (grow && PeakHeader.HeightOffset == 0)
        PeakHeader.HeightOffset = 0.01f; // no factor would move it from 0
    return ScaleWithin(PeakHeader.HeightOffset, grow, 0, 1000);
}

} // namespace

bool HasRefLines()
{
    return OverlayCount() > 0 || HasLinesFrom(ReflContent::CellLines) || Command::WPFMarkersShown();
}

bool HasMarkers()
{
    return !PeakList.Empty() || HasRefLines();
}

void ToggleLabelKind(Qt::KeyboardModifiers modifiers)
{
    if (MeansRefLines(modifiers))
        RefDbOptions.VerticalStickLabels = !RefDbOptions.VerticalStickLabels;
    else if (!PeakList.Empty())
        PeakHeader.LabelItems ^= PeakLabel::VerticalFont;
    Notify(Changed::View | Changed::Settings);
}

// Without Ctrl the order is fit markers, structure lines, overlays, peaks. With Ctrl the first two
// are passed over, and overlays give way to peaks if there are any, unless fit markers are shown.
// The Hkl button goes to the labels of calculated lines when there are no overlays, or when Ctrl
// is held.
void ToggleLabelItem(LabelButton button, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // The markers of a fit that the main plot shows take the labels first.
    if (!ctrl && Command::WPFMarkersShown())
        Command::WPFToggleLabel(int(button));
    else if (!ctrl && HasLinesFrom(ReflContent::Structure))
        PlotState.SimLabelFlags ^= StructureLabelBits[int(button)];
    else if (button == LabelButton::Hkl && HasLinesFrom(ReflContent::CellLines) && (ctrl || OverlayCount() == 0))
        PlotState.CalcLineLabels = !PlotState.CalcLineLabels;
    else if (OverlayCount() > 0 && (!ctrl || PeakList.Empty() || Command::WPFMarkersShown()))
        ToggleOverlayLabels(OverlayLabelBits[int(button)]);
    else if (!PeakList.Empty())
        PeakHeader.LabelItems ^= PeakLabelBits[int(button)];
    Notify(Changed::View | Changed::Settings);
}

void LabelFontStep(int delta, Qt::KeyboardModifiers modifiers)
{
    constexpr int smallest = 4;
    constexpr int largest = 24;
    // With neither reference lines nor peaks there is no font size to choose, so nothing changes
    // and nothing is notified.
    if (!MeansRefLines(modifiers) && PeakList.Empty())
        return;
    int& size = MeansRefLines(modifiers) ? RefDbOptions.StickFontSize : PeakHeader.LabelFontSize;
    size += delta;
    // 24 and one more gives 4; 4 and one less gives 24.
    size = size < smallest ? largest : size > largest ? smallest : size;
    Notify(Changed::View | Changed::Settings);
}

bool StickScaleApplies()
{
    const auto hasShortSticks = [](const OverlayRec& overlay) { return !(overlay.LabelBits & StickLabel::LineMarker); };
    const bool fitRow = Command::WPFMarkersShown() && (Command::WPFDisplayFlags() & WPFDisplay::TickRow) != 0;
    // Overlays count only while there are no calculated reflections, and one with short sticks is
    // enough. The tick row of a fit counts either way.
    return (Refl.Empty() && std::ranges::any_of(RefOverlay, hasShortSticks)) || fitRow;
}

StepResult MarkerSizeTool(StepWay way, Qt::KeyboardModifiers modifiers)
{
    // Primary shrinks lines of full height, but raises short sticks and the markers of peaks.
    const bool primary = way == StepWay::Primary;
    const bool reset = modifiers != Qt::NoModifier;
    // Structure lines are tested before the search/match kinds, because the test for those would
    // let them in as well.
    if (CalibSet.ReflKind == ReflContent::Structure && !Refl.Empty()) {
        const StepResult result =
            reset ? ResetTo(PlotState.SimScale, 1.0f) : ScaleWithin(PlotState.SimScale, !primary, 0.001f, 5);
        // It is the structure's overall intensity scale, which the structure window shows.
        CurrentStructure.Header.ScaleFactor = PlotState.SimScale;
        // Sent even at a limit, after the header has been given the same scale as the plot.
        Notify(Changed::Structure);
        return result;
    }
    if (HasLinesFrom(ReflContent::SearchMatch) || (PhaseIdIndex > 0 && Command::CardLinesShown()))
        return SizeCardLines(!primary);
    if (StickScaleApplies()) {
        int& height = Prefs.StickScale;
        return reset ? ResetTo(height, PrefsRec{}.StickScale) : StepWithin(height, primary ? 1 : -1, 1, 100);
    }
    if (!PeakList.Empty() && PlotState.ShowLayers.Peaks)
        return SizePeakMarkers(primary, modifiers);
    return AtLimit();
}

} // namespace kelo
