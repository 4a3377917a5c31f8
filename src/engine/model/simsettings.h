// The settings of the pattern simulation.
#pragma once

#include "numlib/fit/fitrecords.h"
#include "numlib/fit/peakshape.h"

#include <QString>

namespace kelo {

enum class SimulationMode { Fit, NewScan, Curve };

QString DefaultScanName();

struct SimSettingsRec {
    SimulationMode Mode = SimulationMode::Fit;
    ProfileShape Shape = ProfileShape::PseudoVoigt;
    float Skewness = 0;
    float Exponent = 1.5f; // of Pearson VII
    float Mixing = 0.5f;   // Lorentzian fraction of the pseudo-Voigt
    int CrystalSize = 0;   // Angstrom, for phases without their own; 0 = no size broadening
    float Strain = 0;      // percent
    float NoiseLevel = 2;  // standard deviations; 0 = no noise
    bool AddBackground = false;
    bool AddAmorphous = false;
    int AmorphousPercent = 0;  // of the total area
    float AmorphousPeak = 30;  // degrees
    float AmorphousWidth = 15; // degrees

    // A new scan.
    bool AutoRange = false; // the range comes from the overlays' lines
    float RangeStart = 0;   // degrees; an empty range means the current pattern's
    float RangeEnd = 0;
    float StepSize = 0.02f; // degrees
    int MaxCounts = 100000;
    QString FileName = DefaultScanName();
    QString Title = DefaultScanName();

    float ResidualError = 0; // result of a fit
};

extern SimSettingsRec SimSettings;

/// The profile that the settings choose, with the exponent of Pearson VII or the mixing of the pseudo-Voigt.
PeakShape ChosenShape();

} // namespace kelo
