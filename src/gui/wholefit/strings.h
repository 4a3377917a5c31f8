/*
 * Pairs a number with its English wording for the labels, tips, warnings and questions of the
 * whole-pattern fitting window. The entries are compile-time constants with internal linkage, so
 * any number of sources can include them without duplicate definitions, and they hold no state and
 * need no order of calls. Callers name a constant and turn it into a QString where it is shown, as
 * the reflection listing does for its tips and status line. Some wordings carry place markers or
 * shortcut ampersands, which have to survive any rewording.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WholePatternFitting{49118, "Whole Pattern Fitting"};
constexpr ResText KindWholeFitReport{40044, "WPF Refinement Report"};
constexpr ResText WpfExcludedRegion{49106, "Excluded Region"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText WpfPseudoVoigt{49109, "Pseudo-Voigt"};
constexpr ResText WpfGaussian{49110, "Gaussian"};
constexpr ResText WpfPhase{49111, "Phase"};
constexpr ResText Fwhm{1648, "FWHM"};
// One pair of coefficients serves two profile shapes: the result is the exponent of a Pearson-VII
// or the Lorentzian share of a pseudo-Voigt. With p0 = 0.5 and p1 = 0.002, the share at 50 degrees
// is 0.6.
constexpr ResText WpfMixTip{41283, "Exponent/Lorentzian = p0 + p1 * 2Theta"};
// With s1 = 0 the skewness is s0 at every angle; a positive s1 makes it fade towards high angles.
constexpr ResText WpfSkewTip{41286, "Skewness/Asymmetry = s0 * exp(-s1 * 2T^2)"};
constexpr ResText WpfScaleTip{41293, "Overall Intensity Scale Factor"};
constexpr ResText WpfTFTip{41294, "Overall Temperature Factor (B)"};
constexpr ResText WpfTSTip{41295, "Thin Specimen Absorption Correction"};
constexpr ResText WpfPOTip{41296, "Preferred Orientation Correction"};
// In a Qt caption the ampersand is not shown but makes the next letter the Alt shortcut, here
// Alt+C. A new caption needs a letter that is free among the controls visible with it.
constexpr ResText CalcButton{948, "&Calc"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText Initialize{912, "&Initialize"};
constexpr ResText DisplayTab{40366, "&Display"};
constexpr ResText PhaseTab{48001, "&Phase"};
constexpr ResText OmitLp{6930, "Omit LP Correction"};
constexpr ResText DiffractometerLp{6931, "Diffractometer LP"};
constexpr ResText GuinierLp{6932, "Guinier Camera LP"};
constexpr ResText ImagePlateLp{6933, "Flat ImagePlate LP"};
constexpr ResText Pies{45113, "Pies"};
constexpr ResText Bars{45114, "Bars"};
// %1 is the marker that QString::arg replaces, while the brackets stay: Quartz gives "Adding
// [Quartz]". If a rewording drops the marker, the name has nowhere to go.
constexpr ResText Adding{40060, "Adding [%1]"};

constexpr ResText GlobalTab{59122, "&Global"};
constexpr ResText NoteTab{59123, "&Note"};
constexpr ResText EpsTab{59124, "&EPS"};
constexpr ResText EpsTabTip{59125, "Estimated Parameter Shifts"};
// The tip promises what a modifier key does, so its wording and the handling of the click have to
// change together.
constexpr ResText RefineTip{59126, "Ctrl Key Down: One Round per Click"};
constexpr ResText LoadControlTip{59127, "Load an existing control file (Ctrl=Reload)"};
constexpr ResText SaveControlTip{59128, "Save current setup to a control file"};
constexpr ResText StructureWindowTip{59129, "Show XRD Simulation Dialog"};
constexpr ResText AllParameters{59130, "&All Parameters"};
constexpr ResText PrintLattice{59131, "&Lattice Constants"};
constexpr ResText PrintQuantitative{59132, "&Quantitative Results"};
constexpr ResText CreateReport{59133, "&Create New Report..."};
constexpr ResText BrowseReport{59134, "&Browse Old Report..."};
constexpr ResText SaveBeforeClosing{59135, "Save the current data to a refinement control file?"};
constexpr ResText ControlFileKind{59136, "Refinement Control File"};
constexpr ResText ControlFileLoaded{59137, "[%1] Loaded"};

constexpr ResText FixedBg{59138, "Fixed-BG"};
constexpr ResText PolynomialBg{59139, "Polynomial"};
constexpr ResText BackFunctionTip{59140, "Background Fitting Function"};
constexpr ResText BackOrderTip{59141, "Order of Polynomial"};
// The x is a multiplication sign. The two inverse terms matter mostly at low angles: a c-1 of 500
// adds 50 at T = 10 but only 5 at T = 100. T = 0 has no value while either of them is in use.
constexpr ResText BackFormula{59142, "BG = c0 + c1xT + c2xT^2 + c3xT^3 + ... + c-1/T + c-2/T^2"};
constexpr ResText C0Caption{59143, "c0:"};
constexpr ResText CMinus1{59144, "c-1"};
constexpr ResText CMinus2{59145, "c-2"};
constexpr ResText BackLockTip{59146, "Depress to Lock in the Background Model"};
constexpr ResText BackLockedWarning{59147, "Warning: Background Refinement Model is Locked."};
constexpr ResText RoundTip{59148, "Round Assignment of Parameter in Refinement"};
constexpr ResText StartRoundTip{59149, "Starting Round Number of Refinement"};
constexpr ResText PsfCaption{59150, "PSF:"};
constexpr ResText CagliotiFwhm{59151, "Caglioti's FWHM Function"};

constexpr ResText RCaption{59152, "&R"};
constexpr ResText InitRangeTip{59153, "Initialize Fitting Two-Theta Range"};
constexpr ResText RegionListTip{59154, "Two-Theta Region(s) Excluded from Refinement"};
// L and R stand for the left and right mouse buttons, with a bar between the two actions.
constexpr ResText InputRegionTip{59155, "L>Enter Excluded Regions | R>Take Zoom Window"};
constexpr ResText IgnoreRegionsTip{59156, "Depress to Ignore the Excluded Regions"};
// The values are read two by two: 20, 25, 40 and 42 describe the regions 20 to 25 and 40 to 42. An
// odd count leaves a start without its end.
constexpr ResText EnterRegions{59157, "Enter Excluded Region(s) in Pair(s) of Two-Theta Values"};
// QString::arg reads up to two digits after the percent sign, so a digit typed directly behind %1
// would turn it into another marker. The bracket here ends it.
constexpr ResText LineListLimit{59158, "Warning: d-I List Limited to %1(deg) in Structureless Phases."};
constexpr ResText DisplayOption{59159, "Display Option"};
// A percent sign without a digit after it is no marker, so QString::arg would leave it alone.
constexpr ResText RHistoryGraph{59160, "R%"};
constexpr ResText ToConvergence{59161, "Refine to Convergence"};
constexpr ResText DampShifts{59162, "Damp Parameter Shifts"};
constexpr ResText WeightSqrt{59163, "LS Weighting in 1 / Sqr(I)"};
constexpr ResText Anomalous{59164, "Apply Anomalous Scattering"};
constexpr ResText ShowDifference{59165, "Show Difference Pattern"};
constexpr ResText BackgroundInR{59166, "Include Background in R%"};

constexpr ResText AddStructurePhase{59167, "Add a structure phase to the list"};
constexpr ResText RemoveDefinitionTip{40816, "Remove It from the List"};
constexpr ResText AcceptDrops{59168, "Accept Drag-Drop of Structure Data & Files"};
constexpr ResText ExcludePhase{59169, "Exclude from Refinement"};
constexpr ResText FixPhase{59170, "Include but not Refined"};
constexpr ResText RefinePhase{59171, "Include to be Refined"};
constexpr ResText AllAtomsExcluded{59172, "Unable to Add - All Atoms Excluded!"};
constexpr ResText StructurePhase{59173, "Structure Phase"};
// The entries are not in numeric order: 59600 stands between 59173 and 59174. Search the whole
// list before giving a new entry a number, since none occurs twice here.
constexpr ResText StructurelessPhase{59600, "Structureless Phase"};
constexpr ResText RemovePriorPhase{59174, "Remove Prior Phase [%1]?"};
// The limit is filled in through the marker, so the wording stays right when the limit changes.
constexpr ResText MaxPhases{59175, "Maximum %1 Phases Allowed in Refinement!"};
constexpr ResText LatticeTip{59176, "Lattice Constants (Unit Cell)"};
constexpr ResText RirCaption{59177, "RIR:"};
constexpr ResText WtPercentCaption{59178, "Wt%:"};
constexpr ResText ParameterColumn{59179, "Parameter"};
constexpr ResText ValueColumn{59180, "Value"};
constexpr ResText EsdColumn{59181, "ESD"};
constexpr ResText RoundColumn{59182, "Round"};
constexpr ResText ShiftColumn{59183, "Shift"};
constexpr ResText NoteTip{40666, "Notepad (Ctrl+D for Date, Ctrl+F/R for File/Report Note)"};

constexpr ResText WyckoffCount{59601, "Wyckoff = %1"};
constexpr ResText ConstraintColumn{59602, "Constraint"};
constexpr ResText AtomLabelColumn{59603, "Atom"};
constexpr ResText StartingValue{59604, "Starting Value = %1"};
constexpr ResText OccupancyTip{59605, "Site Occupancy (1=Full, 0=Vacant)"};
constexpr ResText BEquationTip{59606, "Equation for Isotropic B Constraint"};
constexpr ResText EquationTooLong{59607, "A constraint equation may have at most %1 characters!"};
constexpr ResText All{580, "&All"};
// The shortcut letter need not come first: a button shows this as xyz and answers to Alt+Z.
constexpr ResText XyzCaption{59608, "xy&z"};
constexpr ResText BCaption{59609, "&B"};
// The same two keys carry the same meaning in the next two tips, so a change to one belongs in all
// three.
constexpr ResText AllAtomsTip{59610, "Check All (Ctrl: Cations, Shift: Anions)"};
constexpr ResText XyzTip{59611, "Coordinates (Ctrl: Cations, Shift: Anions)"};
constexpr ResText BTip{59612, "Isotropic B's (Ctrl: Cations, Shift: Anions)"};
constexpr ResText SpinRoundsTip{59613, "L>Round Up | R>Round Down"};
constexpr ResText RemoveHydrogensCaption{59614, "&H"};
constexpr ResText RemoveHydrogensTip{59615, "Remove All &Hydrogen Atoms from Atom List"};
constexpr ResText InitAtomsTip{59616, "Initialize All Atomic Parameters"};
constexpr ResText ClearEquationsCaption{59617, "&E"};
constexpr ResText ClearEquationsTip{59618, "Clear All Constraint Equations for N's & B's"};
constexpr ResText NoHydrogen{59619, "There is no hydrogen on atom list."};
constexpr ResText ShowAtomsTip{59620, "Show Atomic Controls (Ctrl: Convert to Structureless)"};
constexpr ResText ProfileCorrelations{59621, "Show Profile Correlations"};
constexpr ResText CorrelationsTip{59622, "Correlations of the Refined Parameters"};
constexpr ResText NoAmorphous{61700, "No Amorphous Profile"};
constexpr ResText AmorphousPearson{61701, "Amorphous Profile = Pearson-VII"};
constexpr ResText AmorphousPseudoVoigt{61702, "Amorphous Profile = pseudo-Voigt"};
// Here the range is part of the wording, unlike the phase limit, so a different range means
// editing this text.
constexpr ResText AmorphNumberTip{61703, "Amorphous Profile # from 0 to 9"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Height{1661, "Height"};
constexpr ResText WpfSHTip{41309, "Exponent/Lorentzian"};
constexpr ResText WpfSKTip{41310, "Skewness/Asymmetry"};
constexpr ResText AreaCounts{757, "Area(Counts)"};
// I/Ic compares a phase's strongest line with that of corundum in an equal mixture by weight; a
// ratio of 3 means three times as strong.
constexpr ResText RirTip{45108, "Reference Intensity Ratio (I/Ic)"};
constexpr ResText ReinitializeTip{61704, "Re-initialize Parameters"};

} // namespace kelo::Str
