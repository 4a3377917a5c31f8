// The instrument's peak width as a function of the angle.
#pragma once

#include "platform/list.h"

#include <QString>

#include <array>

namespace kelo {

/// FWHM = Coef[0] + Coef[1] x + Coef[2] x^2 in degrees, where x is 2-theta in degrees, or tan(theta).
struct InstrumentProfile {
    QString ProfileName;
    std::array<float, 3> Coef{};
    bool TanTheta = false;
    bool IsBreadth = false;     // the curve gives the integral breadth
    bool ProfileMarked = false; // shared by the installation's owner

    bool operator==(const InstrumentProfile&) const = default;
};

constexpr int BuiltInProfileCount = 6;
constexpr float DefaultConstantFWHM = 0.1f;
/// The widest constant width that is used; a wider one stands for the default.
constexpr float GreatestConstantFWHM = 5; // degrees

/// From 0. Entry 0 stands for ConstantFWHM and holds the curve being built; the user's curves follow the built-in ones.
extern List<InstrumentProfile> InstrumentProfiles;
extern int FwhmCurveIndex; // the entry in use
extern float ConstantFWHM; // degrees

} // namespace kelo
