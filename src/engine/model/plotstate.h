// What the two plot panes show, and how: the overview pane has the whole range, the zoom pane the view.
//
// A shown angle is the data angle + ZeroShift. Pane coordinates are twips (15 to a logical pixel) from the
// pane's top left corner.
#pragma once

#include "engine/model/colorref.h"
#include "numlib/plot/rows.h"

#include <QPoint>
#include <QSize>

#include <array>

namespace kelo {

enum class XUnit { TwoTheta, Theta, DSpacing, InverseD, TwoPiOverD, Energy, Wavelength };

enum class GridKind { Off, X, Y, Both };

enum class DotsKind { Off, OnCurve, Only };

enum class AngleReadoutKind { TwoTheta, Theta, PointNumber };

enum class DReadoutKind { DSpacing, InverseD, TwoPiOverD, Energy, Wavelength };

/// What the mouse does in the zoom pane; the numbers are those of the tool palette's buttons.
enum class PlotTool {
    Zoom = 1,
    Magnifier,
    PeakEdit,
    PeakPaint,
    BackgroundEdit,
    DataEdit,
    ProfileEdit,
    Ka2Cursor,
    LatticeCursor,
    DragScans,
    DragOverlays,
};

struct PlotLayers {
    bool Pattern = true;     // the pattern with its background and painted areas
    bool Peaks = true;       // the peak markers
    bool Reflections = true; // the reflection plot (deviation band)

    bool operator==(const PlotLayers&) const = default;
};

/// The bits of PlotState.SimLabelFlags.
namespace SimLabel {
enum : int { DSpacing = 1, Intensity = 2, Hkl = 4, Number = 8, EqualHeights = 16 };
}

/// The window of the zoom pane.
struct ViewRange {
    float ViewFrom = 0; // degrees, shown angle
    float ViewTo = 0;   // degrees, shown angle
    int ViewLo = 0;     // counts
    int ViewHi = 0;     // counts

    float ViewWidth() const { return ViewTo - ViewFrom; }
    bool operator==(const ViewRange&) const = default;
};

struct PlotStateRec : ViewRange {
    float ZeroShift = 0; // "2T(0)", degrees, -1..1
    bool XLock = false;  // keep the 2-theta window when patterns come and go
    bool YLock = false;  // keep the intensity window

    // Axes and read-outs.
    int AnodeIndex = 0; // index into AnodeTable
    XUnit XAxisUnit = XUnit::TwoTheta;
    ScaleMode IntensityScale = ScaleMode::Linear; // of the zoom pane
    ScaleMode OverviewScale = ScaleMode::Linear;
    GridKind GridMode = GridKind::Off;
    AngleReadoutKind AngleReadout = AngleReadoutKind::TwoTheta;
    DReadoutKind DReadout = DReadoutKind::DSpacing;
    bool RelativeIntensity = false; // the intensity read-out is a percentage

    // What is drawn.
    PlotLayers ShowLayers;
    DotsKind DotsMode = DotsKind::Off;
    bool CalcLineLabels = false; // labels of calculated reflections
    int DeviationZoom = 0;       // vertical zoom step of the reflection plot
    FillStyle PatternFillStyle = FillStyle::Transparent;
    ColorRef PatternFillColor = Colors::Blue;

    // Reference lines and the reflections of a simulated pattern.
    bool SticksHidden = false;   // the zoom pane has no reference overlays
    bool SpotlightPeaks = false; // bands mark the lines of the selected overlay
    int SpotlightWidth = 1;      // of those bands, 0..4
    int SimLabelFlags = 0;       // SimLabel
    float SimScale = 1;          // on the heights of the reflections

    // The difference from the undo copy.
    bool DifferenceView = false;
    bool ReverseDifference = false;
    int ComparisonShift = 0;   // lift of the derived pattern over the raw one
    float DiffBaseline = 0.1f; // zero line of difference curves, as a fraction of the height from the top
    FillStyle DifferenceFillStyle = FillStyle::Transparent;
    ColorRef DifferenceFillColor = Colors::Red;

    // Overlaid scans.
    int ActiveScan = 0;          // the selected one, 2..ScanCount()
    bool SingleScanView = false; // of them, only ActiveScan is drawn
    bool ScansHidden = false;    // none of them is drawn
    bool ScanSumOn = false;      // draw the sum of scan 1 and ActiveScan
    bool ScanDiffOn = false;     // draw their difference
    float ScanSumLevel = 0.8f;   // zero line of the sum, as DiffBaseline
    float ScanAgreement = 0;     // R of the last difference curve, a fraction
    float ScanAgreementExp = 0;  // its expected R

    // The mouse.
    PlotTool ZoomTool = PlotTool::Zoom;
    QPoint MagPoint;        // anchor of the magnifier's box, pane coordinates
    int MagHalfWidth = 32;  // pixels, 10..100
    int MagHalfHeight = 32; // pixels, 10..100

    ViewRange& View() { return *this; }
    const ViewRange& View() const { return *this; }
    bool operator==(const PlotStateRec&) const = default;
};

extern PlotStateRec PlotState;

/// The last two views, for the back command.
struct RangeHistoryRec {
    std::array<ViewRange, 2> Entries{};
    int HistCount = 0;
    int HistIndex = 0; // 1 or 2; 0 before the first view is stored
};

extern RangeHistoryRec RangeHistory;

// The sizes of the panes in twips, kept up to date by the window that shows them.
extern QSize ZoomBoxSize;
extern QSize FullBoxSize;

} // namespace kelo
