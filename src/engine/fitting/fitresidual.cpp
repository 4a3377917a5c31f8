#include "engine/fitting/fitresidual.h"

#include "engine/fitting/profiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/scans.h"
#include "numlib/fit/calcfit.h"
#include "numlib/fit/fitdata.h"
#include "numlib/maths/doubt.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kelo {
namespace {

/// The fit groups that the profiles were fitted in.
std::set<int> GroupsOfFits()
{
    std::set<int> groups;
    for (const FitProfileRec& profile : FitProfile) {
        if (const FitGroup& group = FitSetup.FitGroups.at(profile.GroupNo);
            profile.GroupNo > 0 && group.RangeTo > group.RangeFrom)
            groups.insert(profile.GroupNo);
    }
    return groups;
}

QString MissedCountsDoubt(const FitSetupRec& setup)
{
    if (setup.RValue <= 0)
        return {};
    const MissedSignal missed = MissedCounts(setup, FitProfile.Items(), CurrentFitData());
    if (!missed.FarBeyondCounting())
        return {};
    return ResTextSub(Str::DoubtMissedCounts, FormatNum(setup.RangeFrom, 3) + "-" + FormatNum(setup.RangeTo, 3),
                      Format(missed.Share(), "0%"), FormatNum(std::sqrt(missed.NoiseRatio()), 1));
}

} // namespace

FitSetupRec FitWindowSetup(const FitGroup& group)
{
    const auto pointAt = [](float angle) { return std::clamp(CurrentScan.PointAt(angle), 0, WorkCounts.Count() - 1); };
    FitSetupRec setup = FitSetup;
    setup.BackTerms = group.BackTerms;
    setup.BackCoef = group.BackCoef;
    setup.RangeFrom = group.RangeFrom;
    setup.RangeTo = group.RangeTo;
    setup.FirstPoint = pointAt(group.RangeFrom) + 1;
    setup.LastPoint = std::max(pointAt(group.RangeTo) + 1, setup.FirstPoint);
    setup.MaxCount = *std::max_element(WorkCounts.begin() + setup.FirstPoint - 1, WorkCounts.begin() + setup.LastPoint);
    return setup;
}

QString FitRangeDoubt()
{
    // A range whose profiles have all gone, as with a merge that changed their counts, names none that misses counts;
    // nor do profiles without a pattern.
    if (WorkCounts.Count() == 0 ||
        std::ranges::none_of(FitProfile, [](const FitProfileRec& profile) { return InFitRange(FitSetup, profile); }))
        return {};
    // The range is taken by its angles: since the fit, the pattern may have got another step or start.
    return MissedCountsDoubt(
        FitWindowSetup({FitSetup.BackTerms, FitSetup.RangeFrom, FitSetup.RangeTo, FitSetup.BackCoef}));
}

QStringList ProfileFitDoubts()
{
    const std::set<int> groups = GroupsOfFits();
    if (groups.size() < 2 || WorkCounts.Count() == 0) {
        const QString doubt = FitRangeDoubt();
        return doubt.isEmpty() ? QStringList() : QStringList(doubt);
    }
    QStringList doubts;
    NumberedList<FitProfileRec> profiles = FitProfile; // a copy, as the evaluation sets their areas
    for (const int group : groups) {
        FitSetupRec setup = FitWindowSetup(FitSetup.FitGroups.at(group));
        CalcFit(setup, profiles.Items(), CurrentFitData());
        if (const QString doubt = MissedCountsDoubt(setup); !doubt.isEmpty())
            doubts << doubt;
    }
    return doubts;
}

} // namespace kelo
