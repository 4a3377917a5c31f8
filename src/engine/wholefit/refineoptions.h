// The refinement options of a refinement as one list, in the order in which the fitting window shows them and the
// reports print them.
#pragma once

#include "engine/wholefit/wpfrun.h"

namespace kelo {

/// The place of "Theta Compensating Slit" among them.
constexpr std::size_t ThetaSlitOption = 1;
/// The place of "Show Profile Correlations".
constexpr std::size_t ProfileCorrelationsOption = 18;

/// The texts of the options, "K-alpha2 Peak Present" to "Instrument FWHM Curve".
QStringList WPFOptionTexts();

/// Their states: those of the global record, of the window's options and whether the pattern has K-alpha-2 lines.
WPFOptionStates WPFOptionStatesOf(const WPFGlobalRec& global, const WPFOptions& options, bool ka2Lines);

} // namespace kelo
