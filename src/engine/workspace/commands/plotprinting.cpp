/*
 * Prints the graph, either with the current print set-up or with a preset that is read for one
 * job. PrintWithPreset saves the set-up, reads the preset and passes through PrintPlot, and a
 * scope guard then puts everything back.
 */
#include "engine/workspace/commands/plotprinting.h"

#include "engine/core/captions.h"
#include "engine/core/changes.h"
#include "engine/core/commands/printing.h"
#include "engine/core/commands/settings.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/status.h"
#include "engine/graphics/page/hardcopy.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/plotstate.h"
#include "engine/model/printlayout.h"
#include "engine/surface/printer.h"
#include "platform/paths.h"

#include <QScopeGuard>

namespace kelo {
namespace {

/// The caption of the preset's menu item, which names the job, or its name when the menu has no room for it.
QString PresetJobName(const QString& path)
{
    for (const ParameterFile& preset : ListPrintPresets()) {
        if (SamePath(preset.Path, path))
            return preset.Caption;
    }
    return BaseName(path);
}

} // namespace

bool PrintPlot(const QString& jobName)
{
    if (!CheckPrinter(PrintLayout.PrintOrientation))
        return false;
    ShowBusy(Status::Logged, PrintJobTitle(CurrentPrinter()->Name(), jobName));
    const bool printed = PrintHardCopy();
    ShowIdle();
    return printed;
}

bool PrintWithPreset(const QString& path)
{
    Command::SavePrintPreset();
    // Armed before the preset is read, so that a failed read is undone too. The view is captured
    // by value here and assigned after ReadPrintPreset, so the saved view has the last word over
    // anything that call changes in PlotState.
    const auto restore = qScopeGuard([view = PlotState] {
        Command::ReadPrintPreset();
        PlotState = view;
        Notify(Changed::View);
    });
    return Command::ReadPrintPresetFile(path) && PrintPlot(PresetJobName(path));
}

} // namespace kelo
