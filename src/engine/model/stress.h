// The settings of the residual-stress analysis, and the state of a fit over all loaded scans.
#pragma once

#include "engine/model/colorref.h"

#include <QString>

namespace kelo {

enum class StressUnitKind { Ksi, MPa, KgPerMm2 };

enum class StressModel { ThroughOrigin, WithIntercept };

QString DefaultStressTitle();

struct StressRec {
    bool StressFitted = false; // the scans hold fits of their own (ScanFits)
    bool LPACorrected = false; // their counts are corrected for Lorentz-polarisation and absorption
    bool TiltScanView = false; // the zoom pane draws the fits of the current scan only

    int PeakIndex = 1;         // which fitted peak of each scan is used, from 1
    bool ParabolicFit = false; // positions come from a parabola through the peak's top
    int FitPoints = 41;        // of that parabola
    StressModel FitModel = StressModel::ThroughOrigin;
    bool FixedD0 = false;
    float D0 = 0;
    StressUnitKind StressUnit = StressUnitKind::Ksi;
    float YoungsModulus = 30; // thousands of the stress unit
    float PoissonsRatio = 0.3f;

    bool ShowPsiLabels = false; // in the stress plot
    bool ZoomPsiLabels = false; // in the zoom pane
    bool InvertY = false;
    float PlotMaxPsi = 0;    // degrees; 0 = automatic
    float PlotMaxStrain = 0; // percent; 0 = automatic
    int PosDecimals = 3;
    int ListHeight = 1500; // twips
    ColorRef PlotColor = Colors::White;
    QString Title = DefaultStressTitle();
};

extern StressRec StressSet;

/// The scans' fit slots hold the parabolas of a tilt fit, which no profile fit of the current pattern takes the place
/// of, and which are no profiles to fit or show.
inline bool TiltSlotsHoldParabolas()
{
    return StressSet.ParabolicFit && StressSet.StressFitted;
}

} // namespace kelo
