/*
 * Lays out a box of small buttons that change what labels, markers and legends the plot shows. The
 * handlers write straight into the shared options or call the marker services, and a notification
 * makes the views follow; the buttons read their checked state back from the same options. A
 * right-click hides the box, except on the few buttons that give it another use. A change of
 * peaks, overlays or cell clears the hidden flag again.
 */
#include "gui/mainwindow/bars/labelbox.h"

#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/services/view/markers.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/framestate.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace kelo {
namespace {

constexpr int HighestLabelCut = 50; // percent
constexpr int WidestSpotlight = 4;

bool HasReferenceOverlays()
{
    return OverlayCount() > 0;
}

// Flips the flag instead of setting it, which suits its callers: a right-click on the box can come
// only while the box is visible.
void HideLabelBox()
{
    FlipLayout(FrameState.LabelBoxHidden);
}

void StepLabelCut(int direction)
{
    // The new value is tested before it is stored, so 0 and 50 are both reachable; a step up from
    // 50 beeps, changes nothing and notifies nobody.
    const int cut = RefDbOptions.StickLabelCut + direction;
    if (cut < 0 || cut > HighestLabelCut)
        return Beep();
    RefDbOptions.StickLabelCut = cut;
    Notify(Changed::View);
}

QString ToolTipCut()
{
    // The last "%" has no digit after it, so arg() leaves it as a percent sign: a cut of 5 ends
    // the tip with "= 5%".
    return QString("%1 = %2%").arg(Str::LabelThresholdTip).arg(RefDbOptions.StickLabelCut);
}

void WidenSpotlight()
{
    PlotState.SpotlightWidth = Cycled(PlotState.SpotlightWidth, StepWay::Primary, 0, WidestSpotlight);
    Notify(Changed::View);
}

// The modifier keys are read inside the handler, at the click; read here they would be those held
// while the box was built. The value of `item` becomes the index in the name, so it must stay
// clear of 5, 6 and 7, which the constructor gives to other buttons.
ToolButton& LabelItem(LabelButton item, const char* icon, ResText tip)
{
    const auto toggle = [item] { ToggleLabelItem(item, QGuiApplication::keyboardModifiers()); };
    return BarButton(Indexed("FlipName", int(item)), icon, tip, toggle, IconSide::Small).OnRightClick(HideLabelBox);
}

/// A switch that concerns the reference overlays alone.
ToolButton& OverlaySwitch(const QString& name, const char* icon, ResText tip, const Bound<bool>& value)
{
    // The handler holds its own copy of the binding, because the caller's is often a temporary.
    return BarButton(
               name, icon, tip, [value] { value.Set(!value.Get()); }, IconSide::Small)
        .CheckedIf(value.Get)
        .EnabledIf(HasReferenceOverlays)
        .Notifies(Changed::View | Changed::Settings);
}

// Each button is checked while LegendPosition equals its own place, so the shared value makes the
// choice exclusive and no button group is needed.
ToolButton& LegendChoice(LegendPlace place, const char* icon, ResText tip)
{
    return OverlaySwitch(Indexed("TagOK", int(place)), icon, tip, Is(MainLayout.LegendPosition, place));
}

} // namespace

LabelBox::LabelBox()
    : ControlOf("FlipBox"),
      m_markerChanges(Changed::Peaks | Changed::Overlays | Changed::Cell, [] { FrameState.LabelBoxHidden = false; })
{
    // One arrow pair serves several uses through the modifier keys, which are read at each step.
    const auto stepFont = [](int direction) { LabelFontStep(direction, QGuiApplication::keyboardModifiers()); };
    const auto turnLabels = [] { ToggleLabelKind(QGuiApplication::keyboardModifiers()); };

    LayOut(*this,
           Tight(
               Row{
                   SpinArrows("SpinCut", StepLabelCut).Tip(ToolTipCut).EnabledIf(HasRefLines),
                   SpinArrows("SpinFont", stepFont).Tip(Str::FontSizeTip),
                   BarDivider(),
                   LabelItem(LabelButton::Identity, "label-identity", Str::LabelIdentityTip),
                   LabelItem(LabelButton::Intensity, "label-intensity", Str::LabelIntensityTip),
                   LabelItem(LabelButton::Hkl, "label-hkl", Str::LabelHklTip),
                   LabelItem(LabelButton::Number, "label-number", Str::LabelNumberTip),
                   LabelItem(LabelButton::Marker, "label-marker", Str::LabelMarkerTip),
                   BarButton("FlipName(5)", "label-vertical", Str::LabelVerticalTip, turnLabels, IconSide::Small)
                       .OnRightClick([] { FlipLayout(MainLayout.FlipBoxOnTop); }),
                   OverlaySwitch("FlipName(6)", "spotlight", Str::SpotlightTip, PlotState.SpotlightPeaks)
                       .OnRightClick(WidenSpotlight),
                   OverlaySwitch("FlipName(7)", "formula", Str::FormulaOnlyTip, RefDbOptions.FormulaMineralsOnly),
                   BarDivider(),
                   LegendChoice(LegendPlace::None, "legend-none", Str::NoLegendsTip),
                   LegendChoice(LegendPlace::Left, "legend-left", Str::LegendsLeftTip),
                   LegendChoice(LegendPlace::Middle, "legend-middle", Str::LegendsMiddleTip),
                   LegendChoice(LegendPlace::Right, "legend-right", Str::LegendsRightTip),
                   OverlaySwitch("PDFNum", "legend-number", Str::LegendNumbersTip, RefDbOptions.PDFNumLegends),
               },
               0),
           0);
    // A child widget has no background of its own by default, and what lies behind would show
    // between the buttons.
    setAutoFillBackground(true);
    // Keeps a right-click from going to the parent as a request for a context menu; it arrives as
    // a mouse press instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    Tip(Str::RightClickToHide);
    VisibleIf(LabelBoxShown);
    // A disabled widget gets no mouse presses, so while one of these forms is open a right-click
    // does not hide the box either.
    EnabledIf([] { return !FormOpen(WindowId::xScan) && !FormOpen(WindowId::xBars); });
}

// Reached by right-clicks on the gaps, and on buttons that do not handle the right button
// themselves and let the press through.
void LabelBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        HideLabelBox();
}

} // namespace kelo
