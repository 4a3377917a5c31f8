/*
 * Turns the zoom plot into a picture for the clipboard or a file, along two routes. A vector
 * picture is a drawing function handed on to be run later, while a bitmap is captured from the
 * pane at once. Both the copy and the export choose between these routes, and saving asks for a
 * path before it exports.
 */
#include "engine/workspace/commands/zoomimage.h"

#include "engine/core/status.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/panes.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/printlayout.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/plotimage.h"
#include "engine/workspace/strings.h"

#include <QImage>
#include <QScopedValueRollback>

namespace kelo {
namespace {

/// As the screen shows it: with the caption and the rulers at its left and under it, unless the layout has no margins.
QImage CaptureZoomPane()
{
    const bool margins = !MainLayout.Marginless && ScanCount() > 0;
    // With a strip of 20, a ruler of 40 and a 400 by 300 box, the plot starts at x = 60 and the
    // bitmap is 460 wide, plus the ruler's height below.
    const double left = margins ? CaptionStripWidth + (MainLayout.ShowYAxis ? YRulerWidth() : 0) : 0;
    const double below = margins ? XRulerHeight() : 0;
    const QRectF plot(QPointF(left, 0), QSizeF(ZoomBoxSize));
    const auto draw = [plot, margins](Surface& surface) {
        surface.FillRect(surface.Bounds(), PlotInk::Screen()[PlotColor::Background]);
        const PlotMap map = DrawZoomPane(surface, plot);
        // Without a valid map the margins stay blank, though their room is still kept.
        if (margins && map.Valid())
            DrawZoomMargins(surface, map);
    };
    return BitmapOf(draw, plot.size() + QSizeF(left, below));
}

/// Whatever layout the print page has, the picture is the one plot of the zoom pane.
Drawing ZoomPlotPicture()
{
    return [picture = HardCopyPicture()](Surface& surface) {
        // Set inside the function, so that it holds while the picture is drawn and the user's
        // layout returns afterwards.
        const QScopedValueRollback layout(PrintLayout.PlotLayout, PageLayoutKind::OnePlot);
        picture(surface);
    };
}

} // namespace

bool CopyZoomImage(ZoomImage kind)
{
    const BusyCursor busy;
    if (kind == ZoomImage::Vector)
        return CopyGraph(ZoomPlotPicture());
    CopyPlotImage(CaptureZoomPane());
    ShowStatus(Status::Logged, Str::ImageCopied);
    return true;
}

bool ExportZoomImage(const QString& path, ImageFormat kind)
{
    const BusyCursor busy;
    if (IsVectorKind(kind)) {
        QString title = PatternTitle();
        return SaveGraph(path, ZoomPlotPicture(), title);
    }
    // The kind is not passed on: the path alone tells the bitmap's format.
    if (!SavePlotImage(CaptureZoomPane(), path))
        return false;
    ShowOutputFile(path);
    return true;
}

void SaveZoomImage()
{
    // The preference is read only after the dialog has returned a path; without one nothing is
    // written.
    if (const std::optional<QString> path = AskImageFile(ImageChoice::WithBitmaps))
        ExportZoomImage(*path, Prefs.ImageKind);
}

} // namespace kelo
