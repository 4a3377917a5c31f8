// The model of a whole pattern fitting: a global record of set-up values and global parameters, up to 16
// phases (each a refinement record and a phase model), the atoms of the structure phases, the reference lines
// of the structureless phases and the overlaid scans that take part as whole components.
//
// The fitting window edits this model; the refinement (engine/wholefit) reads it and returns a refined copy.
// The control file stores the records field by field in the order declared here (see XferWPFGlobal and the
// others below): a field that the stored form carries but nothing reads is kept as a named spare.
//
// Every refinable quantity is a WPFParamRec. A parameter takes part from its Round on, once its Flag is set;
// Round 10 means never. Parameters are numbered 1..NPT in a fixed order (ParamNumbering) and named by a
// ParamDescRec (Owner, Code), whose short label and description come from ParamLabel and ParamDescription.
#pragma once

#include "engine/model/structure.h"
#include "numlib/cell/cellrec.h"
#include "numlib/fit/fitrecords.h"
#include "platform/list.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kelo {

class Codec;

constexpr int MaxWPFPhases = 16;       // "Maximum %1 Phases Allowed in Refinement!"
constexpr int BackCoefCount = 10;      // c0..c7, then entry 8 the 1/2T^2 and entry 9 the 1/2T term
constexpr int GlobalParamCount = 10;   // instrument terms; 0..7 refinable
constexpr int RefinableGlobals = 8;    // GlobalParam 0..7
constexpr int AmorphProfileCount = 10; // amorphous profiles of 5 parameters each
constexpr int AmorphParamsEach = 5;    // position, height, FWHM, mixing, skewness
constexpr int ExclRegionCount = 10;
constexpr int PhaseParamCount = 6; // 0..4 refinable, 5 spare
constexpr int IFWMax = 32;         // individual FWHM entries of a phase
constexpr int AtomParamsEach = 5;  // x, y, z, B, occupancy
constexpr int PhaseSlotCount = 14; // numbers of a phase before its individual FWHMs (PhaseParam 0..4 to FWHMParam 2)
constexpr int NeverRound = 10;     // the Round of a parameter that is not refined in this refinement
constexpr int MaxLineIntensities = 64; // a phase with more lines gets no individual line intensities

/// One refinable parameter. Stored as 16 bytes: Flag and Round as 16 bits, then three floats.
struct WPFParamRec {
    /// Refined. In the individual FWHM entries (WPFPhaseRec::IFW) a set Flag marks an entry that is held, that
    /// of a weak line or one whose ESD exceeded its value; the engine refines only entries without it.
    bool Flag = false;
    /// The round from which the parameter is refined. In IFW entries: the first line number of the group.
    int Round = 1;
    float Value = 0;
    /// The value that the parameter started from ("Value0" in the window's terms). In IFW entries: the 2-theta
    /// of the group's first line.
    float Start = 0;
    float Variance = 0; // squared ESD from the last final pass; 0 unknown, negative invalid

    bool operator==(const WPFParamRec&) const = default;
};

/// Sets Value and Start to `value` and clears the variance: every (re)initialisation of a parameter.
void SetParam(WPFParamRec& param, float value);

/// The profile function of the phases. The values are stored.
enum class WPFShape {
    PearsonVII = 0,
    PseudoVoigt = 1,
    Gaussian = 2, // the pseudo-Voigt function with its Lorentzian fraction held at 0
};

/// The geometry of the Lorentz-polarisation factor. The values are stored.
enum class LPGeometry {
    None = 0,           // "Omit LP Correction"
    Diffractometer = 1, // "Diffractometer LP": reflection geometry
    Guinier = 2,        // "Guinier Camera LP"
    FlatImagePlate = 3, // "Flat ImagePlate LP": no Lorentz factor of its own, L = sin(theta)
};

/// How a phase takes part. The values are stored.
enum class PhaseUse {
    Excluded = 0, // "Exclude from Refinement"
    Fixed = 1,    // "Include but not Refined": it adds to the pattern, none of its parameters move
    Refined = 2,  // "Include to be Refined"
};

/// The kind of an amorphous profile. The values are stored.
enum class AmorphKind { Off = 0, PearsonVII = 1, PseudoVoigt = 2 };

/// GlobalParam entries: the instrument terms, with the captions ZO SD AD FS MC A2 EC BF.
enum GlobalTerm {
    ZeroOffset = 0,    // 2-theta, degrees
    Displacement = 1,  // times cos(theta)
    AxialDiverg = 2,   // times cot(2theta)
    FilmShrink = 3,    // times 2theta
    Monochromator = 4, // polarisation coefficient of the LP factor
    Ka2Broadening = 5, // extra FWHM of the K-alpha-2 lines, relative
    Eccentricity = 6,  // times sin(2theta)
    SpareTerm = 7,     // refinable, but no correction uses it
};

/// PhaseParam entries.
enum PhaseTerm {
    ScaleFactor = 0,
    OverallB = 1,  // square angstrom
    Thickness = 2, // thin-specimen absorption term
    MarchR1 = 3,   // March coefficient of the first orientation vector; 1 = random
    MarchR2 = 4,
};

/// An excluded 2-theta region; the list ends at the first region with From = To.
struct ExclRegionRec {
    float From = 0;
    float To = 0;
    bool operator==(const ExclRegionRec&) const = default;
};

/// The global record: set-up values and global parameters. Stored as 1510 bytes. Field names where the window's
/// terms differ: From2T/To2T (TwoThetaLo/Hi), RangeStep (TwoThetaIncrement), ExpectedR (EFactor),
/// AmorphFraction/AmorphVariance (AmorpWtPct/AmorpWtEsd), AmorphRIR (AmorpRIR), BackPoly (BackModel),
/// ShapeChoice (ShapeFunction), LPKind (GlobalCorrOn, LPGeometry), AmorphShape (AmorpKind), AmorphSum
/// (AmorpArea), GlobalParam (Instrument), AmorphParam (AmorpPar), MixParam (MixPar), SkewParam (SkewPar).
/// LastPhase, LastAtom and RefLineCount are stored in their places but held by the lists of WPFModel.
struct WPFGlobalRec {
    float From2T = 0; // degrees
    float To2T = 0;   // grows by RangeStep per round
    float RangeStep = 0;
    float RFactor = 0;        // fraction, kept by the cycle
    float ExpectedR = 0;      // fraction
    float AmorphFraction = 0; // weight fraction of "Others + Amorphous", 0..1
    float AmorphVariance = 0;
    float AmorphRIR = 0; // calibration constant of the amorphous area
    float MaxFWHM = 0;   // degrees; upper limit of an individual FWHM, 0 until seeded
    float Spare1 = 0;
    bool OptAnomalous = false;    // "Apply Anomalous Scattering"
    bool OptIsoBOnly = false;     // "Use Isotropic B Value Only"
    int BackOrder = 0;            // order of the background polynomial
    bool BackPoly = true;         // the refined polynomial ("Polynomial"); false the fixed curve ("Fixed-BG")
    bool OptToConvergence = true; // "Refine to Convergence"
    bool OptWeightSqrt = false;   // "LS Weighting in 1 / Sqr(I)"
    bool OptNegScale = false;     // "Allow Negative Scale Factor"
    bool OptNegB = false;         // "Allow Negative Isotropic B"
    bool OptDampShifts = true;    // "Damp Parameter Shifts"
    bool OptCentroid = false;     // "Reflection at Peak Centroid"
    WPFShape ShapeChoice = WPFShape::PseudoVoigt;
    bool OptNegOcc = false;      // "Allow Negative Occupancy"
    bool StdOfMixture = false;   // StdBasis: the internal standard is a fraction of the mixture, else of the sample
    bool OptWeightSin = false;   // "LS Weighting in Sin(Theta)"
    bool OptFileWeights = false; // "Use External Weighting for Individual Data Points"
    kelo::LPGeometry LPKind = kelo::LPGeometry::Diffractometer;
    bool OptCaglioti = false; // "Caglioti's FWHM Function": FWHM^2 = t0 + t1 tan(theta) + t2 tan(theta)^2
    float Spare2 = 0;
    float GlobalParticleSize = 0;                       // micrometres, for all phases; 0 = per phase
    SizeStrainMode SizeMode = SizeStrainMode::SizeOnly; // the crystallite size and strain analysis of the widths
    bool Brindley = false;                              // micro-absorption correction
    std::array<bool, 2> SampleShape{};                  // cylindrical, spherical specimen absorption correction
    std::array<float, 2> SampleRadius{};                // mm
    std::array<ExclRegionRec, ExclRegionCount> ExclRegion{};
    std::array<kelo::AmorphKind, AmorphProfileCount> AmorphShape{};
    std::array<float, AmorphProfileCount> AmorphSum{}; // summed calculated counts of each amorphous profile
    std::array<WPFParamRec, BackCoefCount> BackCoef{};
    std::array<WPFParamRec, GlobalParamCount> GlobalParam{};                      // GlobalTerm
    std::array<WPFParamRec, AmorphProfileCount * AmorphParamsEach> AmorphParam{}; // profile a: 5a..5a+4
    std::array<WPFParamRec, 3> MixParam{};  // p0, p1: mixing (pseudo-Voigt) or exponent (Pearson VII) = p0 + p1 2T
    std::array<WPFParamRec, 3> SkewParam{}; // s0, s1: skewness = s0 exp(-s1 2T^2)
    std::array<WPFParamRec, 3> SpareParam{};

    bool operator==(const WPFGlobalRec&) const = default;
};

/// The refinement data of a phase. Stored as 856 bytes. The window's terms: NoQuant (NoWtPct), IsStandard
/// (IntStandard), WidthMode (ProfileKind), IFWCount (FwhmCount), RIRErrPct (RIRUncertainty), WtFraction/WtVariance
/// (WtPct/WtEsd), ParticleSize (GrainSize), QuantAux (MinIntensity), LineIntensityOn (ListFlags),
/// LineIntensityCount (IntensityCount), StructParamCount (AtomParamCount), PhaseParam (Scale), CellLengths
/// (CellABC), FWHMParam (FwhmPoly), IFW (Fwhm).
struct WPFPhaseRec {
    bool NoQuant = false; // left out of the weight fractions
    bool NoKa2 = false;   // its lines get no K-alpha-2 component
    /// > 0 a structure phase with that many atoms; < 0 a structureless phase with -AtomCount reference lines.
    int AtomCount = 0;
    /// The index before the phase's first atom (structure phase) or reference line (structureless phase).
    int FirstAtom = 0;
    int StructParamCount = 0; // refined atom parameters, set by ParamNumbering
    bool IsStandard = false;  // the internal standard; at most one phase
    PhaseUse Use = PhaseUse::Refined;
    bool WidthMode = false; // the widths come from the individual FWHM entries, not the FWHM polynomial
    int IFWCount = 0;       // individual FWHM entries in use, at most IFWMax
    int RIRErrPct = 0;      // uncertainty of the RIR, percent
    float RIR = 0;          // I/Ic
    float WtFraction = 0;   // 0..1
    float WtVariance = 0;
    float ParticleSize = 1;                                // micrometres, for the Brindley correction
    float QuantAux = 0;                                    // intensity cut-off in percent, edited with the RIR
    bool LineIntensityOn = false;                          // the reference lines' intensities are parameters
    int LineIntensityCount = 0;                            // those parameters, set by ParamNumbering
    int Pen = 0;                                           // RGB colour
    std::array<std::uint8_t, 8> Reserved{};                // kept as read
    std::array<WPFParamRec, PhaseParamCount> PhaseParam{}; // PhaseTerm
    /// a, b, c (angstrom) and alpha, beta, gamma (degrees). During a refinement the engine refines the
    /// reciprocal-metric terms in their places and turns them back into cell constants.
    std::array<WPFParamRec, 3> CellLengths{};
    std::array<WPFParamRec, 3> CellAngles{};
    std::array<WPFParamRec, 3> FWHMParam{}; // f0, f1, f2 (t0, t1, t2 with OptCaglioti)
    std::array<WPFParamRec, 3> SpareGroup{};
    std::array<WPFParamRec, IFWMax> IFW{}; // individual FWHM entries, sorted by first line number
    /// Not stored: f0 was typed, so that the first calculation keeps it rather than take it from the pattern's peaks.
    bool TypedWidth = false;

    bool operator==(const WPFPhaseRec&) const = default;
};

/// The model of a phase: its cell, structure header and texts, with the figures of its lines. The window's
/// terms: IScale (LineScale), MaxRef2T (TwoThetaMax), MaxLineI/MaxLine2T (StrongIntensity/StrongTwoTheta),
/// CardNumber (RefID), Cell (PhaseCell), Header (PhaseHeader); the orientation vectors OV1 and OV2 are
/// Header.OrientVector1 and 2. The engine's work values of a pass live in the engine.
struct WPFModelRec {
    bool HasLattice = false; // the lattice is known and refinable
    int StrongLine = 0;      // number of the strongest reference line
    int IScale = 100;        // full scale of the reference intensities (100, 1000 or 10000)
    float MaxRef2T = 0;      // degrees: upper 2-theta of the reference lines
    float MaxLineI = 0;      // largest corrected line intensity
    float MaxLine2T = 0;     // and its 2-theta
    int LineCount = 0;       // not stored: the lines of the phase at its last calculation, 0 before one
    float Tau = 0;           // not stored: Brindley's particle-absorption factor of the last update, 0 before one
    CellRec Cell;
    StructRec Header;
    QString Name;
    QString Formula;
    QString Reference;
    QString Note;
    QString CardNumber; // the "PDF %1 Already on List!" test compares it

    bool operator==(const WPFModelRec&) const = default;
};

struct WPFPhase {
    WPFPhaseRec Rec;
    WPFModelRec Model;
    /// Its entry in the phase list as it joined from a reference overlay or an indexed cell; empty for its name and
    /// formula, which a structure, a phase converted from one and a phase of a control file show. Not stored.
    QString ListText;
    /// The wavelength (angstrom) whose f' and f'' the phase's atoms hold, as read or typed for it; 0 where it is not
    /// known, as for a phase of a control file. Not stored.
    float AnomalousLambda = 0;
    bool operator==(const WPFPhase&) const = default;
};

/// The refinement data of an atom. Stored as 128 bytes.
struct WPFAtomRec {
    /// Stored with SameSiteOf as one number: 0 an atom that is not refined (hydrogen, vacancy), -1 a refinable one,
    /// k > 0 a refinable one on the site of atom k.
    bool Refinable = true;
    int SameSiteOf = 0;       // the atom (of the phase) whose site this atom shares; 0 none
    std::array<int, 3> Tie{}; // TieX, TieY, TieZ: coordinate tie codes of the special position
    float OffsetY = 0;        // offsets of the tied y and z
    float OffsetZ = 0;
    QString BTieText;                                    // B constraint equation, 16 characters as stored
    QString OccTieText;                                  // occupancy constraint equation
    std::array<WPFParamRec, AtomParamsEach> AtomParam{}; // x, y, z, B, occupancy
    /// The B that AtomParam's B started from was the default B, not the atom's own, so that a reset to the starting
    /// values takes the atom's mark back with its B. Not stored: read from a control file it is the stored B's mark.
    bool StartBDefault = false;
    /// The ESDs of x, y, z, B and the occupancy that the atom's values started with, as its structure gave them, which
    /// a reset to the starting values gives back with them. Not stored: read from a control file they are the stored
    /// atom's where its values are their starts, and none where a fit moved them.
    std::array<float, AtomParamsEach> StartEsd{};

    bool operator==(const WPFAtomRec&) const = default;
};

/// The ESDs of the atom's x, y, z, B and occupancy, in the order of WPFAtomRec's AtomParam.
std::array<float, AtomParamsEach> AtomEsds(const AtomRec& atom);

/// Sets the atom's ESD of x, y, z, B or the occupancy (`kind` in the order of AtomParam).
void SetAtomEsd(AtomRec& atom, int kind, float esd);

/// Takes the atom's mark of its B and its ESDs as those of the values that `refine` starts from.
void TakeAtomStart(const AtomRec& atom, WPFAtomRec& refine);

/// A reference line of a structureless phase. Stored as 20 bytes.
struct PhaseRefLineRec {
    float RefinedI = 0; // the individually refined intensity; 0 none yet
    float RefinedIEsd = 0;
    int RefI = 0; // reference intensity
    std::array<int, 3> Hkl{};
    int RefI2 = 0;       // a second reference intensity column
    bool FixedI = false; // the individual intensity is not refined ("IntensityHeld")

    bool operator==(const PhaseRefLineRec&) const = default;
};

/// An overlaid scan that can take part as a whole component (the window's WPFScanRec).
struct OverlayPhaseRec {
    int Pen = 0;
    float RIR = 0;
    float WtFraction = 0;
    float WtVariance = 0;
    WPFParamRec PatternScale; // its Flag: the scan takes part ("PS")

    bool operator==(const OverlayPhaseRec&) const = default;
};

/// The whole model. Phases are numbered 0..LastPhase(); atoms and reference lines from 1, element 0 of their
/// lists being stored but not used. Atom j of phase i is Atoms[Phases[i].Rec.FirstAtom + j].
struct WPFModel {
    WPFGlobalRec Global;
    List<WPFPhase> Phases;
    NumberedList<AtomRec> Atoms;            // "WPFAtoms"; the window's PhaseAtoms
    NumberedList<WPFAtomRec> AtomRefine;    // parallel to Atoms; the window's AtomParams
    NumberedList<PhaseRefLineRec> RefLines; // "PhaseRefLines"
    List<OverlayPhaseRec> OverlayPhases;    // entry k belongs to overlaid scan k + 2
    QString Title;                          // "Graph/Report Title"
    QString Notes;

    int LastPhase() const { return Phases.Count() - 1; }
    int LastAtom() const { return Atoms.Count(); }
    int RefLineCount() const { return RefLines.Count(); }

    bool operator==(const WPFModel&) const = default;
};

/// The display-option word of the fitting window (registry value "LID"). Bits 1..5 are the layers of the main
/// window's drawing of the fitted pattern.
namespace WPFDisplay {
constexpr int ReflectionMarkers = 0x0001;   // "Show Reflection Markers"
constexpr int PhaseLabels = 0x0002;         // the markers' labels: the phase's name,
constexpr int IntensityLabels = 0x0004;     // the intensity in percent of the phase's strongest,
constexpr int HklLabels = 0x0008;           // the indices,
constexpr int NumberLabels = 0x0010;        // the phase's number in front
constexpr int TickRow = 0x0020;             // the markers stand in a row along the bottom
constexpr int BackgroundCurve = 0x0040;     // "Show Background Curve"
constexpr int AmorphousProfiles = 0x0080;   // "Show Amorphous Profiles"
constexpr int ProfileCorrelations = 0x0200; // "Show Profile Correlations"
constexpr int DifferencePattern = 0x0400;   // "Show Difference Pattern"
constexpr int ParameterShift = 0x0800;      // "Show Parameter Shift%"
constexpr int WarningMessages = 0x1000;     // "Show Warning Messages"
constexpr int Default = 0x1C01;
} // namespace WPFDisplay

/// The model of the fitting window.
inline WPFModel CurrentWPFModel;

/// Names a parameter: Owner 0 a global one, 1..16 one of phase Owner - 1, 17..26 one of amorphous profile
/// Owner - 17, negative one of atom -Owner of phase `Phase`. The window calls the table "ParamIndex" and the
/// fields Group and Code.
struct ParamDescRec {
    int Owner = 0;
    int Code = 0;
    int Phase = -1; // the phase of an atom parameter; the phase of a phase parameter; -1 otherwise

    bool operator==(const ParamDescRec&) const = default;
};

/// Codes of the owners and of the codes, as the parameter numbering uses them.
namespace ParamCode {
constexpr int GlobalFirst = 10; // 10..17: GlobalParam
constexpr int MixFirst = 20;    // 20, 21
constexpr int SkewFirst = 30;   // 30, 31
constexpr int ScanFirst = 40;   // 40 + k: PatternScale of overlay k
constexpr int CellLengthFirst = 5;
constexpr int CellAngleFirst = 8;
constexpr int FWHMFirst = 11;
constexpr int IFWFirst = 14;  // 14..50: IFW(Code - 14), labelled F(Code - 13)
constexpr int LineFirst = 51; // individual intensity of line Code - 50
constexpr int AmorphOwnerFirst = 17;
} // namespace ParamCode

/// The parameter numbering of a model: descriptors 1..NPT (element 0 unused) in the fixed order: background
/// coefficients, instrument terms, mixing and skewness, overlay scales, amorphous profiles (the first
/// GlobalCount numbers), then per phase in use its 14 slots, individual FWHMs, line intensities and atom
/// parameters. Building it also sets each phase's StructParamCount and LineIntensityCount.
struct ParamNumbering {
    std::vector<ParamDescRec> Desc; // 1..NPT
    int GlobalCount = 0;
    int NPT() const { return static_cast<int>(Desc.size()) - 1; }
};
ParamNumbering NumberParams(WPFModel& model);

/// The record of a parameter, for any but the individual intensity of a reference line.
WPFParamRec& ParamOf(WPFModel& model, const ParamDescRec& desc);
const WPFParamRec& ParamOf(const WPFModel& model, const ParamDescRec& desc);
/// Whether a parameter is the individual intensity of a phase's reference line, which its line holds.
bool IsLineIntensity(const ParamDescRec& desc);
PhaseRefLineRec& RefLineOf(WPFModel& model, const ParamDescRec& desc);
const PhaseRefLineRec& RefLineOf(const WPFModel& model, const ParamDescRec& desc);

/// The short label ("ZO", "SF(2)", "x12", "c-1") and the long description of a parameter. With more than one
/// phase in use, labels of phase and atom parameters carry the phase number.
QString ParamLabel(const WPFModel& model, const ParamDescRec& desc, int usedPhases);
QString ParamDescription(const WPFModel& model, const ParamDescRec& desc);

/// The counting operations of the numbering.
int CountUsedPhases(const WPFModel& model, bool skipStandard);
/// The overlaid scans whose scale is refined.
int CountScanFits(const WPFModel& model);
/// The components whose weight percent is given: the phases in use that are not left out of the weights, and the
/// overlaid scans whose scale is refined.
int CountWeighedComponents(const WPFModel& model);
/// The linear absorption (1/cm) of the specimen from the densities and mass absorption of the phases in use that are
/// quantified, by their weight fractions (equal ones before they are known); 0 without such data.
double MeanLinearAbsorption(const WPFModel& model);
bool HasOrientationVector(const WPFModelRec& phase, int term); // term MarchR1 or MarchR2
int IndividualFWHMCount(const WPFPhaseRec& phase);
int LineIntensitySlots(const WPFPhaseRec& phase, int lineCount);
int CountAtomParams(const WPFModel& model, int phase);
/// Refined parameters: mode 0 all, otherwise without the profile terms (mixing, skewness, FWHMs, line intensities).
int CountRefinedParams(const WPFModel& model, int mode);
/// The index of the last individual FWHM entry whose first line is not above `line`.
int FindFWSlot(const WPFPhaseRec& phase, int line);
/// True when some used phase has atoms: then the monochromator term is a parameter.
bool AnyStructurePhase(const WPFModel& model);

/// The phase's name, followed by " - " and its formula when it has one.
QString PhaseTitle(const WPFPhase& phase);

/// A new phase's defaults: rounds and starting values of its parameters.
WPFPhase NewWPFPhase();
/// An empty model with the starting values of its global parameters.
WPFModel NewWPFModel();

/// The stored forms of the records.
void XferWPFParam(Codec& c, WPFParamRec& param);
void XferWPFGlobal(Codec& c, WPFGlobalRec& global, int& lastPhase, int& lastAtom, int& refLineCount);
void XferWPFPhaseRec(Codec& c, WPFPhaseRec& phase);
void XferWPFAtomRec(Codec& c, WPFAtomRec& atom);
void XferPhaseRefLine(Codec& c, PhaseRefLineRec& line);
/// After reading an atom and its refinement record: a B refined below zero travels in the stored atom as a B that
/// was not given, of the same size, while its B parameter keeps the sign. The atom gets the refined B again.
void RestoreRefinedB(AtomRec& atom, const WPFAtomRec& refine);

} // namespace kelo
