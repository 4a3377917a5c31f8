/*
 * Gives the refinement options as two parallel lists, the texts and their states, which are
 * matched by position alone. An option that is added, moved or removed in one list has to change
 * in the other at the same place, and ThetaSlitOption and ProfileCorrelationsOption have to
 * follow.
 */
#include "engine/wholefit/refineoptions.h"

#include "engine/wholefit/strings.h"

namespace kelo {

QStringList WPFOptionTexts()
{
    QStringList texts;
    // The first place is 0, so Ka2Present is 0, ThetaSlit 1 and ProfileCorrelations 18.
    for (const ResText text :
         {Str::Ka2Present,     Str::ThetaSlit,      Str::WeightSqrt,          Str::WeightSin,
          Str::PeakCentroid,   Str::NegativeScale,  Str::NegativeB,           Str::NegativeOccupancy,
          Str::Anomalous,      Str::IsotropicBOnly, Str::CagliotiFwhm,        Str::ToConvergence,
          Str::DampShifts,     Str::ShowMarkers,    Str::ShowBackground,      Str::ShowAmorphous,
          Str::ShowDifference, Str::ShowShifts,     Str::ProfileCorrelations, Str::WarningMessages,
          Str::InitBackground, Str::InitScale,      Str::BackgroundInR,       Str::InstrumentCurve})
        texts << GetResText(text);
    return texts;
}

WPFOptionStates WPFOptionStatesOf(const WPFGlobalRec& g, const WPFOptions& options, bool ka2Lines)
{
    const auto shown = [&options](int bit) { return (options.DisplayFlags & bit) != 0; };
    // The states are gathered from three sources: the refinement switches of the global record,
    // the fields of the window's options, and the single bits of its display flags.
    return {ka2Lines,
            options.ThetaSlit,
            g.OptWeightSqrt,
            g.OptWeightSin,
            g.OptCentroid,
            g.OptNegScale,
            g.OptNegB,
            g.OptNegOcc,
            g.OptAnomalous,
            g.OptIsoBOnly,
            g.OptCaglioti,
            g.OptToConvergence,
            g.OptDampShifts,
            shown(WPFDisplay::ReflectionMarkers),
            shown(WPFDisplay::BackgroundCurve),
            shown(WPFDisplay::AmorphousProfiles),
            shown(WPFDisplay::DifferencePattern),
            options.ShowShifts || shown(WPFDisplay::ParameterShift),
            shown(WPFDisplay::ProfileCorrelations),
            shown(WPFDisplay::WarningMessages),
            options.InitBackground,
            options.InitScale,
            options.BackgroundInR,
            options.InstrumentCurve};
}

} // namespace kelo
