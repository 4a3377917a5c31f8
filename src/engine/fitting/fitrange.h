#pragma once

// The range of a fit, its start background, and the group that keeps both afterwards. The range is in data angles.

#include "engine/model/fits.h"

#include <optional>
#include <utility>
#include <vector>

namespace kelo {

/// What becomes of the background polynomial when the range holds profiles that were fitted before.
enum class FitBackground { Keep, ResumeGroup };

/// The data angles of the fit range that the view makes.
std::pair<float, float> ViewFitRange();

/// Makes the view the fit range. Without profiles, it also gives the range a start background.
void SetFitRange(FitBackground background = FitBackground::Keep);

/// Makes a range the view and the fit range, with a start background of its own.
void SetZoomFitRange(float from, float to);

/// Whether the fit range has enough counts to be worth a fit.
bool FitRangeHasCounts();

/// Chooses the number of background terms that the fit range can bear, and their start values.
void InitFitBackground();

/// The least-squares polynomial through the background points of a range.
std::optional<BackCoefficients> FitBackgroundPoly(float from, float to, int terms);

/// Starts the background of the fit range, with as many terms as it has but no more than a straight line, as the line
/// through the mean counts within `reach` degrees of each end: of a range that ends on the background, alike at any
/// step.
void StartBackgroundFromEnds(float reach);

/// The group that the profiles of the fit range are given, and the other groups whose last fit halted short of its
/// minimum by the place of one of those profiles.
struct FitGroupTaken {
    int Group = 0;
    std::vector<int> HaltsNamingTaken;
};

/// Gives the profiles of the fit range a group of their own.
FitGroupTaken AssignFitGroup();

/// Keeps the current range and background in a group.
void SaveFitGroup(int group);

} // namespace kelo
