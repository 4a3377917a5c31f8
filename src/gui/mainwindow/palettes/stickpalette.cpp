/*
 * Builds the row of buttons that act on the reference overlay at OverlayIndex, the selection they
 * share with the rest of the program. Stepping buttons change its d ratio, shift or intensity and
 * restore the neutral value with Ctrl, while the others act on release. The colour button uses
 * both phases: a secondary press holds the overlay back and the release shows it again.
 */
#include "gui/mainwindow/palettes/stickpalette.h"

#include "engine/core/commands/panes.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/resultlists.h"
#include "engine/model/mainlayout.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/readouts.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/controls/stepbutton.h"
#include "gui/kit/layout.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/palettes/strings.h"

namespace kelo {

namespace {

// Enabled only while the selection points at an existing overlay. The handlers that index
// RefOverlay without a check of their own rely on this.
StepButton& StickButton(int index, const char* icon, ResText tip)
{
    return Stepper(Indexed("pTools", index), icon, tip).EnabledIf([] { return RefOverlay.Has(OverlayIndex); });
}

// Takes pointers to members, so one function can restore several fields of the selected overlay.
// The overlay must exist. The neutral value is 1 for factors and 0 for the additive shift.
StepResult Reset(std::initializer_list<float OverlayRec::*> fields, float neutral)
{
    for (const auto field : fields)
        RefOverlay[OverlayIndex].*field = neutral;
    Notify(Changed::Overlays);
    ShowOverlayShift(OverlayIndex);
    return {.Changed = true};
}

StepResult StepDRatio(const ButtonStep& press)
{
    return press.Ctrl() ? Reset({&OverlayRec::DRatio}, 1) : StepStickScale(press.Way);
}

StepResult StepShift(const ButtonStep& press)
{
    return press.Ctrl() ? Reset({&OverlayRec::Shift2T}, 0) : StepStickShift(press.Way);
}

// Ctrl restores the intensity scale and the axial ratio together, since this one button steps
// both. The step function also gets the modifier keys and whether the button is being held.
StepResult StepIntensity(const ButtonStep& press)
{
    return press.Ctrl() ? Reset({&OverlayRec::IScale, &OverlayRec::AxialRatioChange}, 1)
                        : StepStickIntensity(press.Way, press.Keys, press.Held);
}

bool SelectedIsTicked()
{
    // The existence test comes first, so that the record is not read when nothing is selected.
    return RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].Shown == OverlayShown::Ticked;
}

// Its counterpart is the release handler in the constructor, which calls HoldOverlayBack with 0.
// The empty result reports no change to the overlay.
StepResult HideWhileHeld(const ButtonStep& press)
{
    if (press.Way == StepWay::Secondary)
        Command::HoldOverlayBack(OverlayIndex);
    return {};
}

void ShowCard(const ButtonStep& click)
{
    ShowOverlayCard();
    // The hit list joins the card only if the card window did open, neither of two other windows
    // is open, and there are more hits than can be overlaid at once. It takes a secondary click or
    // Ctrl.
    const bool listedElsewhere = FormOpen(WindowId::xSM8L) || FormOpen(WindowId::xICDD);
    if ((click.Ctrl() || click.Way == StepWay::Secondary) && FormOpen(WindowId::xCard) && !listedElsewhere &&
        PhaseIdList.Count() > MostOverlaidAtOnce) {
        HideSideList(SideList::Cards);
        Command::ShowCardHitList();
    }
}

void Erase(const ButtonStep& click)
{
    click.Way == StepWay::Primary ? EraseSticks() : ClearPDF();
}

} // namespace

void AskStickColor(int overlay, QWidget& parent)
{
    if (!RefOverlay.Has(overlay))
        return;
    // The overlay is looked up again after the dialog, as it may have been removed while the user
    // was choosing.
    if (const auto color = ChooseColor(RefOverlay[overlay].Color, &parent); color && RefOverlay.Has(overlay))
        ColorSticks(overlay, *color);
}

StickPalette::StickPalette()
{
    const auto colorOrShowAgain = [this](const ButtonStep& click) {
        click.Way == StepWay::Primary ? AskStickColor(OverlayIndex, *this) : Command::HoldOverlayBack(0);
    };
    const auto help = [](const ButtonStep&) {
        if (const Window* main = FindWindow(WindowId::xMain))
            Command::OpenHelpTopic(main->HelpTopic());
    };

    setObjectName("StickPalette");
    // Stepping through overlays needs at least two of them. Help is made with Stepper directly, so
    // it works without a selected overlay.
    const Row buttons{
        StickButton(0, "stick-next", Str::StickStepTip)
            .OnRelease([](const ButtonStep& click) { StepOverlay(click.Way); })
            .EnabledIf([] { return OverlayCount() > 1; }),
        StickButton(1, "stick-spacing", Str::StickDRatioTip).OnStep(StepDRatio),
        StickButton(2, "stick-shift", Str::StickShiftTip).OnStep(StepShift),
        StickButton(3, "stick-scale", Str::StickIntensityTip).OnStep(StepIntensity),
        StickButton(4, "stick-tack", Str::StickTackTip)
            .OnRelease([](const ButtonStep& click) { ToggleStickOverlay(click.Way); })
            .CheckedIf(SelectedIsTicked),
        StickButton(5, "palette", Str::StickColorTip).OnStep(HideWhileHeld).OnRelease(colorOrShowAgain),
        StickButton(6, "stick-card", Str::StickCardTip).OnRelease(ShowCard),
        StickButton(7, "erase", Str::StickEraseTip).OnRelease(Erase),
        Stepper(Indexed("pTools", 8), "help", Str::PaletteHelpTip).OnRelease(help),
    };
    LayOut(*this, Tight(buttons, 0));
}

} // namespace kelo
