// Ties between the atoms of a structure phase: constraint equations of B and occupancy ("b1=1-b2", "n3=0.5*n1"),
// the coordinate ties of special positions (y = x, z = 1/2 - x, ...) and atoms that share a site. Parsed once per
// refinement into forms that give the tied values and their derivatives by the values they follow.
#pragma once

#include "engine/model/wholefit.h"

#include <optional>
#include <vector>

namespace kelo {

/// A constraint equation: a sum of terms, each a product of numbers and atom values, some of them divisors.
class ConstraintForm {
public:
    /// The form of `text` for atom `self` of a phase of `atomCount` atoms, with the variable letter 'b' or 'n';
    /// nothing when it names no other atom of the phase. Everything up to the first "=" is passed over.
    static std::optional<ConstraintForm> Parse(const QString& text, QChar letter, int self, int atomCount);

    /// Its value, with `values[m]` the value of atom m (1..atomCount).
    double Value(const std::vector<double>& values) const;
    /// Its derivative by the value of atom `atom`: the coefficient of that atom.
    double Slope(const std::vector<double>& values, int atom) const;
    /// The atoms that it reads.
    std::vector<int> Atoms() const;

private:
    struct Factor {
        double Number = 1;
        int Atom = 0; // 0 for a number
        bool Divide = false;
    };
    std::vector<std::vector<Factor>> m_terms;
};

/// The ties of the atoms of one phase, atoms numbered 1..AtomCount within it.
struct PhaseTies {
    int AtomCount = 0;
    std::vector<WPFAtomRec> Refine;                   // 1..AtomCount; element 0 unused
    std::vector<std::optional<ConstraintForm>> BForm; // of atoms whose B is not refined
    std::vector<std::optional<ConstraintForm>> OccForm;

    static PhaseTies Of(const WPFModel& model, const WPFPhaseRec& phase);

    /// The values of an atom parameter that follow from the others: coordinate ties, shared sites and equations.
    /// `xyz[a]`, `b[a]` and `occ[a]` hold the values of every atom and are changed in place.
    void Apply(std::vector<std::array<double, 3>>& xyz, std::vector<double>& b, std::vector<double>& occ) const;

    /// How a value (atom, kind 0..4) moves with the refined parameter (atom, kind): pairs of (atom, kind) and
    /// factor, the parameter itself first with factor 1.
    struct Follower {
        int Atom = 0;
        int Kind = 0;
        double Factor = 1;
    };
    std::vector<Follower> Followers(int atom, int kind, const std::vector<double>& b,
                                    const std::vector<double>& occ) const;
};

/// The tie of a y or z that follows another coordinate: "y = x", "y = -x", "y = 2x", "z = x", "z = y", "z = -x" or
/// "z = -y", with "+" and the offset appended when there is one ("y = x+1/2", "z = -x+-1/4"); empty for any other
/// coordinate or code.
QString SpecialPosText(const WPFAtomRec& atom, int kind, bool fractions);

} // namespace kelo
