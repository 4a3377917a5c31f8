#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WholePatternFitting{49118, "Whole Pattern Fitting"};
constexpr ResText LargestShift{7438, "Largest Parameter Shift: "};
constexpr ResText Oops{30001, "Oops: "};
constexpr ResText NoStructureLines{59001, "No Reflections Calculated for [%1]"};
constexpr ResText FittingConverged{7244, "Fitting Converged at Iteration %1"};
constexpr ResText FittingHalted{6047, "Fitting Halted at Iteration %1"};
constexpr ResText UnableToRefine{7241, "Unable to Refine [%1]"};
constexpr ResText InsufficientReflections{7260, "Insufficient Reflections in Fitting Range"};
constexpr ResText InvalidProfileParams{7261, "Invalid Profile Parameters"};
constexpr ResText InvalidLatticeConstants{7262, "Invalid Lattice Constants"};
constexpr ResText CheckRefinementModel{7263, "Check Refinement Model or Reinitialize"};
constexpr ResText NoParameterToRefine{49119, "There is no parameter to be refined!"};
constexpr ResText IterationAtRound{7240, "Iteration %1 <%2> at Round %3"};
constexpr ResText SingularFinalMatrix{49120, "The normal matrix of the refined parameters is singular: no ESDs"};
constexpr ResText FitDiverged{49121, "R is 100% or more: no ESDs"};
constexpr ResText InvalidOrObsolete{30135, "[%1] is invalid or obsolete!"};
constexpr ResText InvalidControlFile{49122, "Invalid Control File [%1]"};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText PhaseAbsorbed{69400, "[%1] appears to be absorbed into the background - Check Background or Amorphous Model!"};
constexpr ResText ProfilesTooDiffuse{69401, "Peak Profiles Too Diffuse in [%1] - Parameter f1, f2 should not be refined!"};
constexpr ResText ScaleVanishes{69402, "Overall Scale Factor (SF) Vanishes In:"};
constexpr ResText LatticeDrifts{69403, "Lattice Constant (LC) Drifts More Than %1 In:"};
constexpr ResText TemperatureTooHigh{69404, "Overall Temperature Factor (TF) Too High - Verify Slit Option!"};
constexpr ResText TemperatureTooLow{69405, "Overall Temperature Factor (TF) Too Low - Verify Slit Option!"};

} // namespace kelo::Str
