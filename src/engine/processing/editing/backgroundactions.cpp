#include "engine/processing/editing/backgroundactions.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/status.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/background/backgroundsampling.h"
#include "engine/processing/editing/strings.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/signal/kalpha2.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/random.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelo {
namespace {

constexpr int BackgroundHelpTopic = 104;

void ClearCurve()
{
    BackgroundCurve.assign(WorkCounts.size(), 0);
    BackSet.AreaRatio = 0;
    BackSet.NetArea = 0;
}

CountArray NetCounts()
{
    CountArray net = WorkCounts;
    for (int i = 0; i < net.Count(); ++i)
        net[i] -= BackgroundCurve[i];
    return net;
}

/// What is left is K-alpha-1.
Ka2Strip Strip(CountArray& net)
{
    const Ka2Strip strip =
        PurgeKa2(DoubletOf(CurrentAnode()), CurrentScan.StartAngle, CurrentScan.StepSize, net, BackgroundCurve);
    if (std::exchange(Prefs.WaveLine, AnodeLine::KAlpha1) != AnodeLine::KAlpha1)
        Notify(Changed::Wavelength);
    return strip;
}

/// Counts that held K-alpha-2 give their strip next to nothing beyond their noise to take; counts measured with a
/// monochromator, or stripped before, lose a hole beside every resolved line, which is said.
void SayIfKa2NotHeld(const Ka2Strip& strip)
{
    if (strip.HeldNoKa2())
        HeldNote(ResTextSub(Str::Ka2NotHeld, FormatNum(strip.OverdrawnPercent(), 1)));
}

/// Taking the background curve off leaves each count's deviation as it was, and the point weights stay; the removal
/// of K-alpha-2 moves intensity between points in a way that they cannot follow. Nor can the peaks: it takes a part
/// of each line's top and area, and their companions, away. They go with the counts as they were measured, and come
/// back with an undo.
void ShowPurged(CountArray counts, Purge state, bool backgroundKept, bool ka2Stripped)
{
    ReplaceCounts(std::move(counts), ka2Stripped ? List<float>() : CurrentScan.Weights);
    NotePurged(backgroundKept);
    if (ka2Stripped)
        SetPeaksAside();
    BackSet.PurgeState = state;
    ClearBackground();
}

enum class CurveUse { Fitted, Removed };

/// The pattern and curve of which a fit in a macro's run said that it stands above the counts: the run's notes hold
/// that already when the removal of the same curve follows.
struct CurveSaid {
    QString Path;
    CountArray Curve;
};

CurveSaid& LastCurveSaid()
{
    static CurveSaid said;
    return said;
}

/// A curve above the counts takes away counts that are not there: the removal leaves zeros, and the peaks that stand
/// on it a base below them.
void SayIfCurveAboveCounts(CurveUse use)
{
    const auto above = CurveAboveCounts(CurrentScan, BackgroundCurve);
    CurveSaid& said = LastCurveSaid();
    const bool noted =
        use == CurveUse::Removed && MacroRunning && said.Path == CurrentScan.Path() && said.Curve == BackgroundCurve;
    said =
        use == CurveUse::Fitted && above && MacroRunning ? CurveSaid{CurrentScan.Path(), BackgroundCurve} : CurveSaid();
    if (!above)
        return;
    const QString text = ResTextSub(Str::CurveAboveCounts, FormatNum(above->first, 2), FormatNum(above->second, 2));
    if (noted)
        ShowStatus(Status::Held, text);
    else
        HeldNote(text);
}

} // namespace

bool HasKa2ToStrip()
{
    // The anode's record, as a work file gives it, may have no second line to take out: a strip would change nothing.
    return Ka2Present && BackSet.PurgeState == Purge::None && DoubletOf(CurrentAnode()).Splits();
}

bool RangeAllowsStripping()
{
    return CurrentScan.StartAngle >= 0 && CurrentScan.EndAngle < 180;
}

void RefitBackground()
{
    if (HasBackground()) {
        FitBackgroundPoints();
        CalcBackgroundCurve();
        NetAreaRatio();
    } else {
        ClearCurve();
    }
    Notify(Changed::Background);
}

void ScaleBackground(const std::function<double(float)>& factorAt)
{
    if (!HasBackground())
        return;
    for (BackgroundPoint& point : BackgroundPoints)
        point.Counts = ClampToInt(point.Counts * factorAt(point.TwoTheta), 0);
    RefitBackground();
}

bool SampleBackground(Sampling sampling)
{
    const bool reported = sampling == Sampling::Reported;
    BackSet.BackPick = 0;
    BackgroundPoints = FindBackgroundPoints(BackSet, CurrentScan, CurrentScan.StartAngle, CurrentScan.EndAngle);
    if (!HasBackground()) {
        ClearBackground();
        if (reported)
            ShowMsg(GetResText(Str::TooFewBackgroundPoints) + u'\n' + GetResText(Str::RaiseNoiseLevel), Msg::Critical,
                    BackgroundHelpTopic);
        return false;
    }
    if (FitCount() == 0)
        FitSetup.BackTerms = 0;
    RefitBackground();
    if (reported) {
        LogBackgroundFit();
        SayIfCurveAboveCounts(CurveUse::Fitted);
    }
    return true;
}

void LogBackgroundFit()
{
    const auto item = [](ResText caption, const QString& value) { return GetResText(caption) + u' ' + value; };
    const QString area = FormatArea(true, ScaledArea(BackSet.NetArea)) + u'/' + Format(BackSet.AreaRatio, "#0.0%");
    WriteLog(Str::FitBackground, ": " + item(Str::AutomaticThreshold, NumText(BackSet.ThresholdSigma)) + ", " +
                                     item(Str::CurveOffset, NumText(BackSet.DownShift)));
    WriteLog(Str::FitBackground, ": " + item(Str::FunctionAndSampling, InBrackets(NumText(BackSet.SamplingWidth))) +
                                     ", " + item(Str::AreaAboveCurve, area));
}

void ForgetCurveNoted()
{
    LastCurveSaid() = {};
}

void RemoveBackground()
{
    SayIfCurveAboveCounts(CurveUse::Removed);
    CountArray net = NetCounts();
    for (int& count : net)
        count = std::max(count, 0);
    const bool wanted = BackSet.StripKa2 && HasKa2ToStrip();
    const bool strip = wanted && RangeAllowsStripping();
    const Ka2Strip stripped = strip ? Strip(net) : Ka2Strip();
    WriteLog(Str::RemoveBackground, strip ? " + " + StripAmpersand(Str::StripKa2) : QString());
    const CountArray before = WorkCounts;
    // A second removal takes a curve from counts that are already net of the first: both were counted with them.
    CountArray removed = BackgroundCurve;
    if (const std::span<const int> earlier = RemovedBackground(); !earlier.empty())
        for (int i = 0; i < removed.Count(); ++i)
            removed[i] = ClampToInt(double(removed[i]) + earlier[i]);
    ShowPurged(std::move(net), BackSet.PurgeState == Purge::Done ? Purge::Undone : Purge::Done, false, strip);
    KeepRemovedBackground(std::move(removed));
    if (!strip)
        ShiftPeakLevels(before);
    if (strip) {
        NoteKa2Stripped();
        SayIfKa2NotHeld(stripped);
    } else if (wanted) {
        ShowStatus(Status::Logged, Str::RangeInvalidForKa2); // the background is gone, K-alpha-2 stays
    }
}

bool StripKa2Only()
{
    if (!HasKa2ToStrip())
        return false;
    if (!RangeAllowsStripping()) {
        ShowStatus(Status::Logged, Str::RangeInvalidForKa2);
        return false;
    }
    CountArray counts = NetCounts();
    const Ka2Strip stripped = Strip(counts);
    for (int i = 0; i < counts.Count(); ++i)
        counts[i] += BackgroundCurve[i];
    WriteLog(Str::StripKa2Only, {});
    ShowPurged(std::move(counts), Purge::Done, true, true);
    KeepRemovedBackground({}); // the counts keep their background
    NoteKa2Stripped();
    SayIfKa2NotHeld(stripped);
    return true;
}

void StripPeaks()
{
    if (!HasBackground())
        return;
    SaveUndoCopy(true);
    SetPeaksAside(); // they stood on the counts that are taken away
    DropWeights(CurrentScan);
    for (int i = 0; i < WorkCounts.Count(); ++i) {
        const int count = std::max(WorkCounts[i], 1);
        const double deviation = std::nearbyint(std::sqrt(count));
        if (count > BackgroundCurve[i] + 2 * deviation)
            WorkCounts[i] = ClampToInt(BackgroundCurve[i] + (Rnd() - 0.5) * deviation, 0);
    }
    ClearBackground();
    UpdateScanRange(Recount::Yes);
}

} // namespace kelo
