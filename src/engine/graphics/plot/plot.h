#pragma once

// One plot while it is drawn: where it goes, what it shows, and how. Every layer takes one, reads the program's data
// and changes none of it.

#include "engine/graphics/plot/marklabels.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/graphics/plot/plotmap.h"
#include "engine/surface/surface.h"

#include <algorithm>
#include <vector>

namespace kelo {

/// How much a small graph on a page shrinks its fonts and marks.
struct PageScale {
    double X = 1;
    double Y = 1;

    /// For a graph area of that size.
    static PageScale Of(QSizeF area);
    double ScaledFontSize(double points) const { return points * std::min(X, Y); }
};

struct PlotOptions {
    bool Grid = true;        // as PlotState.GridMode says
    bool Sticks = true;      // the reference overlays
    bool Labels = true;      // of reference lines; they are off while a tool drags them
    bool Reflections = true; // the list Refl
    bool InfoBoxes = true;   // of painted areas
    int PageScan = 0;        // the one scan of a panel, drawn without its offset; 0 for all of them
    int SkippedScan = 0;     // left out, so that it can blink
    int SkippedOverlay = 0;
    std::vector<QRectF> Covered = {}; // by what the window lays over the plot; the labels keep clear of it
};

struct Plot {
    Surface& Target;
    PlotMap Map;
    PlotInk Ink = PlotInk::Screen();
    PlotOptions Options = {};
    PageScale Scale = {};
    /// Collected by the layers, and drawn over them all by DrawLabels.
    MarkLabels Labels = {};

    const QRectF& Box() const { return Map.Box(); }

    /// On paper and in a metafile as wide as the print set-up says for that use.
    Pen PenOf(const QColor& color, PrintPen use, int screenWidth = 1) const;
    Font FontOf(double points) const { return Ink.FontOf(Scale.ScaledFontSize(points)); }
    /// The angle of a turned label.
    static double TurnedAngle();

    /// The counts by which a scan is lifted.
    int ScanYOffset(int scan) const;
    /// The radius of the circle that marks a point.
    double MarkerRadius() const;
    /// The top of a mark that does not show an intensity, `percent` of the plot high.
    double ShortStickTop(int percent) const;

    void DrawLabels();
};

/// Whether the view settings choose a scan for the zoom pane: the pattern, and all, one or none of the overlaid scans.
bool ScanChosenForZoomPane(int scan);
/// Whether the zoom pane draws a scan: a chosen one, while the pattern is shown.
bool ScanShownInZoomPane(int scan);
/// Whether a scan is drawn at its own lift: one overlaid scan shown alone takes the lift of the first.
bool LiftedByOwnOffset(int scan);
/// The counts by which a scan is lifted in the zoom pane.
int ShownCountOffset(int scan);

/// The width of a line that the print set-up governs, in dots of the surface.
int PrintPenWidth(const Surface& surface, PrintPen use);

/// The radius of a point marker in twips, by the preference.
int MarkerSizePercent();

} // namespace kelo
