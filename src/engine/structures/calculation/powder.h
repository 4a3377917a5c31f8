// The one calculator of the powder pattern of a crystal structure: reflections, structure factors, intensities and
// merged lines, and on request the derivatives that whole pattern fitting needs. A pure function of the structure,
// its operators, the radiation and the options; the structure window, the structure database, quantification and
// whole pattern fitting all call it. Large cells run on every core; the result does not depend on their number.
#pragma once

#include "engine/core/quantities/angles.h"
#include "engine/model/calcpattern.h"
#include "engine/model/structure.h"
#include "engine/structures/calculation/lpfactor.h"
#include "engine/structures/symmetry/operators.h"

#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace kelo {

/// What the calculation is for. The values are those that the callers pass on.
enum class CalcPurpose {
    Quiet = 0,       // readers and the structure database: findings go to the conversion log
    Interactive = 1, // the structure window's Calculate: progress and ESC
    Step = 2,        // recalculation after a parameter step or an edit: no progress, no messages
    Fitting = -1,    // whole pattern fitting: lines merged, neither scaled nor cut; |F| holds |F|^2 times the scale
};

struct Radiation {
    double Wavelength = 1.5405929; // angstrom
    int Anode = 0;                 // of AnodeTable; the user anode (7) has no absorption correction and I/Ic of 1
};

struct CalcOptions {
    CalcPurpose Purpose = CalcPurpose::Interactive;
    bool IndividualRefl = false; // every equivalent reflection and its Friedel mate listed alone, multiplicity 1
    int MaxReflections = 20000;  // before the Friedel split, which halves it
    float BeamInclination = 0;   // degrees, for the Guinier camera
    bool Derivatives = false;    // fill CalcResult::Derivatives (whole pattern fitting)
    /// Whole pattern fitting: the instrument's 2-theta errors, and the absorption mu*t (0 for none).
    AngleErrors ZeroTerms;
    float FittingMuT = 0;
    unsigned Threads = 0; // 0 for every core
    /// Asked now and then with the share done; false stops the calculation, and the reflections done are kept.
    std::function<bool(double)> Proceed;
    /// Told the number of reflections once they are known, before their intensities are calculated.
    std::function<void(int)> Counted;
};

/// The derivative parameters of an atom.
enum class DerivKind { X = 0, Y = 1, Z = 2, B = 3, Occupancy = 4 };
constexpr int DerivKinds = 5;

/// Of each reflection and atom, the derivatives of A and of B (before the centring factor) by x, y, z, B and
/// occupancy; with A and B of the reflection, Factor times (A dA + B dB) is the derivative of its intensity.
struct StructureDerivatives {
    int AtomCount = 0;
    std::vector<float> Factor; // per reflection, from 0: 2 x centring factor x the intensity factors x the scale
    std::vector<float> Terms;  // [reflection][atom 0..AtomCount][kind][of A, of B]

    float Term(int reflection, int atom, DerivKind kind, int part) const;
    /// A dA + B dB of the reflection (numbered from 1) for one atom and kind.
    float DerivativeTerm(int reflection, const CalcReflRec& refl, int atom, DerivKind kind) const;
};

struct CalcResult {
    ReflectionList Reflections; // element 0: the largest |F|, 100 / the largest intensity, the strongest one
    MergedLineList Lines;
    float RIR = 0;                    // I/Ic from the strongest line of a thick random powder on the diffractometer
    bool InvalidTemperature = false;  // an atom's anisotropic values were not positive definite
    std::vector<int> InvalidAtoms;    // their numbers; they were calculated with their Biso
    std::vector<int> CheckedAtoms;    // the numbers of the anisotropic atoms whose values were tested
    std::vector<int> NegativeBAtoms;  // of the atoms calculated with a B below zero, which no crystal has
    bool HalvedCrossTerms = false;    // the b(i,j) cross terms were found to be halved
    bool Stopped = false;             // Proceed said stop
    bool NoReflections = false;       // none lies in the 2-theta range
    float CutAtTwoTheta = 0;          // degrees; of more reflections than are calculated, only those up to here
    int UndefinedLp = 0;              // reflections given no intensity, as their LP factor has no value there
    StructureDerivatives Derivatives; // with CalcOptions::Derivatives

    bool HasIntensity() const { return Reflections[0].F > 0; }
};

/// The structure's reflections in its 2-theta range (Header.TwoThetaFrom to TwoThetaTo), with their intensities,
/// scaled, cut at Header.MinIntensity and merged into lines. `ops` are those of the structure's space group.
/// The structure's scattering-factor indices must be set (AssignScatFactors).
CalcResult CalcPowderPattern(const Structure& structure, const SymmetryOps& ops, const Radiation& radiation,
                             const CalcOptions& options);

/// The atoms, by their numbers, whose anisotropic values are no ellipsoid, so that the calculation takes them with
/// their Biso: those that CalcResult.InvalidAtoms lists once the atoms are set up, found without a reflection.
std::vector<int> AtomsOfInvalidTensors(const Structure& structure, const SymmetryOps& ops);

/// Only the structure factors and intensities of given reflections (h, k, l, multiplicity and d filled in), in the
/// structure's own axes, by the same steps as the whole calculation.
void CalcIntensities(const Structure& structure, const SymmetryOps& ops, const Radiation& radiation,
                     const CalcOptions& options, std::span<CalcReflRec> reflections, CalcResult& result);

/// Whether the absorption correction that the structure asks for is applied: its linear absorption coefficient is
/// known only at the wavelength of a built-in anode, and only where the table holds its elements.
bool AbsorptionApplies(const StructRec& header, int anode);

/// The phase angle of a structure factor, degrees 0 to 360.
float PhaseAngle(const CalcReflRec& refl);

} // namespace kelo
