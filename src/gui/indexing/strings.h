#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Indexing window
constexpr ResText IndexingTitle{49125, "Pattern Indexing"};
constexpr ResText SeekMillerIndices{49142, "Seek Miller Indices & Unit Cell"};
constexpr ResText ParametersTab{49143, "&Parameters"};
constexpr ResText ReflectionsTab{41318, "&Reflections"};
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Hexagonal{3305, "Hexagonal"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Triclinic{3301, "Triclinic"};
constexpr ResText RapidIndexing{49144, "Rapid Indexing"};
constexpr ResText RoutineIndexing{49145, "Routine Indexing"};
constexpr ResText ExtensiveIndexing{49146, "Extensive Indexing"};
constexpr ResText ExhaustiveIndexing{49147, "Exhaustive Indexing"};
constexpr ResText MaximumCell{49148, "Maximum Cell ="};
constexpr ResText FomCutoffLabel{49149, "fm-Cutoff ="};
constexpr ResText AngleLimit{49150, "Angle Limit ="};
constexpr ResText ErrorWindow{40459, "Two-Theta Error Window ="};
constexpr ResText AllSpaceGroups{49151, "All Space Groups"};
constexpr ResText SimilarSpaceGroupsTip{49152, "Other Space Groups Similar to Selected Hit"};
constexpr ResText LineSearchGo{40652, "&Go"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText RefineCellTip{49153, "Refine the Unit Cell..."};
constexpr ResText SaveHitsTip{49154, "Save Current Indexing Hits"};
constexpr ResText DeleteHitFileTip{49155, "Delete the Chosen Hit File"};
constexpr ResText ApplyClassColors{40745, "Apply Colors"};
constexpr ResText EraseListedTip{40726, "Erase One (Ctrl=All Below)"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText PatternIndexingResults{49156, "Pattern Indexing Results"};
constexpr ResText NoneInParentheses{49157, " (None)"};
constexpr ResText OverwriteHitSlot{49158, "All ten hit files of this pattern are in use. Replace the first one?"};
constexpr ResText FixedIndicesTip{49159, "Fixed Miller indices of the checked peak, such as 1 1 0"};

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
