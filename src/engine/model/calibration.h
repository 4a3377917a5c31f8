// The matching of reference lines to peaks, and the 2-theta calibration that rests on it.
#pragma once

#include "platform/list.h"

#include <QString>

#include <array>

namespace kelo {

/// What the table Refl holds.
enum class ReflContent { Calibration, WidthCurve, CellLines, IndexedCell, Structure, SearchMatch };

enum class CellLineSource { AllReflections, OverlayLines };

/// Which angle takes the zero offset and the displacement.
enum class AngleCorrection { Calculated, Observed };

/// What the printed report of the cell refinement holds: all pages, the first page, or the eight lines alone.
enum class CellPrintChoice { AllData, OnePage, CellDataOnly };
inline CellPrintChoice CellPrintOption = CellPrintChoice::AllData;

struct CalibSetRec {
    // In the order of the settings line "CSRM".
    bool ApplyReplace = false; // the calibrated pattern replaces the original instead of overlaying it
    bool CalibrateOnLoad = false;
    int SRMIndex = 0;  // the chosen standard
    int CurveSel = -1; // the chosen one of CalibCurves; -1 none
    int PolyOrder = 0; // 0 to 2
    bool UseAllPeaks = false;
    int PlotScale = 10;       // percent
    float OutlierFactor = 2;  // standard deviations
    float ErrorWindow = 0.3f; // degrees 2-theta within which a line matches a peak

    ReflContent ReflKind = ReflContent::Calibration;
    int MatchCount = 0; // lines matched to peaks; negated once the match of a cell is finished
    CellLineSource LineSource = CellLineSource::AllReflections;
    AngleCorrection CorMode = AngleCorrection::Observed;
    bool CalibBusy = false; // a hit is the standard; afterwards, the calibration was built
    float RangeFrom = 0;    // degrees 2-theta
    float RangeTo = 0;
    float StdDev = 0;            // of the last fit or refinement, degrees 2-theta
    float MeanDeviation = 0;     // before the correction, degrees 2-theta
    std::array<float, 3> Coef{}; // of the correction, a polynomial of PolyOrder in 2-theta
};
inline CalibSetRec CalibSet;

/// Whether the sticks shown are of this kind, or none are shown. Lines that follow the wavelength are drawn again only
/// then: the sticks that others put there since stay theirs.
bool ShowsSticksOf(ReflContent kind);

/// The standard, or the overlays, that the lines come from.
inline QString CalibStdName;

struct CalibCurve {
    QString CurveName;
    int CurveOrder = 0;
    bool CurveShared = false; // provided for all users
    std::array<float, 3> Coef{};

    bool operator==(const CalibCurve&) const = default;
};
inline List<CalibCurve> CalibCurves;

} // namespace kelo
