// The tasks of residual stress, crystallite size and strain, lattice constants and the cell-data graph. Each computes
// what its window would, without the window.

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/fitting/scanfits.h"
#include "engine/graphics/page/export.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/calibration.h"
#include "engine/model/cellgraph.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/reports/stress/cellgraphreport.h"
#include "engine/reports/stress/latticereport.h"
#include "engine/reports/stress/sizereport.h"
#include "engine/reports/stress/stressreport.h"
#include "engine/stress/celldata.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "engine/stress/sizestrain.h"
#include "engine/stress/stressfiles.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/tiltfits.h"

#include <QFileInfo>

#include <algorithm>

namespace kelo {
namespace {

/// The preset of a stress or lattice step, which the reports name.
QString TaskPreset;

int ShownPhi()
{
    return ScanCount() > 0 ? PatternRecs(1).Phi : 0;
}

bool ResidualStress(const QString& text)
{
    TaskPreset = text.section('=', 0, 0).trimmed();
    // Another word than the correction's asks for neither the correction nor none: the step cannot read it.
    const std::optional<bool> correct = StepWord(text, LpaCorrectionWord);
    if (!correct) {
        LeaveValuesUnread(Task::ResidualStress, text);
        return false;
    }
    if (!UsePreset(Task::ResidualStress, TaskPreset, ReadStressPreset))
        return false;
    // A stress step that leaves no stress to report has failed, and its reports are not written.
    if (!(ScanCount() == 1 || SameScanSet())) {
        LeaveUndone(Str::NotOneSeries);
        return false;
    }
    FixPsiAngles();
    // The step asks for corrected counts: scans corrected already stay so, where the correction's switch would reverse
    // it, and those that are not take it.
    if (*correct)
        ApplyLPACorrection();
    if (ScanCount() > 1)
        FitTiltScans();
    if (!HasStressFits()) {
        LeaveUndone(ResTextSub(Str::NoStressFits, CurrentScan.FileName));
        return false;
    }
    // The doubts of each series, or why it gives no line, as the window says them under its plot.
    QStringList doubts;
    for (const int phi : PhiGroups())
        doubts << StressDoubts(AnalyseStress(phi));
    if (!HasStressLine()) {
        LeaveUndone(ResTextSub(Str::NoStressLine, CurrentScan.FileName));
        PatternNote(doubts);
        return false;
    }
    // The run still succeeds: the stress was measured, and its doubts go with it.
    PatternNote(doubts);
    return true;
}

/// Without a line there is neither size nor strain, and no report of them to write.
bool GivesSizeLine(const SizeStrainFit& fit)
{
    if (fit.HasLine())
        return true;
    LeaveUndone(ResTextSub(Str::NoSizeLine, CurrentScan.FileName));
    return false;
}

bool HasProfiles()
{
    if (FitCount() > 0)
        return true;
    LeaveUndone(ResTextSub(Str::NoProfilesForSize, CurrentScan.FileName));
    return false;
}

bool RunSizeStrainFit(const QString& text)
{
    if (!ReadStepValues(Task::FitSizeStrain, text, SetTaskSizeStrain) || !HasProfiles())
        return false;
    const SizeStrainFit fit = FitSizeStrain();
    if (!GivesSizeLine(fit))
        return false;
    // The run still succeeds: the fit ran, and what makes its result doubtful goes with it.
    if (!fit.Warning.isEmpty())
        PatternNote({fit.Warning});
    return true;
}

/// The outputs stand on their own in a macro, and fit again as the window does when they draw.
bool HasSizeLine()
{
    return HasProfiles() && GivesSizeLine(FitSizeStrain());
}

bool CalculateLattice(const QString& text)
{
    TaskPreset = text.section('=', 0, 0).trimmed();
    const std::optional<bool> refine = StepWord(text, RefineWithProfilesWord);
    if (!refine) {
        LeaveValuesUnread(Task::CalculateLattice, text);
        return false;
    }
    if (!UsePreset(Task::CalculateLattice, TaskPreset, ReadLatticePreset))
        return false;
    // As the window does when it opens; a preset that was read has found its peaks already.
    if (MeansCurrentSettings(TaskPreset))
        CollectLatticePeaks();
    if (*refine && !PeakList.Empty())
        FitLatticePeaks();
    const QString fault = RefineLattice();
    const LatticeMeans means = LatticeAverages();
    HandOverCell(means);
    if (!means.Found() && !fault.isEmpty())
        LeaveUndone(fault);
    else if (!means.Found() && std::ranges::none_of(LatticeSet.Rows, IsLatticeRow))
        LeaveUndone(ResTextSub(Str::NoIndexedPeaks, CurrentScan.FileName));
    // The run still succeeds: the constants were calculated, and their doubts go with them.
    PatternNote(LatticeDoubts(means));
    return means.Found();
}

bool LatticeFound()
{
    return LatticeAverages().Found();
}

bool HasCellPoints()
{
    return CellData.Count() > 0 || CellData[0].Shown;
}

/// The current pattern's refined cell joins the collection that the step names (else the one named after the
/// settings), which is read first when it exists; the collection is saved, with its report "*.cdg" beside it.
bool SaveCellDataForGraphing(const QString& path)
{
    QString name = QFileInfo(path).completeBaseName();
    if (name.isEmpty() || name.contains('*'))
        name = QFileInfo(ProgFileName("ucd")).completeBaseName();
    if (name != CellDataFile) {
        // Another set's points in hand are not those of a new set of this name.
        if (QFileInfo::exists(CellDataPath(name)) ? !ReadCellDataFile(CellDataPath(name)) : !ChooseCellDataSet({}))
            return false;
    }
    CellDataFile = name;
    return SaveCellGraphReport(UserFolder + name + ".cdg") && SaveCellDataSet();
}

} // namespace

const Registration registration{[] {
    AddPatternTask(Task::ResidualStress, ResidualStress);
    AddOutputTask({Task::FileStress, Task::FileStressXml}, OutputKind::Result, HasStressFits,
                  [](const QString& path) { return SaveStressReport(path, TaskPreset, ShownPhi()); });
    AddOutputTask({Task::SaveStressPlot}, OutputKind::Result, HasStressFits, [](const QString& path) {
        QString title = StressTitleText();
        return SaveGraph(path, StressPicture(ShownPhi()), title);
    });
    AddPrintTask(Task::PrintStress, HasStressFits, [] { return PrintStressReport(TaskPreset, ShownPhi(), false); });

    AddPatternTask(Task::FitSizeStrain, RunSizeStrainFit);
    AddOutputTask({Task::FileSizeStrain, Task::FileSizeStrainXml}, OutputKind::Report, HasSizeLine,
                  [](const QString& path) { return SaveSizeReport(path, {}); });
    AddOutputTask({Task::SaveSizeStrainPlot}, OutputKind::Result, HasSizeLine, [](const QString& path) {
        QString title = SizeGraphTitle({});
        return SaveGraph(path, SizePicture(), title);
    });
    AddPrintTask(Task::PrintSizeStrain, HasSizeLine, [] { return PrintSizeReport({}, true, false); });

    AddPatternTask(Task::CalculateLattice, CalculateLattice);
    AddOutputTask({Task::FileLattice, Task::FileLatticeXml}, OutputKind::Report, LatticeFound,
                  [](const QString& path) { return SaveLatticeReport(path, TaskPreset); });
    AddPrintTask(Task::PrintLattice, LatticeFound, [] { return PrintLatticeReport(TaskPreset); });

    AddOutputTask({Task::SaveCellData}, OutputKind::Result, HasCellPoints, SaveCellDataForGraphing);
}};

} // namespace kelo
