/*
 * Holds the sizes, pens and scan offsets that the layers of a plot share, so that they agree with
 * each other. Most follow from the settings, the kind of surface and the plot's scale.
 */
#include "engine/graphics/plot/plot.h"

#include "engine/model/prefs.h"
#include "engine/model/scans.h"

#include <cmath>

namespace kelo {

PageScale PageScale::Of(QSizeF area)
{
    constexpr double FullSize = 6 * TwipsPerInch;
    constexpr double MostStretch = 1.4;
    // The root makes sizes shrink more slowly than the plot: a height of 1.5 inches, a quarter of
    // full size, gives 0.5. A width of 6 inches gives 1, but is held to 1.4 * 0.5 = 0.7.
    const auto scaleOf = [](double length) { return std::sqrt(std::clamp(length / FullSize, 0.0, 1.0)); };
    const double y = scaleOf(area.height());
    return {std::min(scaleOf(area.width()), MostStretch * y), y};
}

Pen Plot::PenOf(const QColor& color, PrintPen use, int screenWidth) const
{
    return {color, double(Target.Kind() == Medium::Screen ? screenWidth : PrintPenWidth(Target, use))};
}

double Plot::TurnedAngle()
{
    return Prefs.VerticalLettering ? -90 : 90;
}

int Plot::ScanYOffset(int scan) const
{
    // A panel for a single scan has nothing to be set apart from, so it is not lifted.
    return Options.PageScan != 0 ? 0 : ShownCountOffset(scan);
}

bool ScanChosenForZoomPane(int scan)
{
    // Scan 1 is chosen even when scans are hidden; in single scan view, just the active one joins
    // it.
    return scan == 1 || (!PlotState.ScansHidden && (!PlotState.SingleScanView || scan == PlotState.ActiveScan));
}

bool ScanShownInZoomPane(int scan)
{
    return PlotState.ShowLayers.Pattern && ScanChosenForZoomPane(scan);
}

bool LiftedByOwnOffset(int scan)
{
    return scan <= 2 || !PlotState.SingleScanView;
}

int ShownCountOffset(int scan)
{
    // In single scan view, scan 5 takes the offset of scan 2, so overlays appear at the same
    // height as one steps through them.
    return PatternRecs(LiftedByOwnOffset(scan) ? scan : 2).CountOffset;
}

double Plot::MarkerRadius() const
{
    return MarkerSizePercent() * Scale.Y;
}

double Plot::ShortStickTop(int percent) const
{
    constexpr int UsualPercent = 2;
    // A percentage below 1 counts as 2: in a box 5000 high at scale 1, the stick is 100 high.
    return Box().bottom() - (percent < 1 ? UsualPercent : percent) / 100.0 * Box().height() * Scale.Y;
}

void Plot::DrawLabels()
{
    Labels.Draw(Target, Box());
    // Marks and reservations go too, so a second call does not draw the labels again.
    Labels = {};
}

int PrintPenWidth(const Surface& surface, PrintPen use)
{
    return surface.Kind() == Medium::Screen ? 1 : std::max(PrintLayout.PrintLineWidth[use], 1);
}

int MarkerSizePercent()
{
    // Sizes 0 to 4 give 30 to 90 percent; a value outside them gives 60, the same as size 2.
    return Prefs.SymbolSize >= 0 && Prefs.SymbolSize <= 4 ? 30 + 15 * Prefs.SymbolSize : 60;
}

} // namespace kelo
