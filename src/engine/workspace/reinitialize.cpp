#include "engine/workspace/reinitialize.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commands/mainframe.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/windows.h"
#include "engine/model/globals.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/phaselists.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/cardentry.h"
#include "engine/workspace/clearing.h"

namespace kelo {
namespace {

void CloseWorkWindows()
{
    for (const WindowId window : {WindowId::xColor, WindowId::xFind, WindowId::xMacro, WindowId::xPhase})
        CloseWindow(window);
    UnloadAnalysisWindows(AskFirst::No);
}

/// The anode and the view belong to the loaded pattern, although the settings file keeps them too.
void LoadDefaultsAroundPattern()
{
    const PlotStateRec shown = PlotState;
    LoadDefaults();
    if (ScanCount() == 0)
        return;
    PlotState.AnodeIndex = shown.AnodeIndex;
    PlotState.ActiveScan = shown.ActiveScan;
    PlotState.View() = shown.View();
    SpreadScanRange();
}

const Registration registration{[] {
    Command::GHideSave.Handle(GHideSave);
    Command::InitKelo.Handle(
        [](bool full) { InitKelo(full ? SettingsAfterReset::BuiltIn : SettingsAfterReset::Kept); });
}};

} // namespace

void GHideSave()
{
    CloseWorkWindows();
    WriteSettings();
    WriteDisplayFiles();
    SaveCardList(CardHistory);
}

void ReloadAll(SettingsAfterReset settings)
{
    CloseWorkWindows();
    if (settings == SettingsAfterReset::BuiltIn)
        LoadDefaultsAroundPattern();
    LoadPDFIndex();
    if (CardHistory.isEmpty())
        CardHistory = LoadCardEntryList();
    GHideSave();
    Notify(Changed::Everything);
}

void InitKelo(SettingsAfterReset settings)
{
    CloseWorkWindows();
    HideSideList(ListMode);
    ClearPlot(ClearScope::Everything);
    InitGlobals();
    LastPattern.clear();
    ReloadAll(settings);
}

} // namespace kelo
