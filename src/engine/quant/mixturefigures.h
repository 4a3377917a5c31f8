#pragma once

// The figures of a calibration's mixtures as the fits and their judgement read them: mixture 0 is the sample, phases
// count from 1, the intensities are those of the peak measure chosen.

#include "engine/model/quantsetup.h"

namespace kelo::mixtures {

inline int Measure()
{
    return int(QuantSetup.PeakMeasure);
}

inline double Intensity(int mixture, int phase)
{
    return QuantSamples.at(mixture).Meas.at(Measure()).at(phase - 1);
}

inline double IntensityVariance(int mixture, int phase)
{
    return QuantSamples.at(mixture).MeasVar.at(Measure()).at(phase - 1);
}

inline double Weight(int mixture, int phase)
{
    return QuantSamples.at(mixture).WtFrac.at(phase - 1);
}

inline bool Used(int mixture, int phase)
{
    return QuantSamples.at(mixture).Use.at(phase - 1);
}

} // namespace kelo::mixtures
