// The tasks of the quantitative analysis: the assay, and its report.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/scans.h"
#include "engine/quant/assay.h"
#include "engine/quant/calibration.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/reports/quantcalibration.h"
#include "engine/reports/quantreport.h"

namespace kelo {
namespace {

bool HasPhases()
{
    return QuantPhaseCount() > 0;
}

bool RapidAssay(const QString& preset)
{
    if (!MeansCurrentSettings(preset)) {
        const QString path = FindPreset(Task::RapidAssay, preset);
        // An analysis file that cannot be read says so as it is read. Its phases take the place of the pattern's
        // overlays, and it says so where they differ.
        if (path.isEmpty() || !ReadQuantFile(path))
            return false;
    }
    // The assay weighs the reference overlays, which a search/match or the analysis file brings.
    if (!HasPhases()) {
        LeaveUndone(ResTextSub(Str::NoPhasesToWeigh, CurrentScan.FileName));
        return false;
    }
    return RunRapidAssay();
}

/// The outputs follow the method that gave the results: the quantification, or the calibration's first phase.
bool IsCalibration()
{
    return QuantSetup.ResultSource != QuantSource::Rir;
}

bool FileAssay(const QString& path)
{
    const QuantSource method = QuantSetup.ResultSource;
    return IsCalibration() ? SaveCalibrationReport(path, method, FirstCalibratedPhase(method)) : SaveQuantReport(path);
}

bool SaveAssayGraph(const QString& path)
{
    const QuantSource method = QuantSetup.ResultSource;
    return IsCalibration() ? SaveCalibrationGraph(path, method, FirstCalibratedPhase(method)) : SaveQuantGraph(path);
}

bool PrintAssay()
{
    const QuantSource method = QuantSetup.ResultSource;
    return IsCalibration() ? PrintCalibrationReport(method, FirstCalibratedPhase(method), true) : PrintQuantReport();
}

const Registration registration{[] {
    AddPatternTask(Task::RapidAssay, RapidAssay);
    AddOutputTask({Task::FileAssay}, OutputKind::Report, HasPhases, FileAssay);
    AddOutputTask({Task::FileAssayXml}, OutputKind::Result, HasPhases, FileAssay);
    AddOutputTask({Task::SaveAssayGraph}, OutputKind::Result, HasPhases, SaveAssayGraph);
    AddPrintTask(Task::PrintAssay, HasPhases, PrintAssay);
}};

} // namespace
} // namespace kelo
