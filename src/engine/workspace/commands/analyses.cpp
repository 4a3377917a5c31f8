/*
 * Runs the analyses behind the menu, tool buttons and digit keys. An analysis window opens in a
 * fixed order: the others are unloaded, PrepareFor sets up what the window needs, and then it is
 * shown. Quick commands skip the dialogs: RunQuickCommand checks CanRunQuickCommand and hands over
 * to one action, which may depend on Ctrl and on what exists already, such as a background, fits
 * or overlays.
 */
#include "engine/workspace/commands/analyses.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/keystate.h"
#include "engine/core/resultlists.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/databases.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/commands/hitviews.h"
#include "engine/workspace/commands/references.h"

namespace kelo {
namespace {

/// Returns whether the window can open.
bool PrepareFor(WindowId window)
{
    constexpr float widestAutomaticFit = 20; // degrees
    switch (window) {
    case WindowId::xPFit:
        // The limit is exclusive: a view of 19.5 degrees is fitted at once, one of 20 is not. The
        // window opens either way.
        if (PlotState.ViewWidth() < widestAutomaticFit && !CtrlDown())
            FitAllProfiles(false);
        return true;
    case WindowId::xSizeFit:
        ResetZoomTool();
        return true;
    case WindowId::xTheta:
        HideSideList(SideList::Reflections);
        CalibSet.CalibBusy = false;
        return true;
    case WindowId::xSM8L:
        HideSideList(SideList::Cards);
        // The one case that can refuse: with no peaks to work on the window stays closed, though
        // the other windows are unloaded and the side list is hidden by then.
        return EnsurePeakList(PeakListNeed::KeepLines) > 0;
    default:
        return true;
    }
}

void FlipDifferenceView()
{
    PlotState.DifferenceView = !PlotState.DifferenceView;
    Notify(Changed::View);
}

void QuickCalibration()
{
    // The chosen curve is used only when no reference is overlaid; index 0 is a valid choice. With
    // overlays AutoCalibrate runs, even if a curve is selected.
    OverlayCount() == 0 && CalibSet.CurveSel >= 0 ? Calibrate(CurveUse::Offer) : AutoCalibrate();
}

void QuickBackground(bool control)
{
    // Ctrl matters only when there is a background; without one it is fitted in both cases.
    if (HasBackground())
        PurgeBack(control ? PurgeKind::Ka2Only : PurgeKind::Background);
    else
        ResampleBackground();
}

} // namespace

void ToggleAnalysisWindow(WindowId window)
{
    if (FormOpen(window))
        CloseWindow(window);
    else if (window == WindowId::xSizeFit && !CanAnalyzeSizeStrain())
        return;
    else if (UnloadAnalysisWindows(AskFirst::Yes) && PrepareFor(window))
        ShowWindow(window);
}

void ToggleToolWindow(WindowId window)
{
    // The cast drops the result of ShowWindow, as both branches must have the same type.
    FormOpen(window) ? CloseWindow(window) : void(ShowWindow(window));
}

void ToggleFWHMCurve()
{
    Refl.Empty() ? BuildFWHMCurve(WidthSource::Either) : ResetPeakViews();
}

bool PurgeBack(PurgeKind kind)
{
    if (!HasBackground())
        return false;
    ClearPaints();
    // Paints are cleared before the counts change. If stripping K-alpha-2 then fails, they are
    // gone all the same, while the background window and the tool stay.
    if (kind == PurgeKind::Background)
        RemoveBackground();
    else if (!StripKa2Only())
        return false;
    CloseWindow(WindowId::xBack);
    ResetZoomTool();
    return true;
}

bool CanRunQuickCommand(QuickCommand command)
{
    // A derived pattern at any stage can be accepted or undone, but compared only while pending.
    // The reference list needs no scan.
    switch (command) {
    case QuickCommand::AcceptOrUndo:
        return UndoState != UndoStage::None;
    case QuickCommand::DifferenceView:
        return UndoState == UndoStage::Pending;
    case QuickCommand::ReferenceList:
        return true;
    default:
        return ScanCount() > 0;
    }
}

void RunQuickCommand(QuickCommand command, Qt::KeyboardModifiers modifiers)
{
    // Tested here too, so a key press that skips the test does nothing.
    if (!CanRunQuickCommand(command))
        return;
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    switch (command) {
    case QuickCommand::FindPeaks:
        return PeakFind();
    case QuickCommand::RepeatFilter:
        return RepeatFilter();
    case QuickCommand::AcceptOrUndo:
        return AcceptDerived();
    case QuickCommand::DifferenceView:
        return FlipDifferenceView();
    case QuickCommand::Calibration:
        return QuickCalibration();
    case QuickCommand::FitProfiles:
        // Once fits exist, Ctrl makes no difference and all profiles are fitted directly.
        return control && !HasFits() ? SetupFitPeaks() : FitAllProfiles(true);
    case QuickCommand::Background:
        return QuickBackground(control);
    case QuickCommand::SearchMatch:
        return RunQuickSM();
    case QuickCommand::ReferenceList:
        return PDFReady() ? ShowPDFList(control ? CardListPlace::SideList : CardListPlace::Window) : SetUpDatabases();
    }
}

} // namespace kelo
