/*
 * Pairs resource numbers with English texts for labels, tips, buttons and messages about refining
 * a unit cell. Namespace-scope constexpr gives each including source its own constants, so the
 * header can be included widely without clashing definitions.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Cell refinement
constexpr ResText CellRefinementTitle{49224, "Cell Refinement"};
constexpr ResText PreciseLatticeConstants{49225, "Determine Precise Lattice Constants"};
// %1 takes the reflection count and %2 the peak count; the leading space lets the text follow
// directly on a caption.
constexpr ResText CellCaptionCounts{49226, " (%1 Reflections, %2 Peaks)"};
constexpr ResText ZeroOffset{1803, "Zero Offset"};
constexpr ResText DisplacementLabel{49227, "Displacement"};
constexpr ResText OutlierSigma{40332, "Outlier Sigma ="};
constexpr ResText ErrorWindow{1807, "Error Window ="};
constexpr ResText TwoThetaRange{40824, "Two-Theta Range ="};
constexpr ResText UseAllPeaks{5105, "Use All Peaks"};
constexpr ResText AutoGraft{49228, "Auto-Graft hkl"};
// A peak of 25 % intensity gets weight 5, one of 100 % gets 10.
constexpr ResText IntensityWeighting{49229, "Intensity Weighting = Sqrt(I%)"};
// Takes theta, not 2-theta: a line at 2-theta 60 has sin(30) = 0.5 and weight about 0.71.
constexpr ResText AngularWeighting{49230, "Angular Weighting = Sqrt(sin(theta))"};
constexpr ResText AllPossibleReflections{49231, "All Possible Reflections"};
constexpr ResText UsePdfLineList{59202, "Use PDF Line List"};
constexpr ResText PrintAllData{59203, "Print All Data"};
constexpr ResText OnePagePrintout{59204, "One Page Printout"};
constexpr ResText PrintCellDataOnly{59205, "Print Cell Data Only"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText ToggleCorTip{61746, "Click to Toggle 2T(cor) Values"};
constexpr ResText SmithSnyderTip{61747, "Smith-Snyder Figure-of-Merit"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText PressF1ForHelp{592, "Press F1 for Help"};
constexpr ResText ClickCorToToggle{61748, "Click '2T(cor)' to Toggle"};
constexpr ResText WholePatternFittingTip{61745, "Whole Pattern Fitting of Selected Cell"};
constexpr ResText TrimLinesTip{868, "Erase reflections not associated with peaks"};
constexpr ResText ReassignTip{49232, "Reassign peak to reflection above or below"};
constexpr ResText EsdTag{45212, "(esd)"};
constexpr ResText EsdTip{49233, "ESD of Refined Value"};
constexpr ResText KindCellReport{40038, "Cell Refinement Report"};
constexpr ResText UnitsLabel{49234, "Z ="};
constexpr ResText VolumeLabel{49235, "Vol ="};
constexpr ResText DensityLabel{41065, "Density ="};
constexpr ResText TooFewPeaksToRefine{5120, "Insufficient Number of Peaks to Refine!"};
constexpr ResText OtherLinesInList{
    88760, "Reflection List Holds the Lines of Another Analysis - Calc or Refine Computes Those of This Cell Anew"};
// Corrections are added to calculated angles but subtracted from observed ones below: with offsets
// 0.02 and 0.01, calculated 30.00 becomes 30.03, while observed 30.03 becomes 30.00.
constexpr ResText CorCalculated{5121, "2T(cor) = 2T(cal) + Zero Offset + Displacement"};
constexpr ResText CorObserved{5122, "2T(cor) = 2T(obs) - Zero Offset - Displacement"};
// In Qt button text, & makes the next letter the Alt shortcut, so buttons sharing a window need
// different letters.
constexpr ResText CalcButton{948, "&Calc"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};

} // namespace kelo::Str
