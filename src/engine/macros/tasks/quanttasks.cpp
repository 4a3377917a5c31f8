// The tasks of the quantitative analysis: the assay, and its report.

#include "engine/core/registration.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/overlays.h"
#include "engine/quant/assay.h"
#include "engine/quant/rir.h"
#include "engine/reports/quantreport.h"

namespace kelo {
namespace {

bool RapidAssay(const QString& preset)
{
    QString path;
    if (!MeansCurrentSettings(preset)) {
        path = FindPreset(Task::RapidAssay, preset);
        if (path.isEmpty())
            return false;
    }
    return RunRapidAssay(path);
}

bool HasPhases()
{
    return QuantPhaseCount() > 0;
}

const Registration registration{[] {
    AddPatternTask(Task::RapidAssay, RapidAssay);
    AddOutputTask({Task::FileAssay}, OutputKind::Report, HasPhases, SaveQuantReport);
    AddOutputTask({Task::FileAssayXml}, OutputKind::Result, HasPhases, SaveQuantReport);
    AddOutputTask({Task::SaveAssayGraph}, OutputKind::Result, HasPhases, SaveQuantGraph);
    AddPlainTask(Task::PrintAssay, HasPhases, [] { PrintQuantReport(); });
}};

} // namespace
} // namespace kelo
