#pragma once

// A lattice as the quadratic form Q = 1/d^2 = A h^2 + B k^2 + C l^2 + D hk + E hl + F kl, and the part of it that
// each crystal system leaves free.

#include "numlib/cell/cellrec.h"
#include "numlib/indexing/sortbyplace.h"
#include "numlib/lines/linerec.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kelo {

/// A to F.
using FormTerms = std::array<double, 6>;

struct QuadraticForm {
    FormTerms Terms{};
    std::array<double, 3> Edges{};  // of the direct cell, angstrom
    std::array<double, 3> Angles{}; // degrees
    /// Q at the best l of each h and k: the form of h and k that is left when l is eliminated.
    std::array<double, 3> Projected{}; // of h^2, k^2 and hk

    double Q(Miller m) const
    {
        const auto& [a, b, c, d, e, f] = Terms;
        return a * m.H * m.H + b * m.K * m.K + c * m.L * m.L + d * m.H * m.K + e * m.H * m.L + f * m.K * m.L;
    }

    /// The reflection whose Q lies nearest to `q`, if one lies within `tolerance`.
    std::optional<Miller> Nearest(double q, double tolerance, double* error = nullptr) const;

private:
    friend class FormReflections;

    /// Whether Nearest, asked for `q` within `tolerance`, weighs `m`, and if so, where among the two roots of l that
    /// it tries for the h and k of `m`: 0 or 1; -1 where it does not weigh it.
    int Weighs(Miller m, double q, double tolerance) const;
    /// The same for an index of one of each Friedel pair as the walk takes them: h >= 0, k >= 0 where h = 0 or the form
    /// has no terms of hk and kl, and l > 0 where h = k = 0.
    int WeighsOneOfPair(Miller m, double q, double tolerance) const;
    /// How far Nearest walks h and k for q within a tolerance, and whether it takes k >= 0 throughout.
    struct Walk {
        int HMost = 0;
        int KMost = 0;
        bool Mirrored = false;
    };
    /// Of q within a tolerance whose sum has the square root `reach`.
    Walk WalkOf(double reach) const;
    /// The discriminant of the k that Nearest walks for h: none where it is below zero and no l of h can come near q.
    double KSpan(int h, double q, double tolerance) const;
    /// The k that Nearest walks for h, from the square root of its discriminant.
    std::pair<int, int> KRange(const Walk& walk, int h, double root) const;
    /// The discriminant of the roots of l for h and k and Q = q, and into `linear`, the term of l that h and k make;
    /// no l comes within a tolerance t where it is below -4 C t.
    double LSpan(int h, int k, double q, double& linear) const;
    /// The l nearest to q of each root, from the term of l that h and k make and the square root of the discriminant,
    /// into `ls`: their count, one where there is no such term.
    int LsOf(double linear, double root, std::array<int, 2>& ls) const;
    /// What Weighs gives, where it can be told from the discriminants of k and of l and the term of l without their
    /// roots; -2 where it cannot.
    int WeighsWithoutRoots(Miller m, double q, double tolerance, double kSpan, double lSpan, double linear) const;
};

/// The reflections of a form up to a Q, by rising Q, one of each that Nearest tells apart: they answer Nearest for
/// each line of a pattern at a fraction of the cost of a walk through the reflections for each.
class FormReflections {
public:
    FormReflections() = default;
    /// Those of `form` whose Q is at most `highest`.
    FormReflections(const QuadraticForm& form, double highest);

    /// Lists those of `form` whose Q is at most `highest` in place of those listed.
    void List(const QuadraticForm& form, double highest);

    /// The Q up to which the reflections are at hand.
    double Highest() const { return m_highest; }

    /// As the form's Nearest, for `q` and `tolerance` whose sum is at most Highest().
    std::optional<Miller> Nearest(double q, double tolerance, double* error = nullptr) const;
    /// The same into `hkl`, where one lies within the tolerance, and `error`; whether one does.
    bool Nearest(double q, double tolerance, Miller& hkl, double& error) const;
    /// The same, beginning the walk at the place `from`, where the answer of an earlier form for the same line began
    /// it, and leaving there the place where this one began it.
    bool Nearest(double q, double tolerance, Miller& hkl, double& error, std::size_t& from) const;

private:
    struct Entry {
        double Q = 0;
        // The indices as Q takes them.
        double H = 0;
        double K = 0;
        double L = 0;

        Miller Hkl() const { return {int(H), int(K), int(L)}; }
    };
    /// How far beyond a bound a form's reflections are listed, in parts of it.
    static constexpr double Reach = 0.05;
    QuadraticForm m_form;
    double m_highest = -1;
    // The form that the reflections were listed for, and the Q up to which they hold all of its.
    FormTerms m_listedTerms{};
    double m_listedBound = 0;
    bool m_listedMirrored = false;
    std::vector<Entry> m_entries;
    SortRoom<Entry> m_room;
    // Where the last answer without a place of its own began its walk: a list is the scratch of one search, and asked
    // by one thread.
    mutable std::size_t m_last = 0;

    /// Q of each of `entries` in the form of `terms`, as qOf of List gives it: without the terms of hk and kl where
    /// `Mirrored`.
    template <bool Mirrored>
    static void Requantify(const FormTerms& terms, std::vector<Entry>& entries);
    /// The first of the reflections from `from` up to `to` whose Q is q or above, or `to`; those before `from` lie
    /// below q.
    std::size_t FirstFrom(std::size_t from, std::size_t to, double q) const;
};

/// A form whose terms make a cell with edges of `shortest` to `longest` angstrom and angles of 45 to 150 degrees.
std::optional<QuadraticForm> MakeForm(const FormTerms& terms, double shortest, double longest);

/// The terms in the system's unknowns: of h^2 + k^2 + l^2 for cubic; h^2 + hk + k^2 and l^2 for hexagonal; h^2 + k^2
/// and l^2 for tetragonal; h^2, k^2 and l^2 for orthorhombic; those and hl for monoclinic with unique axis b; all six
/// for triclinic.
constexpr int FormRow(CrystalSystem system, Miller m, double* row)
{
    const double h = m.H;
    const double k = m.K;
    const double l = m.L;
    switch (system) {
    case CrystalSystem::Cubic:
        row[0] = h * h + k * k + l * l;
        return 1;
    case CrystalSystem::Rhombohedral:
    case CrystalSystem::Hexagonal:
        row[0] = h * h + h * k + k * k;
        row[1] = l * l;
        return 2;
    case CrystalSystem::Tetragonal:
        row[0] = h * h + k * k;
        row[1] = l * l;
        return 2;
    case CrystalSystem::Orthorhombic:
        row[0] = h * h;
        row[1] = k * k;
        row[2] = l * l;
        return 3;
    case CrystalSystem::Monoclinic:
        row[0] = h * h;
        row[1] = k * k;
        row[2] = l * l;
        row[3] = h * l;
        return 4;
    default:
        row[0] = h * h;
        row[1] = k * k;
        row[2] = l * l;
        row[3] = h * k;
        row[4] = h * l;
        row[5] = k * l;
        return 6;
    }
}

/// The six terms from the unknowns of a system.
FormTerms ExpandForm(CrystalSystem system, const double* unknowns);

/// The form of the lattice of reciprocal vectors that `basis` makes of the reciprocal axes of `terms`: row i is the
/// new axis i in the old axes, and may hold halves where the new lattice holds points between the old ones.
FormTerms ChangedBasis(const FormTerms& terms, const std::array<std::array<double, 3>, 3>& basis);

/// The form of the same lattice on its three shortest independent reciprocal vectors.
FormTerms ShortestBasis(const FormTerms& terms);

} // namespace kelo
