/*
 * Chooses the colours and the font for a plot by the medium it is drawn on. Screen or Page first
 * copies a palette into the ink, and Page also sets the print coloring that the lookups then test.
 * Each colour lookup ends in Own or in the white of a ground, so a black-and-white page gets black
 * and white from them alone.
 */
#include "engine/graphics/plot/plotink.h"

#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "platform/convert.h"

#include <QImage>

namespace kelo {
namespace {

// A print palette has no crosshair and no zoom box; their entries colour the overlays of a page in grey.
constexpr PlotColor GreyScans = PlotColor::Crosshair;
constexpr PlotColor GreyOverlays = PlotColor::ZoomBox;

PlotPalette& PrintPalette(PrintColoring coloring)
{
    // Black and white shares the grey palette, whose entries the lookups then replace by black or
    // white.
    return coloring == PrintColoring::Color ? PrintColors.Color : PrintColors.Grey;
}

} // namespace

PlotInk PlotInk::Screen()
{
    PlotInk ink;
    ink.Palette = DisplayColors.Palette;
    return ink;
}

PlotInk PlotInk::Page(PrintColoring coloring)
{
    PlotInk ink;
    ink.Palette = PrintPalette(coloring);
    // This alone makes OnPage() true. Left empty by Screen(), it equals neither BlackAndWhite nor
    // GreyScale, so a screen counts as full colour.
    ink.m_coloring = coloring;
    return ink;
}

QColor PlotInk::operator[](PlotColor item) const
{
    const bool isGround = item == PlotColor::PatternBackground || item == PlotColor::Background;
    return isGround && !ColorOutput() ? Qt::white : Own(Palette[item]);
}

QColor PlotInk::Own(ColorRef color) const
{
    return ColorOutput() ? ToQColor(color) : Qt::black;
}

QColor PlotInk::ScanColor(int scan) const
{
    if (scan <= 1)
        return (*this)[PlotColor::Pattern];
    if (GreyScale())
        return (*this)[GreyScans];
    const QColor color =
        Own(OnPage() && !Prefs.SameOverlayColors ? PrintColors.Scans[scan] : PatternRecs(scan).LineColor);
    // A scan in the colour of the ground could not be seen, so it takes the pattern's colour.
    return color == (*this)[PlotColor::PatternBackground] ? (*this)[PlotColor::Pattern] : color;
}

QColor PlotInk::OverlayColor(int overlay) const
{
    if (GreyScale())
        return (*this)[GreyOverlays];
    return Own(OnPage() && !Prefs.SameOverlayColors ? PrintColors.Overlays[overlay] : RefOverlay[overlay].Color);
}

Font PlotInk::FontOf(double points) const
{
    if (!OnPage())
        return {.Points = points};
    const PageFont& face = FontSet[PageFontUse::Report];
    return {.Points = points, .Family = face.Name.trimmed(), .Bold = face.Bold, .Italic = face.Italic};
}

QImage PlotInk::InPatternColors(const QImage& blackOnWhite) const
{
    // Only the colour table is rewritten below, so a picture without one is converted first; the
    // pixels keep their indices.
    QImage picture =
        blackOnWhite.colorCount() > 0 ? blackOnWhite : blackOnWhite.convertToFormat(QImage::Format_Indexed8);
    const QColor trace = (*this)[PlotColor::Pattern];
    const QColor ground = (*this)[PlotColor::PatternBackground];
    // Black becomes the trace and white the ground. With red 200 for the trace and 100 for the
    // ground, a grey of 51 has lightness 0.2 and gets 180.
    const auto between = [](int from, int to, double share) { return from + ToInt((to - from) * share); };
    QList<QRgb> colors = picture.colorTable();
    for (QRgb& color : colors) {
        const double lightness = qGray(color) / 255.0;
        color = qRgb(between(trace.red(), ground.red(), lightness), between(trace.green(), ground.green(), lightness),
                     between(trace.blue(), ground.blue(), lightness));
    }
    picture.setColorTable(colors);
    return picture;
}

} // namespace kelo
