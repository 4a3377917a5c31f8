/*
 * Pairs each text of the indexing and reflection windows with a resource number. The entries are
 * compile-time constants, so the header can be included in many sources without clashing
 * definitions. A text becomes a QString only where it is used: a LiveText, for one, converts its
 * ResText once, when the control is made. The texts also carry small conventions that the using
 * code must match: ampersands for shortcut letters, %1 for a value to fill in, and limits spelled
 * out in words.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Indexing window
constexpr ResText IndexingTitle{49213, "Pattern Indexing"};
constexpr ResText SeekMillerIndices{49236, "Seek Miller Indices & Unit Cell"};
// Where Qt shows this as a tab, button or menu caption, the ampersand is not drawn but makes the
// next letter the Alt shortcut: Alt+P here. Moving it changes the key.
constexpr ResText ParametersTab{49237, "&Parameters"};
constexpr ResText ReflectionsTab{41318, "&Reflections"};
// The six crystal systems run from the highest symmetry to the lowest. Their numbers fall with
// them but skip 3306, so a number can't be worked out from a position in this list.
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Hexagonal{3305, "Hexagonal"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Triclinic{3301, "Triclinic"};
constexpr ResText RapidIndexing{49217, "Rapid Indexing"};
constexpr ResText RoutineIndexing{49218, "Routine Indexing"};
constexpr ResText ExtensiveIndexing{49219, "Extensive Indexing"};
constexpr ResText ExhaustiveIndexing{49220, "Exhaustive Indexing"};
constexpr ResText MaximumCell{49221, "Maximum Cell ="};
constexpr ResText FomCutoffLabel{49222, "fm-Cutoff ="};
constexpr ResText AngleLimit{49223, "Angle Limit ="};
constexpr ResText ErrorWindow{40459, "Two-Theta Error Window ="};
constexpr ResText AllSpaceGroups{49238, "All Space Groups"};
constexpr ResText SimilarSpaceGroupsTip{49239, "Other Space Groups Similar to Selected Hit"};
constexpr ResText LineSearchGo{40652, "&Go"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText RefineCellTip{49240, "Refine the Unit Cell..."};
constexpr ResText WholePatternFittingTip{61745, "Whole Pattern Fitting of Selected Cell"};
constexpr ResText SaveHitsTip{49241, "Save Current Indexing Hits"};
constexpr ResText DeleteHitFileTip{49242, "Delete the Chosen Hit File"};
constexpr ResText ApplyClassColors{40745, "Apply Colors"};
constexpr ResText EraseListedTip{40726, "Erase One (Ctrl=All Below)"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText PatternIndexingResults{49210, "Pattern Indexing Results"};
// The leading space is part of the text, so that it can follow another word directly; trimming it
// would run the two together.
constexpr ResText NoneInParentheses{49243, " (None)"};
// The number of slots is written out as a word and has no place marker, so this text must be
// edited by hand if that number changes.
constexpr ResText OverwriteHitSlot{49244, "All ten hit files of this pattern are in use. Replace the first one?"};
constexpr ResText FixedIndicesTip{49245, "Fixed Miller indices of the checked peak, such as 1 1 0"};
// "L>" and "R>" tell what the left and the right mouse button do, parted by a bar; other tips
// below use the same form.
constexpr ResText FindSimilarTip{59002, "L>Find Similar Cells | R>Set % Range"};
// Here both limits are fixed in the text, while InvalidPercent below fixes only the lower one and
// takes the upper as %1. With 50 filled in, that one ends in "1 to 50"; a new upper limit must be
// changed here as well.
constexpr ResText SimilarPercentPrompt{59003, "Enter Percent (1-50%) of Cell Edges"};
constexpr ResText InvalidPercent{59004, "Invalid Number - OK> 1 to %1"};

// Reflection calculator
constexpr ResText CalculateDSpacing{5000, "Calculate d-Spacing & Miller Indices"};
// %1 stands for the count of lines. The letters p and m explain marks used in the list, so they
// must stay the same as those marks.
constexpr ResText LinesInRange{5002, "%1 Lines in Range (p - Line Multiplicity, m - Merged Reflections)"};
constexpr ResText MergeReflections{5003, "Merge Reflections"};
constexpr ResText StartAngle{1553, "Start Angle"};
constexpr ResText FinalAngle{1554, "Final Angle"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};
constexpr ResText DensityCalcLabel{3514, "Density(c)="};
constexpr ResText CellVolume{5227, "Unit Cell Volume"};
constexpr ResText FileIdTip{5010, "File ID for Saving the List"};
constexpr ResText CalcButton{948, "&Calc"};
constexpr ResText NoReflectionInRange{3203, "No Reflection in the Two-Theta Range!"};
constexpr ResText NoCellNoReflections{88590, "Lattice Constants of No Cell: No Reflections"};
constexpr ResText FastSimulationHint{40521, "Alt+Up/Down-Arrow(or +/- keys) to Alter Parameter for Fast Simulation, Alt+Left/Right to Reset"};
constexpr ResText RollOrSendTip{1199, "L>Roll Window Up/Down | R>Send List to Top Window"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText DListTitle{40821, "d-Spacing & I% Listing"};
constexpr ResText ReflectionListing{843, "Reflection Listing"};

} // namespace kelo::Str
