/*
 * Each operation computes a new count array from the fitted profiles and passes it to one commit
 * step, which saves an undo copy before it replaces the working counts and then has the scan range
 * counted anew. Stripping a peak or a phase subtracts first and erases the fits last, because the
 * subtraction reads them.
 */
#include "engine/fitting/stripping.h"

#include "engine/core/activitylog.h"
#include "engine/core/quantities/formats.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/fit/calcfit.h"
#include "platform/random.h"

#include <algorithm>

namespace kelo {

namespace {

void Commit(CountArray counts)
{
    SaveUndoCopy(false);
    WorkCounts = std::move(counts);
    UpdateScanRange(Recount::Yes);
}

void Subtract(std::span<const FitProfileRec> profiles)
{
    Commit(StripProfiles(profiles, FitsHoldKa2() ? StrippedLines::Both : StrippedLines::Ka1, CurrentFitData()));
}

} // namespace

bool FitsHoldKa2()
{
    return Ka2Present && FitSetup.FitKa2;
}

void StripProfile(int number)
{
    const FitProfileRec profile = FitProfile[number];
    Subtract({&profile, 1});
    WriteLog(ResTextSub(Str::StripOnePeakAt, Format2Theta(profile.TwoTheta)));
    EraseFit(number);
}

void StripPhase(int overlay)
{
    const auto ofPhase = [overlay](const FitProfileRec& profile) { return profile.Phase == overlay; };
    std::vector<FitProfileRec> stripped;
    std::ranges::copy_if(FitProfile, std::back_inserter(stripped), ofPhase);
    // Overlay numbers below 1 are refused, even if profiles carry one. Returning here leaves the
    // counts and the undo copy untouched when nothing matches.
    if (overlay < 1 || stripped.empty())
        return;
    Subtract(stripped);
    EraseFitsWhere(ofPhase);
}

void StripKa2ByFit()
{
    FitSetup.FitControl = 0;
    Commit(StripProfiles(FitProfile.Items(), StrippedLines::Ka2, CurrentFitData()));
    NoteKa2Stripped();
}

void ReplaceDataByFit()
{
    WriteLog(Str::ReplaceData, {});
    FitSetup.FitKa2 = Ka2Present;
    // Since the fit, the pattern may have got another step or have been exchanged.
    FitSetup.FirstPoint = CurrentScan.PointAt(FitSetup.RangeFrom) + 1;
    FitSetup.LastPoint = CurrentScan.PointAt(FitSetup.RangeTo) + 1;
    Commit(ReplaceByFit(FitSetup, FitProfile.Items(), CurrentFitData(), Rnd));
}

} // namespace kelo
