#include "engine/fitting/fitdriver.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/status.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "numlib/fit/calcfit.h"
#include "numlib/fit/fitbackground.h"
#include "numlib/fit/fitmodel.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

constexpr int MostVariables = 200;
constexpr int MostPasses = 3;
constexpr int SettlingIterations = 1000; // of a pass that must settle
constexpr double TwinDistance = 0.05;    // of the narrower width: profiles nearer than this have met on one peak

QString BusyText()
{
    return GetResText(Str::FittingProfiles) + Str::EscToStop;
}

QString RValueText()
{
    return " <R=" + Format(FitSetup.RValue, "#0.00%") + ">";
}

void Evaluate()
{
    FitSetup.FitKa2 = Ka2Present;
    CalcFit(FitSetup, FitProfile.Items(), CurrentFitData());
}

FitVariables VariablesOfFitRange()
{
    return CountFitVariables(FitSetup.RangeFrom, FitSetup.RangeTo);
}

/// The R that counting statistics alone would leave, with the variances of the points as the fit weighs them, so that
/// (R / this)^2 is the reduced chi-square. A window of weak lines on a low background, in a pattern whose strongest
/// line lies elsewhere, would otherwise have its errors inflated by the counts of that line.
double ExpectedR(int variables)
{
    const FitWindow window(FitSetup, CurrentFitData());
    return std::sqrt(std::max(int(window.Size()) - variables, 1) / window.TotalVariance());
}

/// A fit that is worse than the statistics allow has larger errors than they give, and a better one smaller.
void ScaleVariances(double expectedR)
{
    const double factor = std::pow(FitSetup.RValue / expectedR, 2);
    for (FitProfileRec& profile : FitProfile) {
        if (InFitRange(FitSetup, profile))
            for (float& variance : profile.Esd)
                variance = float(variance * factor);
    }
}

/// Whether anything follows a fit from step to step: the windows, which show its profiles, areas and R, and the
/// weights that a calculation gave, which go where the profiles no longer measure an area of their phase. A batch run
/// shows nothing, and its fit ends by evaluating its profiles.
bool FollowedFromStepToStep()
{
    return !IsBatchMode() || std::ranges::any_of(RefOverlay, [](const OverlayRec& phase) { return phase.WtComputed; });
}

void ShowIteration(int group)
{
    SaveFitGroup(group);
    if (FollowedFromStepToStep()) {
        Evaluate();
        Notify(Changed::Fits);
        ShowBusy(Status::Transient, BusyText() + RValueText());
    }
    LetEventsRun();
}

/// The width above which a fitted profile counts as amorphous; one below 1 degree is taken for the default.
float AmorphousWidth()
{
    return FitSetup.AmorphousWidth < 1 ? FitSetupRec{}.AmorphousWidth : FitSetup.AmorphousWidth;
}

/// Whether a background lies below 0 counts by more than the counting noise of the counts over it: on a pattern whose
/// background was taken off, one of 0 comes out a little below or above it.
bool BelowZeroBackground(double background, double counts)
{
    return background < -std::sqrt(std::max(counts, 1.0));
}

/// Whether the fit left a height undetermined: its deviation larger than the height itself.
bool HeightUndetermined(const FitProfileRec& profile)
{
    const double height = std::max(profile.NetHeight(), 1);
    return profile.Esd[EsdHeight] > height * height;
}

/// Two profiles that each moved towards the other and met on one peak, which the fit cannot tell apart: their heights
/// share the peak's in any proportion, so that neither is known. The weaker goes, and the stronger takes its height.
/// `anchors` keeps step with the profiles. Returns whether any pair was merged.
bool MergeTwins(std::vector<float>& anchors)
{
    std::vector<int> places;
    for (int place = 0; place < FitCount(); ++place)
        if (const FitProfileRec& profile = FitProfile[place + 1];
            InFitRange(FitSetup, profile) && !profile.Amorphous && profile.Fwhm > 0)
            places.push_back(place);
    std::ranges::sort(places, {}, [](int place) { return FitProfile[place + 1].TwoTheta; });

    std::vector<int> gone;
    for (std::size_t i = 1; i < places.size(); ++i) {
        FitProfileRec& below = FitProfile[places[i - 1] + 1];
        FitProfileRec& above = FitProfile[places[i] + 1];
        if (std::ranges::find(gone, places[i - 1]) != gone.end() ||
            above.TwoTheta - below.TwoTheta >= TwinDistance * std::min(below.Fwhm, above.Fwhm) ||
            !HeightUndetermined(below) || !HeightUndetermined(above))
            continue;
        const bool keepBelow = below.NetHeight() >= above.NetHeight();
        FitProfileRec& kept = keepBelow ? below : above;
        const FitProfileRec& weaker = keepBelow ? above : below;
        kept.TopCounts += std::max(weaker.NetHeight(), 0);
        gone.push_back(keepBelow ? places[i] : places[i - 1]);
    }
    std::ranges::sort(gone, std::greater());
    for (const int place : gone) {
        FitProfile.Remove(place + 1);
        anchors.erase(anchors.begin() + place);
    }
    return !gone.empty();
}

/// Adds to the profiles that came to nothing those of the range whose top the fit moved out of the range, and those
/// that it widened over half the range, and far beyond the width of a line there, to a width that the counts do not
/// determine (a deviation of half the width or more): they only lift the background there. None of the profiles that
/// came to nothing keeps a height, area or errors of the fit: a spike that the fit narrowed to the step of the scan
/// has those of the noise of a point or two. Judged once the passes are over, since a later pass may settle a width
/// that an earlier one left open. So is a profile as wide as an amorphous part whose top stands where the refined
/// background falls below 0 counts, beyond their noise: no sample has such a background, and the hump only makes up
/// for it. Returns whether it cleared a profile that had spread far beyond the width of a line, over which the fit may
/// have bent the background; a line that shrank to nothing leaves it as it was.
bool ClearSpreadProfiles(std::vector<int>& vanished)
{
    // A faint line in a narrow window may come out a few times as wide as it starts with a width that its counts
    // leave open; the humps of a background below the counts come out ten times as wide and more.
    constexpr float MostLineWidths = 8;
    bool spread = false;
    const auto clear = [&spread](FitProfileRec& profile) {
        spread = spread || profile.Fwhm > MostLineWidths * StartWidth(profile.TwoTheta);
        profile.TopCounts = profile.BackCounts + 1;
        profile.Esd = {};
    };
    for (const int place : vanished)
        clear(FitProfile[place + 1]);
    const float half = (FitSetup.RangeTo - FitSetup.RangeFrom) / 2;
    for (int place = 0; place < FitCount(); ++place) {
        FitProfileRec& profile = FitProfile[place + 1];
        if (!InFitRange(FitSetup, profile))
            continue;
        // A profile skewed so far that its top lies outside the range has no peak of the range under it.
        const float top = SkewedPeakValue(SkewedValue::Position, profile);
        const bool topOutside = top < FitSetup.RangeFrom || top > FitSetup.RangeTo;
        const bool onNoBackground =
            FitSetup.BackTerms > 0 && SkewedPeakValue(SkewedValue::Width, profile) > AmorphousWidth() &&
            BelowZeroBackground(BackPolynomial(FitSetup.BackCoef, FitSetup.BackTerms, top), profile.TopCounts);
        const float variance = profile.Esd[EsdFwhm];
        if (!topOutside && !onNoBackground &&
            (!profile.Refine[RefineFwhm] || profile.Fwhm <= half ||
             profile.Fwhm <= MostLineWidths * StartWidth(profile.TwoTheta) || variance <= 0 ||
             4 * variance < profile.Fwhm * profile.Fwhm))
            continue;
        clear(profile);
        if (std::ranges::find(vanished, place) == vanished.end())
            vanished.push_back(place);
    }
    std::ranges::sort(vanished);
    return spread;
}

/// Fits the range again with the profiles that came to nothing held where they are, without height. Their refine flags
/// are theirs again afterwards.
FitOutcome RefitWithout(const std::vector<int>& vanished, const FitOptions& options)
{
    std::vector<std::array<bool, 6>> flags;
    for (const int place : vanished) {
        flags.push_back(FitProfile[place + 1].Refine);
        FitProfile[place + 1].Refine = {};
    }
    const FitOutcome outcome = MRQFit(FitSetup, FitProfile.Items(), CurrentFitData(), options);
    for (std::size_t i = 0; i < vanished.size(); ++i)
        FitProfile[vanished[i] + 1].Refine = flags[i];
    return outcome;
}

/// A profile that spread over the range stood in for the background, which the fit may have bent far below the counts,
/// below 0 even, where the records keep no background under the profiles; once it is cleared the range is fitted
/// again without it, so that the background takes its counts back. Where another profile spreads in its place, that
/// one is held too, a few times at most. The fit as it was cleared stays where the refits come out no better. A
/// line that came to nothing at the width of a line gives no cause to fit the range again: the fit would only go on
/// sharing the counts of its neighbours out anew.
void RefitWithoutVanished(FitOutcome& total, const FitOptions& options, double expectedR)
{
    constexpr int MostRefits = 3;
    Evaluate();
    const FitSetupRec clearedSetup = FitSetup;
    const NumberedList<FitProfileRec> cleared = FitProfile;
    const FitOutcome clearedOutcome = total;
    for (int refit = 0; refit < MostRefits; ++refit) {
        const std::size_t before = total.Vanished.size();
        const FitOutcome outcome = RefitWithout(total.Vanished, options);
        for (const int place : outcome.Vanished)
            if (std::ranges::find(total.Vanished, place) == total.Vanished.end())
                total.Vanished.push_back(place);
        total = {outcome.Status, total.Iterations + outcome.Iterations, total.Vanished, outcome.Settled};
        ScaleVariances(expectedR);
        ClearSpreadProfiles(total.Vanished);
        if (outcome.Status != FitStatus::Done || total.Vanished.size() == before)
            break;
    }
    Evaluate();
    if (!(FitSetup.RValue < clearedSetup.RValue)) {
        FitSetup = clearedSetup;
        FitProfile = cleared;
        total = clearedOutcome;
    }
}

/// The refined values of a profile that carry standard deviations in lists and reports, by EsdIndex.
std::array<double, 3> ShownValues(const FitProfileRec& profile)
{
    return {double(profile.NetHeight()), profile.TwoTheta, profile.Fwhm};
}

/// Where the most iterations ended a fit on its way still: the profile whose height, place or width fitting on until
/// the fit settles moves farthest, in that value's standard deviations, as the records hold them now. The profiles
/// that came to nothing stay held, as after the passes. None where the fit settled, was stopped or failed, or made
/// the one iteration asked. ESC while it fits on stops the fit there, as in a pass.
FitGroup::Halt FarthestFromMinimum(FitOutcome& outcome, FitOptions options)
{
    if (outcome.Status != FitStatus::Done || outcome.Settled || outcome.Iterations == 0 || options.OneIteration)
        return {};
    FitSetupRec setup = FitSetup;
    NumberedList<FitProfileRec> profiles = FitProfile;
    for (const int place : outcome.Vanished)
        profiles[place + 1].Refine = {};
    options.Improved = {};
    options.MostIterations = SettlingIterations;
    options.EndWhenSettled = true;
    if (MRQFit(setup, profiles.Items(), CurrentFitData(), options).Status == FitStatus::Stopped) {
        outcome.Status = FitStatus::Stopped;
        return {};
    }
    FitGroup::Halt farthest;
    for (int place = 1; place <= FitCount(); ++place) {
        const FitProfileRec& profile = FitProfile[place];
        if (!InFitRange(FitSetup, profile))
            continue;
        const std::array<double, 3> before = ShownValues(profile);
        const std::array<double, 3> after = ShownValues(profiles[place]);
        for (std::size_t value = 0; value < before.size(); ++value) {
            if (const double variance = profile.Esd[value]; variance > 0) {
                const double moved = std::abs(after[value] - before[value]) / std::sqrt(variance);
                if (moved > farthest.Esds)
                    farthest = {profile.TwoTheta, moved};
            }
        }
    }
    return farthest;
}

/// The end of the passes of a fit, and how far it is then from its minimum.
struct PassesEnd {
    FitOutcome Outcome;
    FitGroup::Halt Halt;
};

PassesEnd RunPasses(int group, int variables, FitEnd end, FitReach reach)
{
    const double expectedR = ExpectedR(variables);
    // Every pass keeps each profile near where this fit found it.
    std::vector<float> anchors;
    for (const FitProfileRec& profile : FitProfile)
        anchors.push_back(profile.TwoTheta);
    FitOptions options{.Improved = [group] { ShowIteration(group); }, .StopRequested = EscPressed, .Anchors = anchors};
    if (reach == FitReach::Range)
        options.PositionReach = std::numeric_limits<double>::infinity();
    if (end == FitEnd::Settled) {
        options.MostIterations = SettlingIterations;
        options.EndWhenSettled = true;
    }
    FitOutcome total;
    // Twins that a pass leaves are merged once, and the window is fitted again without them.
    bool merged = false;
    for (int pass = 0; pass < MostPasses + int(merged); ++pass) {
        options.OneIteration = ShiftDown();
        const FitOutcome outcome = MRQFit(FitSetup, FitProfile.Items(), CurrentFitData(), options);
        total = {outcome.Status, total.Iterations + outcome.Iterations, outcome.Vanished, outcome.Settled};
        if (outcome.Status != FitStatus::Done || outcome.Iterations == 0 || options.OneIteration)
            break;
        if (!merged && MergeTwins(anchors)) {
            merged = true;
            options.Anchors = anchors;
            continue;
        }
        if (end == FitEnd::Settled ? outcome.Settled : FitSetup.RValue <= expectedR)
            break;
    }
    if (total.Status == FitStatus::SolverFailed && total.Iterations == 0) {
        // Nothing was refined: the residual of the range fitted before is not this range's.
        FitSetup.RValue = 0;
        return {total};
    }
    if (!options.OneIteration)
        ScaleVariances(expectedR);
    const bool spread = ClearSpreadProfiles(total.Vanished);
    // Over the pattern's background curve, which is not refined, other profiles would only take their place.
    if (spread && FitSetup.BackTerms > 0 && total.Status == FitStatus::Done && !options.OneIteration)
        RefitWithoutVanished(total, options, expectedR);
    Evaluate();
    const FitGroup::Halt halt = FarthestFromMinimum(total, options);
    return {total, halt};
}

void MarkAmorphousProfiles()
{
    FitSetup.AmorphousWidth = AmorphousWidth();
    for (FitProfileRec& profile : FitProfile) {
        profile.Amorphous = AmorphousAt(profile, FitSetup.AmorphousWidth);
        if (profile.TopCounts < profile.BackCounts)
            profile.TopCounts = profile.BackCounts + 1;
    }
}

void ReportOutcome(const FitOutcome& outcome, const FitVariables& refined)
{
    QString message = ResTextNum(Str::FittingHalted, outcome.Iterations);
    if (outcome.Iterations != 0)
        message += RValueText();
    if (!outcome.Vanished.empty()) {
        // The profiles are numbered as the profile list shows them; the user finds them by their angles.
        QStringList angles;
        for (const int place : outcome.Vanished)
            angles << FormatFixed(FitProfile[place + 1].TwoTheta, 3);
        message += "; " + ResTextSub(Str::ProfilesVanished, angles.join(", "));
    }
    const QString doubt = outcome.Iterations != 0 ? FitRangeDoubt() : QString();
    // The doubt comes first on the status line, which cuts a long text at its end; the log keeps the fit's order.
    ShowStatus(Status::Plain, doubt.isEmpty() ? message : doubt + "; " + message);
    if (!doubt.isEmpty())
        message += "; " + doubt;
    WriteLog(BusyText() + "..." + message);
    WriteLog(Str::RangeOfFit,
             " " + FormatFixed(FitSetup.RangeFrom, 3) + "/" + FormatFixed(FitSetup.RangeTo, 3) + ", " + refined.Text());
}

FitStatus Refine(FitBackground background, FitEnd end, FitReach reach)
{
    SetFitRange(background);
    if (!FitRangeHasCounts()) {
        Beep();
        return FitStatus::Done;
    }
    if (VariablesOfFitRange().Profiles == 0) {
        InitFitBackground();
        AddFitPeaks();
    }
    const FitVariables refined = VariablesOfFitRange();
    if (refined.Variables > MostVariables) {
        ShowMsg(Str::TooManyProfiles, Msg::Information);
        return FitStatus::Done;
    }

    const BusyCursor busy;
    ShowBusy(Status::Transient, BusyText());
    EscFlush();
    FitSetup.FitControl = 0;
    FitSetup.FitKa2 = Ka2Present;
    const auto [group, haltsNamingTaken] = AssignFitGroup();
    const auto [outcome, halt] = RunPasses(group, refined.Variables, end, reach);
    // A window whose fit halted short of its minimum by a profile that this fit refined, as that of an overlapping
    // window beside it does, no longer says so: the profile is not where the check found it, and fitted again the
    // window stays where it is. Its other profiles taken leave the doubt, which names the one that it found; a fit
    // stopped or failed before its first iteration leaves the profile, and the doubt, where they were.
    if (outcome.Iterations > 0)
        for (const int taken : haltsNamingTaken)
            FitSetup.FitGroups.at(taken).HaltedShort = {};
    SaveFitGroup(group);
    FitSetup.FitGroups.at(group).HaltedShort = halt;
    TakeWindowFittedSinceCountsChanged(group, outcome.Iterations > 0);
    if (FitCount() > 1)
        MarkAmorphousProfiles();
    ReportOutcome(outcome, refined);
    PublishFits();
    return outcome.Status;
}

} // namespace

FitStatus FitProfiles(FitBackground background, FitEnd end, FitReach reach)
{
    FitStatus status = FitStatus::Done;
    if (ScanCount() > 0 && ErrorOf([&] { status = Refine(background, end, reach); })) {
        FitSetup.FitControl = 0;
        ShowIdle();
        ShowMsg(Str::UnableToRefine, Msg::Information);
        return FitStatus::Stopped;
    }
    return status;
}

void ComputeFitAreas()
{
    if (!HasFits())
        return;
    Evaluate();
    FitSetup.RValue = -FitSetup.RValue;
}

QString FitVariables::Text() const
{
    return ResTextSub(Str::VariablesToRefine, NumText(Profiles), NumText(Variables));
}

FitVariables CountFitVariables(float from, float to)
{
    // A scratch copy, because the model marks the profiles that take part.
    FitSetupRec setup = FitSetup;
    setup.RangeFrom = from;
    setup.RangeTo = to;
    NumberedList<FitProfileRec> profiles = FitProfile;
    const FitModel model(setup, profiles.Items(), {});
    return {int(std::ranges::count_if(profiles, &FitProfileRec::InRange)), CountOf(model.Start())};
}

} // namespace kelo
