/*
 * Pairs each message, column title and report label of indexing, cell refinement and reflection
 * listing with a number and its English text. The places %1, %2 and %3 stand for values filled in
 * at the point of use, so a changed wording must keep them and their meaning. As constexpr objects
 * at namespace scope the entries have internal linkage, and the header can be included in many
 * source files without clashing definitions. The numbers follow no order here, so neighbours do
 * not show whether a new one is free.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Indexing run
constexpr ResText TooFewPeaksToIndex{5221, "Insufficient Number of Peaks to Index!"};
constexpr ResText IndexingCancelled{49211, "Indexing Run Cancelled!"};
constexpr ResText NoNewCell{49212, "No New Cell Found with Located Peaks or Current Parameters!"};
constexpr ResText TriclinicIndexing{86116, "Triclinic Indexing"};
// Tells the user to strip first and then index; the next text is for peaks that still come in
// doublets after stripping, where searching them again is the remedy.
constexpr ResText PeaksInTwins{86144, "Peaks Come in K-alpha Doublets: Strip K-alpha2 (F4) before Indexing!"};
constexpr ResText PeaksOfBeforeStrip{86153, "Peaks Come in K-alpha Doublets: Search the Peaks Again (F2) after Stripping K-alpha2!"};
// Takes the best fm reached, so the user can judge how far the ticked systems fall short.
constexpr ResText NoSystemFitsWell{87651, "No Ticked Crystal System Fits Well (Best fm = %1): Tick Systems of Lower Symmetry"};

// Hit list
constexpr ResText IndexingTitle{49213, "Pattern Indexing"};
// Three values in a fixed order: two peak counts as a fraction, then the number of reflections.
constexpr ResText PeaksToIndex{49214, "%1/%2 Peaks to Index (%3 Reflections)"};
// The count comes first and the name of the sort key second; the key is a text in its own right,
// like the column titles below.
constexpr ResText HitsSortedOn{3330, "%1 Hits Sorted on %2"};
constexpr ResText FigureOfMerit{3336, "Figure-Of-Merit"};
// Worded as a continuation: it names a second key and makes sense only after a first one.
constexpr ResText ThenLinesExplained{86183, "Then Lines Explained"};
constexpr ResText SmithSnyderFom{49215, "Smith-Snyder Figure-Of-Merit"};
constexpr ResText ByCellType{40744, "Cell Type"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText AAxis{3343, "a-Axis"};
constexpr ResText BAxis{3344, "b-Axis"};
constexpr ResText CAxis{3345, "c-Axis"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText BetaColumn{7012, "Beta"};
constexpr ResText GammaColumn{7013, "Gamma"};
constexpr ResText CellVolume{5227, "Unit Cell Volume"};

// Cell refinement
constexpr ResText UnableToGraft{49216, "Unable to Graft hkl's to Peaks!"};
constexpr ResText KindCellReport{40038, "Cell Refinement Report"};
// Both values are angles in degrees, the refined offset and then the limit it exceeds. The degree
// and plus-minus signs lie outside ASCII, so the file's encoding matters when it is saved.
constexpr ResText ZeroBeyondInstruments{88817, "Refined Zero Offset of %1° Lies Beyond the ±%2° of Any Instrument - Check Starting Cell, System and Peaks!"};
// Here %2 is the name of a pattern, not an angle as in the messages about instrument limits.
constexpr ResText ZeroOfOtherPattern{94400, "The Zero Offset of %1° Held Unrefined Was Found on [%2], Not on This Pattern - Refine It or Set the Zero of This Pattern!"};
constexpr ResText TermFixedByLinesAlone{89380, "Lines at %1° Alone Fix a Refined Term, Which No Other Line Checks - Widen Range, Add Peaks or Refine Fewer Terms!"};
// Speaks of the largest shift of a line, since a displacement, unlike a zero offset, moves lines
// by amounts that vary with the angle.
constexpr ResText DisplacementBeyondInstruments{88818, "Refined Displacement Shifts Lines by up to %1°, Beyond the ±%2° of Any Instrument - Check Starting Cell, System and Peaks!"};

// Indexing report
constexpr ResText RapidIndexing{49217, "Rapid Indexing"};
constexpr ResText RoutineIndexing{49218, "Routine Indexing"};
constexpr ResText ExtensiveIndexing{49219, "Extensive Indexing"};
constexpr ResText ExhaustiveIndexing{49220, "Exhaustive Indexing"};
constexpr ResText ErrorWindow{40459, "Two-Theta Error Window ="};
constexpr ResText MaximumCell{49221, "Maximum Cell ="};
constexpr ResText FomCutoffLabel{49222, "fm-Cutoff ="};
constexpr ResText AngleLimit{49223, "Angle Limit ="};
constexpr ResText PatternIndexingResults{49210, "Pattern Indexing Results"};

// Reflection calculator
constexpr ResText CellLabel{7106, "CELL: "};
constexpr ResText VolumeLabel{3517, "Vol="};
// The letters p and m are explained only here, so they must agree with the marks used in the
// listing.
constexpr ResText LinesInRange{5002, "%1 Lines in Range (p - Line Multiplicity, m - Merged Reflections)"};
constexpr ResText LinesLabel{3524, "%1 Lines"};
constexpr ResText LinesListedUpTo{88591, "Only Those up to %1 Listed: the Range Holds More"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText ReflectionListing{843, "Reflection Listing"};

// Cell refinement report
constexpr ResText CellTypeLabel{59633, "Cell Type ="};
constexpr ResText CellNotRefined{89381, "Cell Not Refined from These Lines - Refine to Fit Its Constants to Their Peaks!"};
constexpr ResText InitialCellLabel{59199, "Initial Cell = "};
constexpr ResText FormulaLabel{59200, "Chemical Formula ="};
constexpr ResText Unknown{3167, "(Unknown)"};
constexpr ResText LeastSquareWeighting{59201, "Least-Square Weighting"};
constexpr ResText NoneChosen{1580, "None"};
constexpr ResText DensityCalcLabel{3514, "Density(c)="};
constexpr ResText ZeroOffset{1803, "Zero Offset"};
constexpr ResText DisplacementLabel{49227, "Displacement"};
constexpr ResText UseAllPeaks{5105, "Use All Peaks"};
constexpr ResText TwoThetaRange{40824, "Two-Theta Range ="};
// The formula is part of the text and must match the weight computed: a line of 25% counts 5, one
// of 100% counts 10.
constexpr ResText IntensityWeighting{49229, "Intensity Weighting = Sqrt(I%)"};
// At 2-theta = 60 degrees this is the root of sin(30), about 0.71, so lines at high angle weigh
// more.
constexpr ResText AngularWeighting{49230, "Angular Weighting = Sqrt(sin(theta))"};
constexpr ResText OutlierRejection{1858, "Outlier Rejection at %1 sigmas"};
// This text and the next state one correction from its two sides, with opposite signs. With an
// offset of 0.05 and a displacement of 0.02, a calculated 30.00 becomes 30.07, or an observed
// 30.07 becomes 30.00; the report must show the one that its column follows.
constexpr ResText CorCalculated{5121, "2T(cor) = 2T(cal) + Zero Offset + Displacement"};
constexpr ResText CorObserved{5122, "2T(cor) = 2T(obs) - Zero Offset - Displacement"};

} // namespace kelo::Str
