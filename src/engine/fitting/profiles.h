#pragma once

// The list of fitted profiles as a whole: making, erasing and publishing its entries.

#include "engine/model/fits.h"
#include "numlib/fit/fitdata.h"

#include <functional>
#include <span>

namespace kelo {

struct Pattern;

enum class ShapeChoice { Chosen, Other }; // FitSetup.NewShape, or the one that it is not

/// A profile with the start values of FitSetup, to be number `number` of the list.
FitProfileRec InitFitProfile(ShapeChoice shape, int number, float twoTheta, int topCounts);

/// The FWHM with which a profile starts.
float StartWidth(float twoTheta);

/// The background counts under a profile of that fit group, as its range was fitted; 0 when there is no background
/// yet.
int BackgroundAt(int group, float twoTheta);

/// The current pattern, as the kernels take it.
FitData CurrentFitData();

/// The profiles of a loaded scan: FitProfile for scan 1, else those stored with the scan.
std::span<FitProfileRec> ScanProfiles(int scan);

bool HasFits();
/// Whether a profile measured a peak: one that the fit reduced to nothing stays in the list, with no height.
bool HasMeasuredFits();
/// Whether there are profiles, and they have been refined.
bool HasRefinedFits();
/// Whether the profile lies in the view, ends included.
bool InZoom(const FitProfileRec& profile);
bool AnyFitInZoom();

/// After a profile was changed or erased other than by a fit: what the last fit of its window said of how it ended,
/// short of its minimum, or what the fit that a profile in no window came with said of it, is no longer said of the
/// profiles as they stand.
void ForgetHowFitEnded(const FitProfileRec& profile);

/// After a value of a profile was set other than by a fit: the value has no deviation, and the profile no area until
/// the next fit. Nor is the window's fit then said to have halted short of its minimum.
void MarkSetByHand(FitProfileRec& profile, EsdIndex value);

/// Whether the width curve was built from the profiles, and is built again whenever they are published.
bool WidthCurveFollowsProfiles();

/// Copies the fit to the current scan, and brings all that shows it up to date. Call it after changing FitProfile.
/// When no profile is left, the backgrounds and the R value go too.
void PublishFits();

/// Only copies the fit to the current scan, which keeps its first profiles.
void StoreFitWithScan();

/// The scan's counts changed since its profiles were fitted: their fit says so until they are all fitted again.
void MarkCountsChangedSinceFit(Pattern& scan);
/// Fit window `group` of the current scan was fitted, through an iteration at least where `iterated`, since its counts
/// changed: once every profile left lies in a window so fitted, what their fit said of the counts before is done.
void TakeWindowFittedSinceCountsChanged(int group, bool iterated);
void EraseFits();
/// Erases the profiles that `erased` picks, each as `EraseFit` does, and publishes the fit when it erased any.
void EraseFitsWhere(const std::function<bool(const FitProfileRec&)>& erased);
void EraseFitsInZoom();
/// Returns the number of the profile that is in its place now, or else of the last.
int EraseFit(int number);

} // namespace kelo
