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
constexpr ResText CrystalStructure{41315, "Crystal Structure"};
constexpr ResText PhaseTab{41316, "&Phase"};
constexpr ResText AtomsTab{41317, "&Atoms"};
constexpr ResText ReflectionsTab{41318, "&Reflections"};
constexpr ResText LinesTab{40948, "&Lines"};
constexpr ResText BondsTab{45184, "&Bonds"};
constexpr ResText CalcTab{45185, "&Calc"};
constexpr ResText PhaseHeader{45186, "Name, Formula, Space Group, Lattice Constants, etc."};
constexpr ResText AtomsHeader{45187, "%1 Asymmetry Atoms"};
constexpr ResText ReflectionsHeader{45188, "%1 Reflections in %2 degs >= %3 (m = multiplicity):"};
constexpr ResText LinesHeader{45189, "%1 Merged Lines in %2 degs >= %3 (m = merged line):"};
constexpr ResText BondsHeader{45190, "Bond Distances and Angles of Near Coordination:"};
constexpr ResText CalcHeader{45191, "Options for Pattern Calculation and Printing:"};
constexpr ResText LiteratureTitle{41007, "Literature Reference"};
constexpr ResText Notepad{40262, "Notepad"};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};
constexpr ResText DensityTip{45109, "Calculated Density (g/cm^3)"};
constexpr ResText LacMeaning{8021, "Linear Absorption Coefficient (1/cm)"};
constexpr ResText LacUserWavelength{49127, "LAC Unavailable for User-Specified Wavelength"};
constexpr ResText LacHeavyElements{49128, "LAC Unavailable for Elements of Atomic Numbers > 83"};
constexpr ResText OmitLp{6930, "Omit LP Correction"};
constexpr ResText DiffractometerLp{6931, "Diffractometer LP"};
constexpr ResText GuinierLp{6932, "Guinier Camera LP"};
constexpr ResText ImagePlateLp{6933, "Flat ImagePlate LP"};
constexpr ResText AnomalousScattering{41984, "Correct for Anomalous Scattering"};
constexpr ResText OverallTemperature{41985, "Overall Temperature Factor:"};
constexpr ResText FlatAbsorption{41986, "Absorption Correction for Flat Specimen"};
constexpr ResText SpecimenThinness{41987, "Specimen Thinness (mm):"};
constexpr ResText WpfPOTip{41296, "Preferred Orientation Correction"};
constexpr ResText OrientationVectorTip{41339, "Preferred Orientation Vector (HKL)"};
constexpr ResText MarchTip{41340, "Orientation Coefficient for March Function (1.0 = Random)"};
constexpr ResText ThetaSlit{41988, "Theta Compensating Slit"};
constexpr ResText Polarization{41342, "X-ray Polarization:"};
constexpr ResText PolarizationTip{41343, "1.0 for Unpolarized, <1.0 for Monochromator, 0.0 for Synchrotron X-rays"};
constexpr ResText TwoThetaRangeTip{41344, "Two-Theta Range to Generate Reflections"};
constexpr ResText MinimumIntensity{41345, "Minimum I% ="};
constexpr ResText DefaultBTip{41346, "Default B when Biso or B(i,j) not given or invalid"};
constexpr ResText FastIncrements{41347, "(Increments for Fast Calc)"};
constexpr ResText ProfileOnLines{41163, "Generate Profile on d-I Lines"};
constexpr ResText PrintEsd{41348, "Print ESD"};
constexpr ResText FirstPageOnly{41349, "First-Page Only"};
constexpr ResText PrintLpColumn{41350, "Print Lp Column"};
constexpr ResText PhaseColumns{41351, "Phase Columns:"};
constexpr ResText PhaseDecimalsTip{41352, "Decimal Places to Print Phase Columns"};
constexpr ResText ShowFractions{41353, "Show Coordinates in Fractions"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText InstantRecalc{41354, "Depress to Enable Instant Recalculation"};
constexpr ResText SimulationFromStructure{7000, "Calculate XRD Powder Pattern"};
constexpr ResText WpfScaleTip{41293, "Overall Intensity Scale Factor"};
constexpr ResText CrystalSystemTip{41066, "Crystal System"};
constexpr ResText View3DTitle{41960, "3D View of the Structure"};
constexpr ResText View3DHint{41961, "Drag with the mouse or press the arrow keys to turn it"};
constexpr ResText NothingToView{41962, "No Atom Position to Show in 3D!"};

constexpr ResText Overlay{40310, "&Overlay"};
constexpr ResText WorkToBeErased{616, "Current Work to be Erased - Proceed?"};
constexpr ResText ProfileButton{45192, "&Profile"};
constexpr ResText ProfileTip{45193, "Simulate the Calculated Lines as a Profile"};
constexpr ResText NewScanButton{45194, "&New"};
constexpr ResText NewScanTip{45195, "Clear Existing Display and Create New Pattern"};
constexpr ResText OverlayTip{45196, "Overlay the Calculated Lines on the Pattern"};constexpr ResText Read{40265, "&Read"};
constexpr ResText ReadStructureTip{45197, "Read Crystal Structure Files"};
constexpr ResText ReadStructureTitle{45183, "Read Crystal Structure Data from Files"};constexpr ResText MaximumAtoms{7101, "Maximum %1 Atoms Allowed!"};
constexpr ResText InsertAtom{49131, "&Insert"};
constexpr ResText InsertAtomTip{49132, "Insert One Atom (Insert, Ctrl+A to Append)"};
constexpr ResText AppendAtom{49133, "A&ppend"};
constexpr ResText RemoveAtom{49134, "Re&move"};
constexpr ResText RemoveAtomTip{49135, "Remove One Atom (Ctrl+D/X/Y, Delete)"};
constexpr ResText MoveUp{49136, "Up"};
constexpr ResText MoveDown{49137, "Down"};
constexpr ResText ThermalKindTip{40984, "Form of Temperature Factor"};
} // namespace kelo::Str
