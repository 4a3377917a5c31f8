#pragma once

// A lattice as the quadratic form Q = 1/d^2 = A h^2 + B k^2 + C l^2 + D hk + E hl + F kl, and the part of it that
// each crystal system leaves free.

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <array>
#include <optional>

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
};

/// A form whose terms make a cell with edges of `shortest` to `longest` angstrom and angles of 45 to 150 degrees.
std::optional<QuadraticForm> MakeForm(const FormTerms& terms, double shortest, double longest);

/// The terms in the system's unknowns: of h^2 + k^2 + l^2 for cubic; h^2 + hk + k^2 and l^2 for hexagonal; h^2 + k^2
/// and l^2 for tetragonal; h^2, k^2 and l^2 for orthorhombic; those and hl for monoclinic with unique axis b; all six
/// for triclinic.
int FormRow(CrystalSystem system, Miller m, double* row);

/// The six terms from the unknowns of a system.
FormTerms ExpandForm(CrystalSystem system, const double* unknowns);

} // namespace kelo
