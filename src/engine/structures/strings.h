/*
 * Holds the message and label texts of the structure code as constants, each pairing a number with
 * its English wording. A text reaches the user when other code picks the constant by name; where
 * the wording holds %1 or %2, that code first fills in the values, as StoredGroup does through
 * ResTextSub. The constants are constexpr at namespace scope, so each source file that includes
 * this header gets its own copy and the linker sees no clash.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The numbers follow no order, so a new text must be checked against the whole list for a number
// already taken.
constexpr ResText UnableToParseFormula{802, "Unable to Parse the Chemical Formula!"};
constexpr ResText MissingFile{3134, "Missing File [%1]"};
constexpr ResText InvalidFileList{3135, "Invalid File [%1]"};
// SpaceGroupName returns this for an entry that the table does not have, which includes 0, the
// mark for no group.
constexpr ResText Unknown{3167, "(Unknown)"};
constexpr ResText Triclinic{3301, "Triclinic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Hexagonal{3305, "Hexagonal"};
// A system of its own beside Hexagonal, even when the lattice is described on hexagonal axes: the
// cell edits tie its constants differently on the two kinds of axes.
constexpr ResText Rhombohedral{3306, "Rhombohedral"};
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Primitive{3311, "Primitive"};
constexpr ResText ACenter{40065, "A-Center"};
constexpr ResText BCenter{40066, "B-Center"};
constexpr ResText CCenter{40067, "C-Center"};
constexpr ResText ICenter{40068, "I-Center"};
constexpr ResText FCenter{40069, "F-Center"};
constexpr ResText UnknownSpaceGroup{7113, "Unknown Space Group"};
constexpr ResText AtomListMissing{7114, "Atom List Missing"};
constexpr ResText LatticeConstantsMissing{7080, "Lattice Constants Missing"};
constexpr ResText KindChangedByKelo{7152, "%1 -> %2 by Kelo"};
constexpr ResText LatticeNotAccordant{41919, "Lattice Constants not Accordant to Space Group!"};
constexpr ResText SpecialSpaceGroup{41920, "Special Space Group [%1] - Closest Match [%2]"};
constexpr ResText CoordinatesTranslated{41921, "[Coordinates Translated (%1) by Kelo]"};
constexpr ResText UnknownElement{41922, "Unknown Element [%1]"};
constexpr ResText OperatorsUnmatched{41923, "Symmetry Operators of No Known Space Group [%1]"};
// Thrown by StoredGroup when the user file no longer holds the group; %1 is its place in the
// table, not its number in the International Tables.
constexpr ResText UnknownSpaceGroupEntry{41924, "No Space Group #%1 in the Table"};
constexpr ResText InvalidStructureValue{41925, "Invalid Value in the Structure [%1]"};
constexpr ResText CifUnendedTextField{41926, "Text Field without End from Line %1"};
constexpr ResText CifUnendedQuote{41927, "Quoted Text without End in Line %1"};
constexpr ResText CifNoDataBlock{41928, "No Data Block in the CIF File"};
constexpr ResText CifItemOutsideBlock{41929, "Data Item before the First Data Block in Line %1"};
constexpr ResText CifItemWithoutValue{41930, "Data Item without Value in Line %1"};
constexpr ResText CifEmptyLoop{41931, "Loop without Data Names in Line %1"};
constexpr ResText CifLoopUnfilled{41932, "Loop of Line %1 Ends within a Row"};
constexpr ResText FileTooLarge{41933, "File Too Large to Be a Structure [%1]"};
constexpr ResText ScatteringFileMissing{7218, "Atomic Scattering File Missing - Please Reinstall Kelo!"};
constexpr ResText SpaceGroupFileMissing{7350, "Space Group File Missing - You Need to Reinstall Kelo!"};
constexpr ResText InvalidBrindleyTable{8022, "Invalid or Missing Brindley Correction Table [%1]"};
constexpr ResText MissingPeriodicTable{40070, "Missing File of Periodic Table [%1]"};
constexpr ResText InvalidPeriodicTable{40071, "Invalid Periodic Table File [%1]"};

constexpr ResText InvalidOperators{41906, "Invalid Symmetry Operators of %1"};
constexpr ResText TooManyPositions{41907, "More than %1 Equivalent Positions"};
constexpr ResText EnterSupercellSize{6902, "Enter Supercell Dimension in Unit Cells"};
// The limit of 99 is part of the wording, so it must be changed together with the check it
// describes; TooManyPositions takes its limit as %1 instead.
constexpr ResText InvalidUnits{6903, "Invalid Units (Max 99 in One Dimension)"};
constexpr ResText SupercellIncomplete{6905, "Supercell Incomplete - Too Many Atoms!"};
constexpr ResText SupercellOf{6906, "<%1> Supercell of <%2>"};
constexpr ResText LaueGroup{7162, "Laue Group"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText From{7032, "From"};
constexpr ResText To{7033, "To"};
constexpr ResText Fwhm{1648, "FWHM"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Theta{1654, "Theta"};
// By Bragg's law this equals sin(theta)/lambda, and 2pi/d is four pi times that: a d of 2 angstrom
// gives 0.25 here and about 3.14 there.
constexpr ResText HalfReciprocalD{647, "1/(2d)"};
constexpr ResText TwoPiOverD{648, "2pi/d"};
constexpr ResText PhiDegrees{7144, "phi(°)"};
// The two ways to lay a rhombohedral lattice on hexagonal axes. Obverse keeps reflections with
// -h+k+l divisible by 3, reverse those with h-k+l: 1 0 1 gives 0 and 2, so it appears only in the
// obverse setting.
constexpr ResText Obverse{6527, "Obverse"};
constexpr ResText Reverse{6528, "Reverse"};
constexpr ResText CartesiansInAngstroms{6546, "Cartesians in Angstroms"};
constexpr ResText TwoThetaTitle{640, "Two-Theta"};
constexpr ResText VariableSlitIntensities{3527, "Variable-Slit Intensities"};
constexpr ResText FixedSlitIntensities{3528, "Fixed-Slit Intensities"};
constexpr ResText OmitLp{6930, "Omit LP Correction"};
constexpr ResText DiffractometerLp{6931, "Diffractometer LP"};
constexpr ResText GuinierLp{6932, "Guinier Camera LP"};
constexpr ResText ImagePlateLp{6933, "Flat ImagePlate LP"};
// Fast simulation steps this value by 0.005 while it lies within 0.1 and 1.9.
constexpr ResText MarchCoefficient{6562, "March Coefficient"};
constexpr ResText SpecimenThinness{6560, "Specimen Thinness (mm)"};
// The ampersand marks the shortcut letter of a menu or button text; T, B and D differ so that the
// three choices do not compete for one key.
constexpr ResText TfAsRead{7401, "Calculate Pattern Using &T.F.'s as Read"};
constexpr ResText TfBisoOnly{7402, "Calculate Pattern Using &Biso Values Only"};
constexpr ResText TfDefaultB{7403, "Calculate Pattern Using &Default *B's Only"};
constexpr ResText DSpacingUnit{1242, "d-Spacing Unit:"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText Excluded{9036, "Excluded"};
constexpr ResText DamagedGcsd{41908, "Damaged Structure Database [%1]"};
constexpr ResText IcsdNotice{6956, "Structure data from the ICSD, Inorganic Crystal Structure Database; all rights with FIZ Karlsruhe"};
constexpr ResText SpecialGcsd{7127, "Special GCSD can not be modified!"};
constexpr ResText GcsdFull{3725, "Unable to Add - [%1] is Full!"};
constexpr ResText InvalidOrientation{7311, "Invalid/Identical Orientation Vectors!"};
constexpr ResText NoReflectionInRange{41356, "No Reflection in the Two-Theta Range!"};
constexpr ResText ZeroReflectionIntensity{41357, "Zero Reflection Intensity - Check Atom List!"};
constexpr ResText InvalidTemperatureFactor{41358, "Invalid Temperature Factor"};
constexpr ResText CalculatingReflections{41359, "Calculating Reflections"};
constexpr ResText CalculationStopped{41360, "Calculation Stopped"};

} // namespace kelo::Str
