/*
 * Pairs the number of each message with its English text. The markers %1 and %2 are filled in by
 * the code that shows the message, so a reworded text must keep them with the same meaning.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText TooManyLines{40501, "Too Many Phases - Max %1 Lines Allowed!"};
constexpr ResText SimulationHalted{40502, "Simulation Halted - Invalid PDF Overlays!"};
constexpr ResText ResidualErrorOfFit{6031, "Residual Error of Fit = "};
constexpr ResText ZeroShiftSearchCut{94701, "The Fit Stopped Its Search of the Zero Shift at %1° with the Lines Still %2° Off Their Peaks - Its Scales and Weight Fractions Are Not Those of the Pattern: Correct the Pattern\'s 2-Theta Scale and Fit Again"};
// The variant of the message above for when the remaining distance is only a lower bound, hence
// "or More".
constexpr ResText ZeroShiftSearchCutAtReach{94715, "The Fit Stopped Its Search of the Zero Shift at %1° with the Lines Still %2° or More Off Their Peaks - Its Scales and Weight Fractions Are Not Those of the Pattern: Correct the Pattern\'s 2-Theta Scale and Fit Again"};
// %1 is the shift that meets the counts better and %2 the one where the fit stopped; swapping them
// would reverse the advice.
constexpr ResText LinesFitFurtherOff{94702, "The Fitted Lines Meet the Counts Closer at a Zero Shift of %1° Than at the %2° Where the Fit Came to Rest - Its Scales and Weight Fractions Are Those of Lines beside Their Peaks: Check the Cards, or Correct the Pattern\'s 2-Theta Scale and Fit Again"};
constexpr ResText FitWithoutWeights{93201, "The Fit Gives No Weight Fractions: No RIR for [%1] - the Weight Fractions of the Overlays Are Not Those of This Fit"};
constexpr ResText NoReflectionInRange{3203, "No Reflection in the Two-Theta Range!"};
// Covers three reasons for hiding an overlay, where the next message gives the range alone.
constexpr ResText OverlaysHiddenByFit{88592, "Overlays Hidden for No Lines in the Range, No Share of the Fit or Lines Like Another's: %1"};
constexpr ResText OverlaysHiddenOutOfRange{88593, "Overlays Hidden for No Lines in the Range: %1"};
// %1 is the number of phases kept, %2 the list of those dropped.
constexpr ResText PhasesBeyondSimulation{88594, "The Simulation Holds the First %1 Phases; Phases Left Out: %2"};
constexpr ResText MaxSimulatedPoints{40503, "Max %1 Points Allowed in Simulation!"};
constexpr ResText ReduceStepOrRange{40504, "Please reduce stepsize or Two-theta range!"};
constexpr ResText LocatingPeaks{620, "Locating Peaks"};
constexpr ResText NoPeaksFound{621, "No Peaks Found [%1]"};
constexpr ResText CompareFizCalculation{7139, "Compare PDF Calculation of FIZ Data"};
constexpr ResText CalculateRFactor{10072, "Calculate R% from FIZ Data"};

} // namespace kelo::Str
