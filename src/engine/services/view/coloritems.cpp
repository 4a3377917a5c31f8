/*
 * Lists the colours that the user can change on the screen and on the printed page, and gives
 * access to the stored values. Each ColorItem carries a kind and either a palette entry or the
 * number of a scan or overlay. PrintColorOf resolves such an item to the stored print colour
 * itself, so that a caller can change it through the reference. Fill colours of scans go by scan
 * number instead and are set together with their style.
 */
#include "engine/services/view/coloritems.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/model/scans.h"
#include "engine/services/view/strings.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int MaxOwnColors = 32; // of scans, and of overlays

ColorItem PaletteItem(ResText text, PlotColor entry)
{
    return {text, ColorItem::Palette, entry};
}

std::vector<ColorItem> CommonItems(ResText foreground, ResText background)
{
    return {PaletteItem(Str::PatternForegroundItem, PlotColor::Pattern),
            PaletteItem(Str::PatternBackgroundItem, PlotColor::PatternBackground),
            PaletteItem(Str::DataPointsItem, PlotColor::DataPoints),
            PaletteItem(Str::DerivedItem, PlotColor::Derived),
            PaletteItem(foreground, PlotColor::Foreground),
            PaletteItem(background, PlotColor::Background),
            PaletteItem(Str::PeakMarkersItem, PlotColor::PeakMarkers),
            PaletteItem(Str::DifferencePattern, PlotColor::Difference),
            PaletteItem(Str::BackgroundDotsItem, PlotColor::BackgroundDots),
            PaletteItem(Str::BackgroundCurve, PlotColor::BackgroundCurve),
            PaletteItem(Str::ReflectionsItem, PlotColor::Reflections)};
}

void AddGroupItems(std::vector<ColorItem>& items)
{
    // These two borrow the Crosshair and ZoomBox entries of the print palette for the colour of a
    // whole group. PrintColorOf finds them through Entry, as their kind is neither Scan nor
    // Overlay. On the screen list the same entries stand for the crosshair and the zoom box
    // themselves.
    if (ScanCount() > 1)
        items.push_back({Str::AllScansItem, ColorItem::AllScans, PlotColor::Crosshair});
    if (OverlayCount() > 0)
        items.push_back({Str::AllOverlaysItem, ColorItem::AllOverlays, PlotColor::ZoomBox});
}

void AddSingleItems(std::vector<ColorItem>& items)
{
    // Scan 1 gets no item here, so the limit is one higher: of 40 scans, numbers 2 to 33 are
    // listed.
    for (int scan = 2; scan <= std::min(ScanCount(), MaxOwnColors + 1); ++scan)
        items.push_back({.Text = PatternRecs(scan).FileName.trimmed(), .What = ColorItem::Scan, .Number = scan});
    // Hidden overlays do not use up the limit. If overlay 1 is hidden, the first item is overlay
    // 2, and it keeps Number 2, by which its colour is found later.
    for (int overlay = 1, listed = 0; overlay <= OverlayCount() && listed < MaxOwnColors; ++overlay) {
        if (!RefOverlay[overlay].IsShown())
            continue;
        items.push_back({.Text = RefOverlayLabel(RefOverlay[overlay]), .What = ColorItem::Overlay, .Number = overlay});
        ++listed;
    }
}

void SetFill(FillStyle& style, ColorRef& fillColor, ColorRef color)
{
    // A transparent area would not show the chosen colour, so it becomes solid; hatched styles are
    // kept.
    if (style == FillStyle::Transparent)
        style = FillStyle::Solid;
    fillColor = color;
}

} // namespace

std::vector<ColorItem> ScreenColorItems()
{
    auto items = CommonItems(Str::ScreenForegroundItem, Str::ScreenBackgroundItem);
    items.insert(items.end(), {PaletteItem(Str::BlinkerItem, PlotColor::Blinker),
                               PaletteItem(Str::CrosshairItem, PlotColor::Crosshair),
                               PaletteItem(Str::ZoomBoxItem, PlotColor::ZoomBox),
                               PaletteItem(Str::MessageItem, PlotColor::Message),
                               {Str::PeakPaintItem, ColorItem::PeakPaint}});
    return items;
}

std::vector<ColorItem> PageColorItems(bool withAnnotations)
{
    auto items = CommonItems(Str::PageForegroundItem, Str::PageBackgroundItem);
    if (withAnnotations)
        items.insert(items.begin(), {Str::AnnotationsItem, ColorItem::Annotations});
    // In grey scale all scans share one colour and so do all overlays; in the other modes each
    // listed one has its own item.
    if (PrintLayout.PrintColorMode == PrintColoring::GreyScale)
        AddGroupItems(items);
    else
        AddSingleItems(items);
    return items;
}

ColorRef& PrintColorOf(const ColorItem& item)
{
    // With SameOverlayColors the reference leads to the scan's own record, so a change through it
    // is not confined to printing. Otherwise it leads to a separate print colour under the same
    // number. Overlays work alike.
    if (item.What == ColorItem::Scan)
        return Prefs.SameOverlayColors ? PatternRecs(item.Number).LineColor : PrintColors.Scans[item.Number];
    if (item.What == ColorItem::Overlay)
        return Prefs.SameOverlayColors ? RefOverlay[item.Number].Color : PrintColors.Overlays[item.Number];
    // Every mode other than Color uses the grey palette.
    return (PrintLayout.PrintColorMode == PrintColoring::Color ? PrintColors.Color : PrintColors.Grey)[item.Entry];
}

ColorRef ScanFillColor(int scan)
{
    // The difference curve has no scan record under its number; its fill is kept in PlotState.
    return scan == DifferenceScan ? PlotState.DifferenceFillColor : PatternRecs(scan).FillColor;
}

void SetScanFillColor(int scan, ColorRef color)
{
    if (scan == DifferenceScan)
        SetFill(PlotState.DifferenceFillStyle, PlotState.DifferenceFillColor, color);
    else
        SetFill(PatternRecs(scan).CurveFillStyle, PatternRecs(scan).FillColor, color);
    // The fill of scan 1 is held both in its record and in PlotState, and the two must stay equal
    // in colour.
    if (scan == 1)
        SetFill(PlotState.PatternFillStyle, PlotState.PatternFillColor, color);
    // Sent once, after the styles and colours are all stored, so that listeners never meet a
    // half-made change.
    Notify(Changed::Appearance);
}

QStringList FillStyleNames()
{
    return {Str::FillSolid,      Str::FillTransparent,  Str::FillHorizontal, Str::FillVertical,
            Str::FillDiagonalUp, Str::FillDiagonalDown, Str::FillCross,      Str::FillDiagonalCross};
}

QStringList LineStyleNames()
{
    return {Str::LineSolid, Str::LineDash, Str::LineDot, Str::LineDashDot, Str::LineDashDotDot};
}

QStringList SymbolNames()
{
    return {Str::OpenCircle,    Str::FilledCircle, Str::OpenSquare,     Str::FilledSquare, Str::OpenDiamond,
            Str::FilledDiamond, Str::OpenTriangle, Str::FilledTriangle, Str::PlusSymbol,   Str::CrossSymbol};
}

} // namespace kelo
