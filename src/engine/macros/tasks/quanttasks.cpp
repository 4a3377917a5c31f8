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

#include <algorithm>

namespace kelo {
namespace {

bool HasPhases()
{
    return QuantPhaseCount() > 0;
}

QStringList PhaseNames()
{
    QStringList names;
    for (const OverlayRec& phase : RefOverlay)
        names << phase.Name.trimmed();
    return names;
}

bool SamePhases(QStringList one, QStringList other)
{
    for (QStringList* names : {&one, &other}) {
        std::ranges::transform(*names, names->begin(), [](const QString& name) { return name.toLower(); });
        names->sort();
    }
    return one == other;
}

bool RapidAssay(const QString& preset)
{
    if (!MeansCurrentSettings(preset)) {
        const QString path = FindPreset(Task::RapidAssay, preset);
        const QStringList own = PhaseNames();
        // An analysis file that cannot be read says so as it is read.
        if (path.isEmpty() || !ReadQuantFile(path))
            return false;
        // The file brings the phases that it was saved with in place of the pattern's: those that a search/match of
        // this pattern overlaid are not weighed, and the weights are those of the file's phases. Those of them that
        // were not among the pattern's are kept from the pattern of the file, as the assay's doubts, its report, its
        // page and the work say.
        if (const QStringList weighed = PhaseNames(); !own.isEmpty() && !SamePhases(own, weighed)) {
            PatternNote({ResTextSub(Str::AssayOfPresetPhases, preset, weighed.join(", "), own.join(", "))});
            for (OverlayRec& phase : RefOverlay)
                if (!own.contains(phase.Name.trimmed(), Qt::CaseInsensitive))
                    phase.KeptFrom = path;
        }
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
