#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Indexing window
constexpr ResText IndexingTitle{41963, "Pattern Indexing"};
constexpr ResText SeekMillerIndices{41966, "Seek Miller Indices & Unit Cell"};
constexpr ResText ParametersTab{41967, "&Parameters"};
constexpr ResText ReflectionsTab{41318, "&Reflections"};
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Hexagonal{3305, "Hexagonal"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Triclinic{3301, "Triclinic"};
constexpr ResText RapidIndexing{41968, "Rapid Indexing"};
constexpr ResText RoutineIndexing{41969, "Routine Indexing"};
constexpr ResText ExtensiveIndexing{41970, "Extensive Indexing"};
constexpr ResText ExhaustiveIndexing{41971, "Exhaustive Indexing"};
constexpr ResText MaximumCell{41972, "Maximum Cell ="};
constexpr ResText FomCutoffLabel{41973, "fm-Cutoff ="};
constexpr ResText AngleLimit{41974, "Angle Limit ="};
constexpr ResText ErrorWindow{40459, "Two-Theta Error Window ="};
constexpr ResText AllSpaceGroups{41975, "All Space Groups"};
constexpr ResText SimilarSpaceGroupsTip{41976, "Other Space Groups Similar to Selected Hit"};
constexpr ResText LineSearchGo{40652, "&Go"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText RefineCellTip{41977, "Refine the Unit Cell..."};
constexpr ResText SaveHitsTip{41978, "Save Current Indexing Hits"};
constexpr ResText DeleteHitFileTip{41979, "Delete the Chosen Hit File"};
constexpr ResText ApplyClassColors{40745, "Apply Colors"};
constexpr ResText EraseListedTip{40726, "Erase One (Ctrl=All Below)"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText PatternIndexingResults{41980, "Pattern Indexing Results"};
constexpr ResText NoneInParentheses{41981, " (None)"};
constexpr ResText OverwriteHitSlot{41982, "All ten hit files of this pattern are in use. Replace the first one?"};
constexpr ResText FixedIndicesTip{41983, "Fixed Miller indices of the checked peak, such as 1 1 0"};

// Reflection calculator
constexpr ResText CalculateDSpacing{5000, "Calculate d-Spacing & Miller Indices"};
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
constexpr ResText LinesLabel{3524, "%1 Lines"};
constexpr ResText TwoTheta{1650, "2-Theta"};

} // namespace kelo::Str
