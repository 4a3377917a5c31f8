#include "engine/fitting/fitresidual.h"

#include "engine/core/status.h"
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

/// Beside the profiles of fit windows, those left in none bring the doubt that they came with.
void AddBroughtDoubts(QStringList& doubts)
{
    for (const QString& doubt : BroughtDoubts())
        if (!doubts.contains(doubt))
            doubts << doubt;
}

QString RangeText(float from, float to)
{
    return FormatNum(from, 3) + "-" + FormatNum(to, 3);
}

QString MissedCountsDoubt(const FitSetupRec& setup)
{
    if (setup.RValue <= 0)
        return {};
    const MissedSignal missed = MissedCounts(setup, FitProfile.Items(), CurrentFitData());
    if (!missed.FarBeyondCounting())
        return {};
    return ResTextSub(Str::DoubtMissedCounts, RangeText(setup.RangeFrom, setup.RangeTo), Format(missed.Share(), "0%"),
                      FormatNum(std::sqrt(missed.NoiseRatio()), 1));
}

/// What the end of the window's last fit says against its figures: the most iterations stopped it on its way, with a
/// height, place or width more than three of its ESDs short of where fitting on takes it.
QStringList FitEndDoubts(const FitGroup& group)
{
    if (!group.HaltedShort.Doubted())
        return {};
    return {ResTextSub(Str::DoubtShortOfMinimum, RangeText(group.RangeFrom, group.RangeTo),
                       FormatNum(group.HaltedShort.TwoTheta, 3), FormatNum(group.HaltedShort.Esds, 1))};
}

/// A profile that the fit left at an end of its window, within half a step, was held there by the window: its top may
/// lie beyond, where the window shows none of its flank, and its place, height and width are those of the flank inside.
/// The windows that the program places hold none such.
QStringList WindowEndDoubts(const FitGroup& group)
{
    QStringList doubts;
    const double reach = 0.5 * CurrentScan.StepSize;
    for (const FitProfileRec& profile : FitProfile) {
        if (profile.GroupNo <= 0 || &FitSetup.FitGroups.at(profile.GroupNo) != &group || !Contributes(profile))
            continue;
        if (std::min(profile.TwoTheta - group.RangeFrom, group.RangeTo - profile.TwoTheta) < reach)
            doubts << ResTextSub(Str::DoubtAtWindowEnd, FormatNum(profile.TwoTheta, 3),
                                 RangeText(group.RangeFrom, group.RangeTo));
    }
    return doubts;
}

/// The fit group of the current fit range: the group of its profiles whose range it is.
const FitGroup* GroupOfFitRange()
{
    for (const FitProfileRec& profile : FitProfile)
        if (const FitGroup& group = FitSetup.FitGroups.at(profile.GroupNo);
            profile.GroupNo > 0 && InFitRange(FitSetup, profile) && group.RangeFrom == FitSetup.RangeFrom &&
            group.RangeTo == FitSetup.RangeTo)
            return &group;
    return nullptr;
}

/// The doubt on the counts that the profiles of the current fit range miss, or an empty text.
QString MissedInFitRange()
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
    QStringList doubts;
    if (const QString missed = MissedInFitRange(); !missed.isEmpty())
        doubts << missed;
    if (const FitGroup* group = GroupOfFitRange())
        doubts << FitEndDoubts(*group) << WindowEndDoubts(*group);
    return doubts.join(DoubtSeparator);
}

namespace {

/// What the program judges of each of those fit windows as their profiles stand.
QStringList WindowDoubts(const std::set<int>& groups)
{
    QStringList doubts;
    NumberedList<FitProfileRec> profiles = FitProfile; // a copy, as the evaluation sets their areas
    for (const int group : groups) {
        FitSetupRec setup = FitWindowSetup(FitSetup.FitGroups.at(group));
        CalcFit(setup, profiles.Items(), CurrentFitData());
        if (const QString doubt = MissedCountsDoubt(setup); !doubt.isEmpty())
            doubts << doubt;
        doubts << FitEndDoubts(FitSetup.FitGroups.at(group)) << WindowEndDoubts(FitSetup.FitGroups.at(group));
    }
    return doubts;
}

/// What the program judges of the fit as the profiles stand: of the last fit, or of each fit window fitted.
QStringList JudgedDoubts()
{
    const std::set<int> groups = GroupsOfFits();
    if (groups.size() > 1 && WorkCounts.Count() > 0)
        return WindowDoubts(groups);
    QStringList doubts;
    if (const QString missed = MissedInFitRange(); !missed.isEmpty())
        doubts << missed;
    for (const int group : groups)
        doubts << FitEndDoubts(FitSetup.FitGroups.at(group)) << WindowEndDoubts(FitSetup.FitGroups.at(group));
    return doubts;
}

} // namespace

QStringList BroughtDoubts()
{
    if (ScanCount() == 0 ||
        std::ranges::none_of(FitProfile, [](const FitProfileRec& profile) { return profile.GroupNo == 0; }))
        return {};
    const ScanFitSlots& slots = CurrentScan.ScanFits;
    QStringList brought = slots.Brought.split(DoubtSeparator, Qt::SkipEmptyParts);
    if (slots.DoubtJudged)
        return brought;
    // Of a doubt read with the profiles, what the program judges again of any fit window is none of it, whichever
    // range is the fit range.
    QStringList judged = FitRangeDoubt().split(DoubtSeparator, Qt::SkipEmptyParts);
    if (WorkCounts.Count() > 0)
        judged << WindowDoubts(GroupsOfFits());
    for (const QString& doubt : slots.Doubt.split(DoubtSeparator, Qt::SkipEmptyParts))
        if (!brought.contains(doubt) && !judged.contains(doubt))
            brought << doubt;
    return brought;
}

QStringList ProfileFitDoubts()
{
    QStringList doubts = JudgedDoubts();
    // Counts changed since the fit leave it the fit of the counts before, until the profiles are fitted again.
    if (ScanCount() > 0 && CurrentScan.ScanFits.CountsChanged && HasFits())
        doubts.prepend(GetResText(Str::CountsChangedAfterFit));
    // Profiles in no fit window say what their fit said against them by the doubt that they brought with them.
    if (GroupsOfFits().empty() && HasFits() && ScanCount() > 0)
        for (const QString& doubt : CurrentScan.ScanFits.Doubt.split(DoubtSeparator, Qt::SkipEmptyParts))
            if (!doubts.contains(doubt))
                doubts << doubt;
    AddBroughtDoubts(doubts);
    return doubts;
}

void ShowReadFitDoubts()
{
    if (const QStringList doubts = ProfileFitDoubts(); !doubts.isEmpty())
        ShowStatus(Status::Held, doubts.join(DoubtSeparator));
}

} // namespace kelo
