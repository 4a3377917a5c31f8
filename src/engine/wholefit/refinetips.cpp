/*
 * Checks the current pattern before a refinement and gives up to two tips, the one on the step
 * first because accepting it resamples the scans that the one on the background then looks at. Two
 * remembered pattern identities keep the tips from being repeated, and ForgetRefinementTips clears
 * both.
 */
#include "engine/wholefit/refinetips.h"

#include "engine/core/messages.h"
#include "engine/model/scans.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

constexpr double QuickStep = 0.02;    // degrees
constexpr int LongRange = 4001;       // steps
constexpr double HighCounts = 2000;   // mean background
constexpr int BackgroundSampling = 5; // every fifth point

/// The pattern that the tips were last given for: its file, start, step and points.
struct TippedPattern {
    QString File;
    float Start = 0;
    float Step = 0;
    int Points = 0;
    bool operator==(const TippedPattern&) const = default;
};
// Each tip has its own memory, as one may be due for a pattern when the other is not.
TippedPattern StepTipped, BackgroundTipped;

TippedPattern CurrentTipped()
{
    return {CurrentScan.FileName, CurrentScan.StartAngle, CurrentScan.StepSize, CurrentScan.NumPoints()};
}

} // namespace

std::optional<double> SuggestedStep(const WPFGlobalRec& global, const WPFData& data)
{
    if (!global.BackPoly || data.Step <= 0)
        return std::nullopt;
    const double step = data.Step;
    // A step of 0.006 gives floor(3.33 + 0.5) = 3 steps, so 0.018; one of 0.015 gives 1 step,
    // which is no coarser, and no tip follows.
    const double coarser = std::floor(QuickStep / step + 0.5) * step;
    if (step < QuickStep && coarser > step && global.To2T - global.From2T > LongRange * step)
        return coarser;
    return std::nullopt;
}

bool HighBackground(const WPFModel& model, const WPFData& data)
{
    if (!model.Global.BackPoly || data.Points() == 0)
        return false;
    double sum = 0;
    int count = 0;
    for (int i = 0; i < data.Points(); i += BackgroundSampling, ++count)
        sum += ModelBackground(model.Global, data, i);
    return count > 0 && sum / count > HighCounts;
}

bool OfferRefinementTips(bool ask, QStringList& log)
{
    const WPFData data = CurrentWPFData();
    const TippedPattern pattern = CurrentTipped();
    if (!(StepTipped == pattern))
        if (const std::optional<double> step = SuggestedStep(CurrentWPFModel.Global, data)) {
            // The pattern is marked only when there is a step to suggest, so a range widened later
            // can still bring the tip.
            StepTipped = pattern;
            const QString tip = ResTextSub(Str::StepSizeTip, FormatNum(*step, 4));
            if (!ask)
                log << tip;
            else if (AskYesNo(tip) == Answer::Yes)
                ResampleScans(static_cast<float>(*step));
        }
    if (!(BackgroundTipped == pattern) && CurrentWPFModel.Global.BackPoly) {
        // Marked before the test, so the background of a pattern is averaged once, even when it
        // proves low.
        BackgroundTipped = pattern;
        // The data are fetched anew, since a resampling just accepted has changed the points.
        if (HighBackground(CurrentWPFModel, CurrentWPFData())) {
            if (!ask)
                log << GetResText(Str::HighBackgroundTip);
            else if (!AskOkCancel(Str::HighBackgroundTip))
                return false;
        }
    }
    return true;
}

void ForgetRefinementTips()
{
    StepTipped = BackgroundTipped = {};
}

} // namespace kelo
