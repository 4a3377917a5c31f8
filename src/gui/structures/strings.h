/*
 * Pairs a resource number with an English text for each caption, tip and message of the structure
 * window and its 3D view. Code names the constant, never the number, and converts it to a QString
 * where it is shown, as the 3D view does with its hint. Placeholders such as %1 stay in the text
 * until the caller fills them in. As the constants are constexpr at namespace scope, each source
 * file that includes them has its own copy and the linker sees no duplicates.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText PearsonSymbol{3341, "Pearson Symbol"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText AAxis{3343, "a-Axis"};
constexpr ResText BAxis{3344, "b-Axis"};
constexpr ResText CAxis{3345, "c-Axis"};
constexpr ResText CellVolume{5227, "Unit Cell Volume"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText BetaColumn{7012, "Beta"};
constexpr ResText GammaColumn{7013, "Gamma"};
constexpr ResText CrystalStructure{48000, "Crystal Structure"};
// The ampersand is not shown as such by Qt: it marks the next letter as the Alt key of the tab or
// button. The five tab texts and "&Calc" take P, A, R, L, B and C, so another text shown together
// with them needs a different letter to stay unambiguous.
constexpr ResText PhaseTab{48001, "&Phase"};
constexpr ResText AtomsTab{48002, "&Atoms"};
constexpr ResText ReflectionsTab{41318, "&Reflections"};
constexpr ResText LinesTab{40948, "&Lines"};
constexpr ResText BondsTab{48003, "&Bonds"};
constexpr ResText CalcButton{948, "&Calc"};
constexpr ResText PhaseHeader{48004, "Name, Formula, Space Group, Lattice Constants, etc."};
constexpr ResText AtomsHeader{48005, "%1 Asymmetry Atoms"};
// The placeholders go by number, so a reworded text may move them but must keep all three. With
// 42, "5-90" and "1%" filled in, it begins "42 Reflections in 5-90 degs >= 1%". The letter m is
// the caption that the reflections page looks for when a heading is clicked to show the equivalent
// reflections.
constexpr ResText ReflectionsHeader{48006, "%1 Reflections in %2 degs >= %3 (m = multiplicity):"};
// Here m stands for a merged line, not for the multiplicity as in the header of the reflections.
constexpr ResText LinesHeader{48007, "%1 Merged Lines in %2 degs >= %3 (m = merged line):"};
constexpr ResText BondsHeader{48008, "Bond Distances and Angles of Near Coordination:"};
constexpr ResText CalcHeader{48009, "Options for Pattern Calculation and Printing:"};
constexpr ResText LiteratureTitle{41007, "Literature Reference"};
constexpr ResText Notepad{40262, "Notepad"};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};
constexpr ResText DensityTip{45109, "Calculated Density (g/cm^3)"};
constexpr ResText LacMeaning{8021, "Linear Absorption Coefficient (1/cm)"};
constexpr ResText LacUserWavelength{48010, "LAC Unavailable for User-Specified Wavelength"};
// By this wording element 83 still has a coefficient and 84 is the first without one.
constexpr ResText LacHeavyElements{48011, "LAC Unavailable for Elements of Atomic Numbers > 83"};
constexpr ResText OmitLp{6930, "Omit LP Correction"};
constexpr ResText DiffractometerLp{6931, "Diffractometer LP"};
constexpr ResText GuinierLp{6932, "Guinier Camera LP"};
constexpr ResText ImagePlateLp{6933, "Flat ImagePlate LP"};
constexpr ResText AnomalousScattering{48012, "Correct for Anomalous Scattering"};
constexpr ResText OverallTemperature{48013, "Overall Temperature Factor:"};
constexpr ResText FlatAbsorption{48014, "Absorption Correction for Flat Specimen"};
constexpr ResText SpecimenThinness{48015, "Specimen Thinness (mm):"};
constexpr ResText WpfPOTip{41296, "Preferred Orientation Correction"};
constexpr ResText OrientationVectorTip{41339, "Preferred Orientation Vector (HKL)"};
// At 1.0 the March function gives the factor 1 for every angle to the orientation vector, so the
// intensities stay as they are for a random powder.
constexpr ResText MarchTip{41340, "Orientation Coefficient for March Function (1.0 = Random)"};
constexpr ResText ThetaSlit{48016, "Theta Compensating Slit"};
constexpr ResText Polarization{48017, "X-ray Polarization:"};
constexpr ResText PolarizationTip{48018, "1.0 for Unpolarized, <1.0 for Monochromator, 0.0 for Synchrotron X-rays"};
constexpr ResText TwoThetaRangeTip{48019, "Two-Theta Range to Generate Reflections"};
constexpr ResText MinimumIntensity{48020, "Minimum I% ="};
constexpr ResText DefaultBTip{48021, "Default B when Biso or B(i,j) not given or invalid"};
constexpr ResText FastIncrements{48022, "(Increments for Fast Calc)"};
constexpr ResText ProfileOnLines{41163, "Generate Profile on d-I Lines"};
constexpr ResText PrintEsd{48023, "Print ESD"};
constexpr ResText FirstPageOnly{48024, "First-Page Only"};
constexpr ResText PrintLpColumn{48025, "Print Lp Column"};
constexpr ResText PhaseColumns{48026, "Phase Columns:"};
constexpr ResText PhaseDecimalsTip{48027, "Decimal Places to Print Phase Columns"};
constexpr ResText ShowFractions{48028, "Show Coordinates in Fractions"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText InstantRecalc{48029, "Depress to Enable Instant Recalculation"};
constexpr ResText SimulationFromStructure{7000, "Calculate XRD Powder Pattern"};
constexpr ResText WpfScaleTip{41293, "Overall Intensity Scale Factor"};
constexpr ResText CrystalSystemTip{41066, "Crystal System"};
constexpr ResText View3DTitle{48030, "3D View of the Structure"};
// Describes the mouse and key handling of the 3D pane, so the two have to change together.
constexpr ResText View3DHint{48031, "Drag with the mouse or press the arrow keys to turn it"};
// Shown when the structure's space group has no entry in the table; neither a window nor a page
// opens then.
constexpr ResText NothingToView{48032, "No Atom Position to Show in 3D!"};

constexpr ResText Overlay{40310, "&Overlay"};
constexpr ResText WorkToBeErased{616, "Current Work to be Erased - Proceed?"};
constexpr ResText ProfileButton{48033, "&Profile"};
constexpr ResText ProfileTip{48034, "Simulate the Calculated Lines as a Profile"};
constexpr ResText NewScanButton{48035, "&New"};
constexpr ResText NewScanTip{48036, "Clear Existing Display and Create New Pattern"};
constexpr ResText OverlayTip{48037, "Overlay the Calculated Lines on the Pattern"};constexpr ResText Read{40265, "&Read"};
constexpr ResText ReadStructureTip{48038, "Read Crystal Structure Files"};
// The second text takes the limit as %1, so the number of atoms allowed is not repeated here.
constexpr ResText ReadStructureTitle{48039, "Read Crystal Structure Data from Files"};constexpr ResText MaximumAtoms{7101, "Maximum %1 Atoms Allowed!"};
constexpr ResText InsertAtom{48040, "&Insert"};
// The keys are only named in this tip; rewording it binds no key, so it has to follow the
// bindings. The same holds for the tip on removing an atom.
constexpr ResText InsertAtomTip{48041, "Insert One Atom (Insert, Ctrl+A to Append)"};
// The ampersand stands inside the word, which makes P the Alt key; "Re&move" likewise gives M, and
// "Up" and "Down" have none.
constexpr ResText AppendAtom{48042, "A&ppend"};
constexpr ResText RemoveAtom{48043, "Re&move"};
constexpr ResText RemoveAtomTip{48044, "Remove One Atom (Ctrl+D/X/Y, Delete)"};
constexpr ResText MoveUp{48045, "Up"};
constexpr ResText MoveDown{48046, "Down"};
constexpr ResText ThermalKindTip{40984, "Form of Temperature Factor"};
} // namespace kelo::Str
