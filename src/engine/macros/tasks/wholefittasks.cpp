// The tasks of whole pattern fitting: a refinement from a control file, and its reports.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/refinewarnings.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfsettings.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

/// Whether the pattern holds so little of the range asked for that the refinement takes another in its place. A range
/// that ends at 0 ends with the pattern, as the refinement takes it.
bool RangeBeyondPattern(const WPFGlobalRec& asked, ScanSpan scan)
{
    const double to = asked.To2T == 0 ? scan.Last : std::min(double(asked.To2T), scan.Last);
    return to - MinRangeWidth < std::max(double(asked.From2T), scan.First);
}

/// What the run says of a range that the refinement took another in place of: one that the pattern holds whole was
/// too narrow, another lies beyond the pattern. A range that ends at 0 ends with the pattern.
ResText RangeNotRefinedText(const WPFGlobalRec& asked, ScanSpan scan)
{
    const double to = asked.To2T == 0 ? scan.Last : asked.To2T;
    const bool held = asked.From2T >= scan.First && asked.From2T <= to && to <= scan.Last;
    return held ? Str::RangeTooNarrow : Str::RangeBeyondPattern;
}

QString RangeText(const WPFGlobalRec& g)
{
    return NumText(g.From2T) + "°-" + NumText(g.To2T) + "°";
}

/// The step's control file, or the program's model as it stands, refined against the current pattern.
bool WholePatternFit(const QString& preset)
{
    WPFGlobalRec asked = CurrentWPFModel.Global;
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
        // Loaded as the window loads it, over this pattern's background and within its range.
        asked = file->Model.Global;
        WPFGlobalRec options = file->Model.Global;
        TakeControlFile(*file, path, LoadWPFSettings(options).BackLocked, false);
        LastWPFControlFile = path;
        LastWPFIndexingCell = false;
    }
    // The model refines as the fitting window refines it, with the options saved from the window; those of the model
    // itself are the control file's. The tips are questions, answered as a macro answers them, while the window
    // shows its warnings; else they go to the refinement log.
    WPFGlobalRec saved = CurrentWPFModel.Global;
    const WPFWindowOptions settings = LoadWPFSettings(saved);
    WPFOptions options = SavedRunOptions(settings, CurrentWPFModel.Global);
    options.SetupLines = RefinementSetupLines;
    options.SynthesisLines = SynthesisStatusLines;
    const bool warningsShown = (options.DisplayFlags & WPFDisplay::WarningMessages) != 0;
    // A range beyond the lines of a structureless phase is refined with the lines it has, and said before the
    // refinement as the window says it: with the pattern while the window shows its warnings, else in the notes. A
    // range that only passes the end of this pattern, as one left by a longer pattern, ends with the pattern's points
    // and says nothing of the lines.
    WPFModel withinPattern = CurrentWPFModel;
    ClampRange2T(withinPattern.Global, CurrentScanSpan());
    const QString limit = LineListLimitWarning(withinPattern, CurrentScanSpan());
    if (!limit.isEmpty()) {
        if (warningsShown)
            PatternNote({limit});
        else
            AddNoteLine(CurrentWPFModel.Notes, limit);
    }
    QStringList tips;
    if (!OfferRefinementTips(warningsShown, tips))
        return false;
    AppendWPFLog(LastWPFResult.Log, tips);
    const bool beyond = RangeBeyondPattern(asked, CurrentScanSpan());
    const WPFResult& result = RefineCurrentModel(options);
    // A range that the pattern does not hold is refined over what the refinement takes of the pattern in its place,
    // which is no refinement that the step asks for.
    if (beyond)
        LeaveUndoneOnPattern(ResTextSub(RangeNotRefinedText(asked, CurrentScanSpan()), RangeText(asked),
                                        CurrentScan.FileName, RangeText(CurrentWPFModel.Global)));
    // A run that got under way leaves the signs of an unsound model that it shows, and each doubt, in the notes of the
    // set-up, whether or not the warnings are shown, as the window's run does.
    if (result.Iterations > 0) {
        // The reports and prints of the step's fit take them too.
        KeepUnsoundSigns(RefineWarnings(CurrentWPFModel, settings.LatticeDrift / 100, options.ThetaSlit));
    }
    // A refinement that could not run or gave up ends the macro, and says of which pattern.
    if (const std::optional<Msg> style = WPFEndMessageStyle(result.End)) {
        ShowMsg(result.Message + '\n' + CurrentScan.Path(), *style);
    } else {
        // A fit whose figures are doubtful, or whose model shows those signs while the window shows its warnings,
        // stands, and says so, a warning or doubt to a line.
        QStringList said;
        if (warningsShown)
            said = result.UnsoundSigns;
        if (said += result.Doubts; !said.isEmpty())
            PatternNote(QStringList(result.Message) << said);
    }
    // The reports of the step's fit say the range too, which was said before it.
    if (result.Iterations > 0 && !limit.isEmpty())
        LastWPFResult.UnsoundSigns.prepend(limit);
    return EndedWithFinalPass(result.End);
}

bool HasRefinement()
{
    return !LastWPFResult.Pattern.Calc.empty();
}

const Registration registration{[] {
    AddPatternTask(Task::WholePatternFit, WholePatternFit);
    AddOutputTask({Task::FileWholeFit, Task::FileWholeFitXml}, OutputKind::Report, HasRefinement, SaveWholeFitReport);
    AddPrintTask(Task::PrintWholeFitLattice, HasRefinement,
                 [] { return PrintWholeFitSummary(WholeFitSummary::LatticeConstants); });
    AddPrintTask(Task::PrintWholeFitWeights, HasRefinement,
                 [] { return PrintWholeFitSummary(WholeFitSummary::Quantitative); });
    AddPrintTask(Task::PrintWholeFitSizes, HasRefinement,
                 [] { return PrintWholeFitSummary(WholeFitSummary::SizeStrain); });
}};

} // namespace
} // namespace kelo
