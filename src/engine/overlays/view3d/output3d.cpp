/*
 * Brings the 3D view to the printer, the clipboard or a file. Sheets and vector pictures are drawn
 * by Draw3DScans, while bitmaps are made with Show3DPlot at the window's size. A print job runs as
 * one guarded block and is either ended or killed.
 */
#include "engine/overlays/view3d/output3d.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/page/printing.h"
#include "engine/graphics/page/stamp.h"
#include "engine/graphics/page/watermark.h"
#include "engine/overlays/strings.h"
#include "engine/overlays/view3d/drawing3d.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/plotimage.h"
#include "engine/surface/printer.h"
#include "engine/surface/surface.h"

#include <QImage>

namespace kelo {
namespace {

void DrawSheet(Surface& page)
{
    constexpr double TextInset = 600; // from the edge of the ground
    // Negative margins count as zero, and the left and top margins serve for the right and bottom
    // too.
    const double side = std::max(PrintLayout.MarginLeft, 0.0F) * TwipsPerUnit();
    const double top = std::max(PrintLayout.MarginTop, 0.0F) * TwipsPerUnit();
    const QMarginsF margins(side, top, side, top);

    // The ground comes first, since whatever is drawn later covers it.
    PaintGround3D(page, page.Bounds().marginsRemoved(margins));
    PrintPageFrame(page, PrintLayout.WatermarkOn);
    Draw3DScans(page, page.Size(), margins + TextInset);
    DrawPlotStamp(page, PlotInk::Page(PrintColoring::Color));
}

Drawing VectorPicture()
{
    return GraphPicture([](Surface& surface) { Draw3DScans(surface, surface.Size()); },
                        ToQColor(View3D.PlotColor3D[Ink3D::Back]));
}

} // namespace

bool PrintView()
{
    if (!CheckPrinter(PrintLayout.PrintOrientation))
        return false;
    const BusyCursor busy;
    Printer& printer = *CurrentPrinter();
    // Stays false if the guarded block breaks off before EndDoc answers, so that the unfinished
    // job is killed below.
    bool printed = false;
    Guarded("v3d", [&] {
        EndGraphPage();
        printer.SetCopies(PrintLayout.PrintCopies);
        // A zoom below 10 prints at 100: 9 becomes 100, while 10 stays.
        printer.SetZoom(PrintLayout.PrintZoom < 10 ? 100 : PrintLayout.PrintZoom);
        printer.SetTitle(Str::View3DTitle);
        DrawSheet(printer.Page());
        printed = printer.EndDoc();
    });
    if (printed)
        Beep();
    else
        printer.KillDoc();
    return printed;
}

bool CopyGraph3D(ImageFormat kind, QSizeF window)
{
    if (IsVectorKind(kind))
        return CopyGraph(VectorPicture());
    CopyPlotImage(BitmapOf(Show3DPlot, window));
    ShowStatus(Status::Held, Str::ImageCopied);
    return true;
}

bool SaveGraph3D(const QString& path, ImageFormat kind, QSizeF window)
{
    if (IsVectorKind(kind))
        return SaveGraph(path, VectorPicture(), View3D.Title3D);
    // The file is shown only after it has been saved.
    if (!SavePlotImage(BitmapOf(Show3DPlot, window), path))
        return false;
    ShowOutputFile(path);
    return true;
}

} // namespace kelo
