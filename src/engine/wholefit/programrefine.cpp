// The refinement of the program's model against the current pattern, with the progress gauge.

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"

namespace kelo {

const WPFResult& RefineCurrentModel(const WPFOptions& options, const std::function<void(const QString& line)>& cycle)
{
    Progress progress(Str::WholePatternFitting);
    LastWPFResult = RefineWholePattern(CurrentWPFModel, CurrentWPFData(), options,
                                       [&progress, &cycle](const QString& line, double share) {
                                           if (cycle && !line.isEmpty())
                                               cycle(line);
                                           return progress.Update(share);
                                       });
    progress.End();
    // Stopped or failed, the model is that of the last accepted iteration.
    CurrentWPFModel = LastWPFResult.Model;
    ShowWPFWarnings(LastWPFResult.Warnings, options.DisplayFlags);
    Notify(Changed::Fits); // the calculated pattern
    ShowStatus(Status::Logged, LastWPFResult.Message);
    // A refinement that leaves no ESDs says so, not only in the status line.
    if (LastWPFResult.End == WPFEnd::SingularMatrix || LastWPFResult.End == WPFEnd::Diverged)
        ShowMsg(LastWPFResult.Message, Msg::Information);
    return LastWPFResult;
}

void ShowWPFWarnings(const QStringList& warnings, int displayFlags)
{
    for (const QString& warning : warnings)
        if (displayFlags & WPFDisplay::WarningMessages)
            ShowMsg(warning, Msg::Exclamation);
        else
            ShowStatus(Status::Logged, warning);
}

} // namespace kelo
