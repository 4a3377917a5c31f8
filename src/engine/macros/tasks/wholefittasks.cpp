// The tasks of whole pattern fitting: a refinement from a control file, and its reports.

#include "engine/core/registration.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/wholefit.h"

namespace kelo {
namespace {

/// The step's control file, or the program's model as it stands, refined against the current pattern.
bool WholePatternFit(const QString& preset)
{
    if (!MeansCurrentSettings(preset)) {
        const QString path = FindPreset(Task::WholePatternFit, preset);
        if (path.isEmpty())
            return false;
        QString fault;
        std::optional<ControlFile> file = LoadControlFile(path, fault);
        if (!file) {
            LeaveUndone(fault);
            return false;
        }
        CurrentWPFModel = std::move(file->Model);
        LastWPFControlFile = path;
    }
    // A macro runs on without questions: the tips go to the refinement log.
    QStringList tips;
    OfferRefinementTips(false, tips);
    const WPFEnd end = RefineCurrentModel().End;
    LastWPFResult.Log = tips + LastWPFResult.Log;
    return end == WPFEnd::Converged || end == WPFEnd::Halted;
}

bool HasRefinement()
{
    return !LastWPFResult.Pattern.Calc.empty();
}

const Registration registration{[] {
    AddPatternTask(Task::WholePatternFit, WholePatternFit);
    AddOutputTask({Task::FileWholeFit, Task::FileWholeFitXml}, OutputKind::Report, HasRefinement, SaveWholeFitReport);
    AddPlainTask(Task::PrintWholeFitLattice, HasRefinement,
                 [] { PrintWholeFitSummary(WholeFitSummary::LatticeConstants); });
    AddPlainTask(Task::PrintWholeFitWeights, HasRefinement,
                 [] { PrintWholeFitSummary(WholeFitSummary::Quantitative); });
    AddPlainTask(Task::PrintWholeFitSizes, HasRefinement, [] { PrintWholeFitSummary(WholeFitSummary::SizeStrain); });
}};

} // namespace
} // namespace kelo
