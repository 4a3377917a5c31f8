/*
 * Judges whether the work on screen would be a loss, and words the window title and the status
 * panels. All of it reads the shared state of the program, such as the scans, the peaks and the
 * undo stage, and changes none of it here. The agreement figures pass from CalcRFactor, which cuts
 * the shown range out of the count arrays, through WeightedAgreement to the peak panel.
 */
#include "engine/services/work/workstate.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/work/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

bool OtherScansCount(WorkCheck check)
{
    // Relies on the order of the enumerators: the checks up to Everything count each overlaid
    // scan, the later ones only scans of another file.
    const bool sameFileCounts = check <= WorkCheck::Everything;
    return std::ranges::any_of(
        OverlaidScans, [=](const Pattern& scan) { return sameFileCounts || scan.FileName != CurrentScan.FileName; });
}

QString AgreementText()
{
    constexpr int fewPoints = 100;
    const auto points = ShownPointRange(CurrentScan, PlotState.ViewFrom, PlotState.ViewTo);
    // Exactly 100 points are still too few; the text is then empty, as it is when no agreement can
    // be worked out.
    const auto agreement = points && points->Count() > fewPoints ? CalcRFactor(*points) : std::nullopt;
    return agreement ? "R=" + PercentText(agreement->R, agreement->Expected) : QString();
}

} // namespace

bool WorkModified(WorkCheck check)
{
    const bool newPattern = check == WorkCheck::NewPattern;
    const bool ignoring = check == WorkCheck::IgnoringBackground;
    const bool background = !BackgroundPoints.Empty() && !ignoring;
    // Hidden peaks are left out only for a new pattern; every other check counts them.
    const bool peaks = !PeakList.Empty() && (!newPattern || PlotState.ShowLayers.Peaks);
    const bool overlays = OverlayCount() > 0 && !ignoring && !(newPattern && Prefs.KeepOverlays);
    return !Refl.Empty() || OtherScansCount(check) || UndoState == UndoStage::Pending || background ||
           !PaintList.Empty() || FitCount() > 0 || peaks || overlays;
}

bool ConfirmErase()
{
    return !WorkModified(WorkCheck::NewPattern) || AskOkCancel(Str::WorkToBeErased);
}

QString PlotCaption()
{
    // The star marks the owner of the installation, which everybody is of their own profile.
    const QString user = SameText(CurrentUser, UserBase) ? UserBase + u'*' : CurrentUser + "*/" + UserBase;
    const QString caption = ProgramTitle + u' ' + InBracketsSp(user + u'/' + Prefs.SiteName) + DateStampWithoutTime();
    return ScanCount() > 0 ? caption + u' ' + PatternCaption() : caption;
}

std::optional<Agreement> CalcRFactor(PointInterval points)
{
    // The two arrays are compared index by index, so they must be equally long.
    if (UndoState != UndoStage::Pending || UndoCounts.size() != WorkCounts.size())
        return {};
    // A range that does not fit an array gives an empty span: without counts there is no
    // agreement, without a background each base is 1.
    const auto part = [&points](const CountArray& counts) {
        if (points.First < 0 || std::size_t(points.Last) >= counts.size())
            return std::span<const int>();
        return std::span<const int>(counts).subspan(std::size_t(points.First), std::size_t(points.Count()));
    };
    return WeightedAgreement(part(WorkCounts), part(UndoCounts), part(BackgroundCurve), CurrentScan.MaxCount);
}

std::optional<Agreement> WeightedAgreement(std::span<const int> observed, std::span<const int> calculated,
                                           std::span<const int> background, int largest)
{
    // With a largest count of 10000 the floor is 20, so a point of 12 counts is divided by 20, not
    // by 12.
    const double leastWeight = std::sqrt(std::max(largest, 0)) / 5;
    double misfit = 0;
    double signal = 0;
    int used = 0;
    for (std::size_t i = 0; i < observed.size() && i < calculated.size(); ++i) {
        const double y = std::max(observed[i], 1);
        const double base = i >= background.size() || background[i] == 0 ? 1 : background[i];
        // Over a base of 100, a point of 130 is passed over (the limit is 134.2), while one of 150
        // is used (136.7).
        if (y <= base + 3 * std::sqrt(y))
            continue;
        const double variance = std::max(y, leastWeight);
        misfit += std::pow(y - calculated[i], 2) / variance;
        signal += std::pow(y - base, 2) / variance;
        ++used;
    }
    // Each used point lies above its base and adds to the signal, so 0 means that none was used.
    if (signal == 0)
        return {};
    // One point of 150 over a base of 100, calculated as 140, gives R = 10 / 50 = 0.2.
    return Agreement{static_cast<float>(std::sqrt(misfit / signal)), static_cast<float>(std::sqrt(used / signal))};
}

QString PatternStateText()
{
    if (ScanCount() == 0)
        return Str::NoPatternState;
    if (!PlotState.ShowLayers.Pattern)
        return Str::PatternOffState;
    // While a derived pattern is still pending, the panel says raw.
    return UndoState == UndoStage::Applied ? Str::DerivedPattern : Str::RawPattern;
}

StatusPanel PeakStatePanel()
{
    // The agreement gives way to the peak count once there are both peaks and fits.
    if (UndoState == UndoStage::Pending && (PeakList.Empty() || FitCount() == 0))
        return {AgreementText(), Str::AgreementTip};
    if (!PlotState.ShowLayers.Peaks)
        return {Str::PeakOffState, Str::HidePeaksTip};
    if (PeakList.Empty() && FitCount() > 0)
        return {ResTextNum(Str::ProfileCountState, FitCount()), Str::HidePeaksTip};
    return {ResTextNum(Str::PeakCountState, PeakList.Count()), Str::HidePeaksTip};
}

} // namespace kelo
