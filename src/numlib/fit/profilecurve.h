#pragma once

// A fitted profile as a function of 2-theta, with its K-alpha-2 companion.

#include "numlib/fit/fitrecords.h"
#include "numlib/fit/peakshape.h"
#include "numlib/signal/kalpha2.h"

#include <array>
#include <optional>

namespace kelo {

/// Net height, 2-theta, FWHM, shape value and skewness, by EsdIndex.
using ProfileValues = std::array<double, 5>;

ProfileValues ValuesOf(const FitProfileRec& profile);

/// The flag by which a profile refines one of them.
RefineIndex RefineFlagOf(const FitProfileRec& profile, EsdIndex value);

class ProfileCurve {
public:
    /// Without a doublet the profile is one line.
    ProfileCurve(ProfileShape kind, const ProfileValues& values, const std::optional<Doublet>& doublet);
    ProfileCurve(const FitProfileRec& profile, const std::optional<Doublet>& doublet);

    /// Net counts.
    double Ka1At(double twoTheta) const;
    double Ka2At(double twoTheta) const;
    double At(double twoTheta) const { return Ka1At(twoTheta) + Ka2At(twoTheta); }

    /// The derivatives of At by the five values.
    ProfileValues SlopesAt(double twoTheta) const;

    /// Its reach: 20 widths beyond its lines, a profile counts as 0.
    double From() const;
    double To() const;

private:
    struct Line {
        double Centre = 0;
        double K = 0;
        double Share = 1;         // of the height
        double CentreSlope = 1;   // how fast it moves with the profile's 2-theta
        double WideningSlope = 0; // how fast the log of its widening grows with the profile's 2-theta
    };

    void AddSlopes(const Line& line, double twoTheta, ProfileValues& sums) const;

    PeakShape m_shape;
    double m_height;
    double m_fwhm;
    double m_logKByM;
    Line m_ka1;
    std::optional<Line> m_ka2;
};

} // namespace kelo
