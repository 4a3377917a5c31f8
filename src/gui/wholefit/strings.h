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
constexpr ResText WpfMixTip{41283, "Exponent/Lorentzian = p0 + p1 * 2Theta"};
constexpr ResText WpfSkewTip{41286, "Skewness/Asymmetry = s0 * exp(-s1 * 2T^2)"};
constexpr ResText WpfScaleTip{41293, "Overall Intensity Scale Factor"};
constexpr ResText WpfTFTip{41294, "Overall Temperature Factor (B)"};
constexpr ResText WpfTSTip{41295, "Thin Specimen Absorption Correction"};
constexpr ResText WpfPOTip{41296, "Preferred Orientation Correction"};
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
constexpr ResText Adding{40060, "Adding [%1]"};

constexpr ResText GlobalTab{59082, "&Global"};
constexpr ResText NoteTab{59083, "&Note"};
constexpr ResText EpsTab{59084, "&EPS"};
constexpr ResText EpsTabTip{59085, "Estimated Parameter Shifts"};
constexpr ResText RefineTip{59086, "Ctrl Key Down: One Round per Click"};
constexpr ResText LoadControlTip{59087, "Load an existing control file (Ctrl=Reload)"};
constexpr ResText SaveControlTip{59088, "Save current setup to a control file"};
constexpr ResText StructureWindowTip{59089, "Show XRD Simulation Dialog"};
constexpr ResText AllParameters{59090, "&All Parameters"};
constexpr ResText PrintLattice{59091, "&Lattice Constants"};
constexpr ResText PrintQuantitative{59092, "&Quantitative Results"};
constexpr ResText CreateReport{59093, "&Create New Report..."};
constexpr ResText BrowseReport{59094, "&Browse Old Report..."};
constexpr ResText SaveBeforeClosing{59095, "Save the current data to a refinement control file?"};
constexpr ResText ControlFileKind{59096, "Refinement Control File"};
constexpr ResText ControlFileLoaded{59097, "[%1] Loaded"};

constexpr ResText FixedBg{59098, "Fixed-BG"};
constexpr ResText PolynomialBg{59099, "Polynomial"};
constexpr ResText BackFunctionTip{59100, "Background Fitting Function"};
constexpr ResText BackOrderTip{59101, "Order of Polynomial"};
constexpr ResText BackFormula{59102, "BG = c0 + c1xT + c2xT^2 + c3xT^3 + ... + c-1/T + c-2/T^2"};
constexpr ResText C0Caption{59103, "c0:"};
constexpr ResText CMinus1{59104, "c-1"};
constexpr ResText CMinus2{59105, "c-2"};
constexpr ResText BackLockTip{59106, "Depress to Lock in the Background Model"};
constexpr ResText BackLockedWarning{59107, "Warning: Background Refinement Model is Locked."};
constexpr ResText RoundTip{59108, "Round Assignment of Parameter in Refinement"};
constexpr ResText StartRoundTip{59109, "Starting Round Number of Refinement"};
constexpr ResText PsfCaption{59110, "PSF:"};
constexpr ResText CagliotiFwhm{59111, "Caglioti's FWHM Function"};

constexpr ResText InitRangeCaption{59112, "&R"};
constexpr ResText InitRangeTip{59113, "Initialize Fitting Two-Theta Range"};
constexpr ResText RegionListTip{59114, "Two-Theta Region(s) Excluded from Refinement"};
constexpr ResText InputRegionTip{59115, "L>Enter Excluded Regions | R>Take Zoom Window"};
constexpr ResText IgnoreRegionsTip{59116, "Depress to Ignore the Excluded Regions"};
constexpr ResText EnterRegions{59117, "Enter Excluded Region(s) in Pair(s) of Two-Theta Values"};
constexpr ResText LineListLimit{59118, "Warning: d-I List Limited to %1(deg) in Structureless Phases."};
constexpr ResText DisplayOption{59119, "Display Option"};
constexpr ResText RHistoryGraph{59120, "R%"};
constexpr ResText ToConvergence{59121, "Refine to Convergence"};
constexpr ResText DampShifts{59122, "Damp Parameter Shifts"};
constexpr ResText WeightSqrt{59123, "LS Weighting in 1 / Sqr(I)"};
constexpr ResText Anomalous{59124, "Apply Anomalous Scattering"};
constexpr ResText ShowDifference{59125, "Show Difference Pattern"};
constexpr ResText BackgroundInR{59126, "Include Background in R%"};

constexpr ResText AddStructurePhase{59127, "Add a structure phase to the list"};
constexpr ResText RemoveDefinitionTip{40816, "Remove It from the List"};
constexpr ResText AcceptDrops{59128, "Accept Drag-Drop of Structure Data & Files"};
constexpr ResText ExcludePhase{59129, "Exclude from Refinement"};
constexpr ResText FixPhase{59130, "Include but not Refined"};
constexpr ResText RefinePhase{59131, "Include to be Refined"};
constexpr ResText AllAtomsExcluded{59132, "Unable to Add - All Atoms Excluded!"};
constexpr ResText StructurePhase{59133, "Structure Phase"};
constexpr ResText RemovePriorPhase{59134, "Remove Prior Phase [%1]?"};
constexpr ResText MaxPhases{59135, "Maximum %1 Phases Allowed in Refinement!"};
constexpr ResText LatticeTip{59136, "Lattice Constants (Unit Cell)"};
constexpr ResText RirCaption{59137, "RIR:"};
constexpr ResText WtPercentCaption{59138, "Wt%:"};
constexpr ResText ParameterColumn{59139, "Parameter"};
constexpr ResText ValueColumn{59140, "Value"};
constexpr ResText EsdColumn{59141, "ESD"};
constexpr ResText RoundColumn{59142, "Round"};
constexpr ResText ShiftColumn{59143, "Shift"};
constexpr ResText NoteTip{40666, "Notepad (Ctrl+D for Date, Ctrl+F/R for File/Report Note)"};

} // namespace kelo::Str
