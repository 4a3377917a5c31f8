// The refinement of the program's model against the current pattern, with the progress gauge.

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/wholefit/refinewarnings.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"

#include <cmath>

namespace kelo {

namespace {

constexpr float ScanScaleChange = 0.001F; // a refined scale of an overlaid scan that moves less is not taken

/// The pattern that LastWPFResult was refined against.
QString RefinedPattern;

/// The R, weights, ESDs and calculated pattern of the last refinement are another pattern's once a new one is loaded:
/// the reports, prints and macro steps that read them must not give them as this pattern's.
void ForgetRefinementOfOtherPattern()
{
    if (LastWPFResult.Pattern.Calc.empty() || PatternIdentity() == RefinedPattern)
        return;
    QStringList log = std::move(LastWPFResult.Log);
    LastWPFResult = WPFResult{};
    LastWPFResult.Log = std::move(log);
}

const Registration registration{[] {
    static const Subscription newPattern(Changed::Scans, ForgetRefinementOfOtherPattern);
    // The reports name the refined atoms' curves: deleting an added curve must leave each atom on its own.
    static const CurveDeletionFollower refinedAtoms(LastWPFResult.Model.Atoms);
}};

} // namespace

QString PatternIdentity()
{
    return CurrentScan.Folder + CurrentScan.FileName + '|' + CurrentScan.FileDate.toString(Qt::ISODateWithMs);
}

QString ScanIdentity(const Pattern& scan)
{
    return QStringList{scan.Path(), scan.FileDate.toString(Qt::ISODateWithMs), QString::number(scan.Psi),
                       QString::number(scan.StartAngle), QString::number(scan.StepSize)}
        .join('|');
}

void AppendWPFLog(QStringList& log, const QString& message)
{
    const QStringList lines = message.split('\n');
    qsizetype n = 0;
    for (const QString& line : log)
        n += line.size() + 2;
    const qsizetype added = message.size() + lines.size() - 1; // its inner line breaks are of two characters
    if (n + added > RefinementLogLimit && n > 0) {
        // The cut falls after the first line whose end, at character `end` counted from 1, is at or past n / 2.
        const qsizetype middle = n / 2;
        qsizetype end = 0;
        qsizetype dropped = 0;
        while (dropped < log.size()) {
            end += log[dropped].size() + 1;
            ++dropped;
            if (end >= middle)
                break;
            ++end;
        }
        log.erase(log.begin(), log.begin() + dropped);
    }
    log << lines;
}

void AppendWPFLog(QStringList& log, const QStringList& messages)
{
    for (const QString& message : messages)
        AppendWPFLog(log, message);
}

void KeepUnsoundSigns(const QString& warnings)
{
    LastWPFResult.UnsoundSigns = WarningLines(warnings);
    for (const QString& line : LastWPFResult.UnsoundSigns + LastWPFResult.Doubts)
        AddNoteLine(CurrentWPFModel.Notes, OnOneLine(line));
}

const WPFResult& RefineCurrentModel(const WPFOptions& options, const std::function<void(const QString& line)>& cycle)
{
    RestoreMeasuredCounts();
    Progress progress(Str::WholePatternFitting);
    // The refinement log goes on through the session: a refinement adds its lines to those before it.
    QStringList log = std::move(LastWPFResult.Log);
    LastWPFResult = RefineWholePattern(CurrentWPFModel, CurrentWPFData(), options,
                                       [&progress, &cycle](const QString& line, double share) {
                                           if (cycle && !line.isEmpty())
                                               cycle(line);
                                           return progress.Update(share);
                                       });
    progress.End();
    RefinedPattern = PatternIdentity();
    AppendWPFLog(log, LastWPFResult.Log);
    LastWPFResult.Log = std::move(log);
    // Stopped or failed, the model is that of the last accepted iteration.
    CurrentWPFModel = LastWPFResult.Model;
    ShowWPFWarnings(LastWPFResult.Warnings, options.DisplayFlags);
    Notify(Changed::Fits); // the calculated pattern
    // An overlaid scan that took part is drawn at its refined scale.
    bool rescaled = false;
    for (int k = 0; k < CurrentWPFModel.OverlayPhases.Count() && k < OverlaidScans.Count(); ++k) {
        const WPFParamRec& scale = CurrentWPFModel.OverlayPhases[k].PatternScale;
        Pattern& scan = OverlaidScans[k];
        if (scale.Flag && std::abs(scale.Value - scan.ScanScale) > ScanScaleChange) {
            scan.ScanScale = scale.Value;
            rescaled = true;
        }
    }
    if (rescaled)
        Notify(Changed::Scans);
    ShowStatus(Status::Logged, LastWPFResult.Message);
    return LastWPFResult;
}

std::optional<Msg> WPFEndMessageStyle(WPFEnd end)
{
    switch (end) {
    case WPFEnd::Converged:
    case WPFEnd::Halted:
    case WPFEnd::Stopped:
        return std::nullopt;
    case WPFEnd::NoParameters:
    case WPFEnd::TooFewLines:
    case WPFEnd::BadProfile:
    case WPFEnd::BadLattice:
    case WPFEnd::Failed:
        return Msg::Exclamation;
    case WPFEnd::Diverged:
    case WPFEnd::SingularMatrix: // it leaves no ESDs
        return Msg::Information;
    }
    return std::nullopt;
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
