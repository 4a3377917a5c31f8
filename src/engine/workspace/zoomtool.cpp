#include "engine/workspace/zoomtool.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/globals.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/workspace/plot/strings.h"

namespace kelo {

bool Ka2MarkOn = false;
bool ToolHintHidden = false;

namespace {

const WorkData reset{Ka2MarkOn, ToolHintHidden};

constexpr int FewestStepsToMagnify = 500;

} // namespace

bool ToolAvailable(PlotTool tool)
{
    switch (tool) {
    case PlotTool::Zoom:
        return true;
    case PlotTool::Magnifier:
        return ScanCount() > 0 && PlotState.ViewWidth() > FewestStepsToMagnify * CurrentScan.StepSize;
    case PlotTool::Ka2Cursor:
        return ScanCount() > 0 && PlotState.AnodeIndex != UserAnode && Prefs.WaveLine != AnodeLine::KBeta;
    case PlotTool::DragScans:
        return ScanCount() > 1 && !PlotState.ScansHidden;
    case PlotTool::DragOverlays:
        return OverlayCount() > 0 && !PlotState.SticksHidden;
    default:
        return ScanCount() > 0;
    }
}

QString ToolCaption(PlotTool tool)
{
    constexpr std::array captions{Str::CursorOffTool,      Str::MagnifierTool,   Str::PeakEditingTool,
                                  Str::PeakPaintTool,      Str::BackgroundTool,  Str::DataEditingTool,
                                  Str::ProfileEditingTool, Str::Ka2CursorTool,   Str::LatticeCursorTool,
                                  Str::DragScansTool,      Str::DragOverlaysTool};
    return captions.at(std::size_t(tool) - 1);
}

void ToolBoxClick(PlotTool tool, ToolHint hint)
{
    PlotState.ZoomTool = tool;
    ToolHintHidden = hint == ToolHint::Hidden;
    Notify(Changed::Tool | Changed::Marks);
    if (tool == PlotTool::Magnifier && ShowWindow(WindowId::xMagnify))
        ShowWindow(WindowId::xMain); // in front again, so that the keys stay with the panes
    ShowStatus(Status::Transient, ToolCaption(tool));
}

} // namespace kelo
