/*
 * Holds the wordings of the card output, each paired with a number; trailing blanks matter, since
 * values are appended directly.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText RootOfI{634, "SQR(I)"};
constexpr ResText Fwhm{1648, "FWHM"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Theta{1654, "Theta"};
constexpr ResText Delta{1851, "Delta"};
constexpr ResText PdfCard{3037, "PDF Card"};
constexpr ResText ColorLabel{3523, "Color: "};
// ResTextNum puts the count in place of %1.
constexpr ResText CountOfLines{40941, "%1 Lines"};
constexpr ResText WavelengthForTheta{40942, "Wavelength to Compute Theta"};
constexpr ResText IntensityType{40943, "I%-Type"};
constexpr ResText SimulationParameters{40944, "Simulation Parameters: "};
constexpr ResText VariableSlitIntensities{40945, "Variable-Slit Intensities"};
constexpr ResText FixedSlitIntensities{40946, "Fixed-Slit Intensities"};
// Has no blank at its end, so the first angle follows the equals sign directly.
constexpr ResText TwoThetaRange{40824, "Two-Theta Range ="};

} // namespace kelo::Str
