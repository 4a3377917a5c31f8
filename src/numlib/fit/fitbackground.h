#pragma once

// The background polynomials of profile fits.

#include "numlib/fit/fitrecords.h"

#include <optional>

namespace kelo {

/// The polynomial of the first `terms` coefficients at an angle.
double BackPolynomial(const BackCoefficients& coefficients, int terms, double twoTheta);

/// The fit group whose background lies under an angle. Group 0 stands for the current fit inside its range, and
/// elsewhere for the highest group that covers the angle; none when no group does.
std::optional<FitGroup> BackgroundGroup(int group, double twoTheta, const FitSetupRec& setup);

/// The background counts of that fit group at an angle: at least 1, or 0 when no polynomial applies.
int PFitBG(int group, double twoTheta, const FitSetupRec& setup);

/// Whether the background under an angle is a polynomial: that of the fit group that lies there, whichever way the
/// next range is to be fitted, and only where no group does, the current setting. Otherwise it is the pattern's
/// background curve.
bool OnBackPolynomial(int group, double twoTheta, const FitSetupRec& setup);

/// A background polynomial over an abscissa that runs from -1 to 1 across the fit range. The stored powers of
/// 2-theta / 100 are too nearly parallel, over a few degrees, to be refined themselves.
class CentredBasis {
public:
    using Coefficients = std::array<double, MaxBackTerms>;

    CentredBasis(double from, double to);

    double Abscissa(double twoTheta) const;
    Coefficients FromStored(const BackCoefficients& stored, int terms) const;
    BackCoefficients ToStored(Coefficients centred) const;

private:
    /// (2-theta / 100)^power in this basis.
    Coefficients StoredPower(int power) const;

    double m_middle;
    double m_halfRange;
};

} // namespace kelo
