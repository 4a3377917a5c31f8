/*
 * Names the texts of profile fitting, each a constant that pairs a resource number with English
 * wording, so that code such as `AddFitPeaks` and `StoreFitWithScan` refers to a text by name.
 * Places marked %1 to %3 are filled in by the caller, whose values must match them in number and
 * meaning.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText FittingProfiles{40146, "Fitting Profiles"};
// Begins with a space because it is made to follow another text directly.
constexpr ResText EscToStop{30006, " (ESC to Stop)"};
constexpr ResText FittingHalted{40147, "Fitting Halted at Iteration %1"};
constexpr ResText UnableToRefine{40148, "Unable to Refine Current Profiles."};
constexpr ResText ProfilesVanished{41266, "Shrunk to Nothing: the Profile(s) at %1"};
// Also serves as a key: `TakeBroughtProfiles` splits a stored doubt at `DoubtSeparator` and looks
// for this exact text to mark the counts as changed. With other wording, doubts stored earlier no
// longer match, and with the separator inside it, it would never match.
constexpr ResText CountsChangedAfterFit{88804, "Counts Changed by the LP & Absorption Correction After the Fit - Its Peak Is That of the Counts Before: Fit the Scans Again!"};
constexpr ResText DoubtMissedCounts{87681, "Profiles of %1° Miss %2 of the Net Counts Beyond Counting Noise, at an R %3 Times What Their Counts Allow - Check for Peaks Without a Profile and the Background!"};
constexpr ResText DoubtShortOfMinimum{90000, "Profiles of %1° Halted Short of Their Minimum: Fitted On, the Profile at %2° Moves by %3 Standard Deviations - Fit Them Again or Check the Profiles!"};
constexpr ResText DoubtAtWindowEnd{96164, "The Profile at %1° Stands at the End of Its Window of %2°, Beyond Which Its Top May Lie - Widen the Window and Fit It Again!"};
// `AddFitPeaks` logs this only when the list is full before it starts; a list that fills up midway
// ends the loop silently.
constexpr ResText TooManyProfiles{40149, "Too Many Profiles in Zoom Windows!"};
// `AddProfileAtCursor` fills %1 with `MaxFitProfiles`, so the limit told follows the constant.
constexpr ResText ProfileListFull{40150, "List Full - Max %1 Profiles Allowed!"};
constexpr ResText RangeNotSpecified{40115, "Range Definition Not Specified!"};
constexpr ResText StripOnePeakAt{40151, "Strip One Peak at %1 degs."};
constexpr ResText AddProfilesToPeaks{6001, "&Add Profiles to Peaks"};
constexpr ResText ResidualErrorOfFit{6031, "Residual Error of Fit = "};
constexpr ResText ReplaceData{6035, "&Replace Data"};
// Ends without a space, unlike `ResidualErrorOfFit`, so a value appended directly touches the
// equals sign.
constexpr ResText RangeOfFit{6038, "Two-Theta Range of Fit ="};
constexpr ResText Ka1Suffix{6039, "a1"};
constexpr ResText VariablesToRefine{6040, "%1 Profiles and %2 Variables to Refine"};
constexpr ResText Unrefined{6041, "(Un-refined)"};
constexpr ResText ProfileFittingReport{6042, "Profile Fitting Report"};
constexpr ResText CentroidsAsLocations{6054, "Centroids -> Peak Locations"};
constexpr ResText TotalArea{30410, "Total Area = "};
constexpr ResText Crystallinity{40152, "Crystallinity = "};

// The heads of columns
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Area{1662, "Area"};
constexpr ResText Centroid{40156, "Centroid"};
constexpr ResText Height{1661, "Height"};
constexpr ResText Background{40157, "Background"};
constexpr ResText BackgroundShort{40158, "BG"};
constexpr ResText Shape{40159, "Shape"};
constexpr ResText Skew{40160, "Skew"};
constexpr ResText Fwhm{40161, "FWHM"};
constexpr ResText Breadth{40162, "Breadth"};
constexpr ResText LeftAngle{40163, "Left Angle"};
constexpr ResText RightAngle{40164, "Right Angle"};
constexpr ResText LeftCounts{40165, "Left Counts"};
constexpr ResText RightCounts{40166, "Right Counts"};
constexpr ResText PeakHeight{40167, "Peak Height"};

} // namespace kelo::Str
