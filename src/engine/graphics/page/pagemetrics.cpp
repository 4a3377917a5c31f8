#include "engine/graphics/page/pagemetrics.h"

#include "engine/model/prefs.h"
#include "engine/surface/pdfprinter.h"

namespace kelo {

int TwipsPerUnit()
{
    return Prefs.PageUnits == PageUnit::Centimetre ? 567 : 1440;
}

QSizeF PageSize(PageOrientation orientation)
{
    const QSizeF size = CurrentPrinter() ? CurrentPrinter()->PageSize() : PdfPrinter(QString()).PageSize();
    const bool upright = size.height() >= size.width();
    return upright == (orientation == PageOrientation::Portrait) ? size : size.transposed();
}

QRectF ReachableArea(const Surface& page)
{
    if (page.Kind() != Medium::Paper)
        return page.Bounds();
    QSizeF margin = QSizeF(PrintLayout.PrinterMarginX, PrintLayout.PrinterMarginY) * TwipsPerUnit();
    if (page.SurfaceWidth() < page.SurfaceHeight())
        margin.transpose();
    return page.Bounds().adjusted(margin.width(), margin.height(), -margin.width(), -margin.height());
}

void ConvertLayoutUnits()
{
    constexpr float centimetresPerInch = 2.54F;
    const float factor = Prefs.PageUnits == PageUnit::Centimetre ? centimetresPerInch : 1 / centimetresPerInch;
    PrintLayoutRec& p = PrintLayout;
    for (float* distance :
         {&p.MarginLeft, &p.MarginTop, &p.MarginRight, &p.MarginBottom, &p.PaperWidth, &p.PaperHeight, &p.LineIDOffsetX,
          &p.LineIDOffsetY, &p.ScanIDOffsetX, &p.ScanIDOffsetY, &p.NoteLeft, &p.NoteTop, &p.RibbonHeight, &p.NoteWidth,
          &p.PrinterMarginX, &p.PrinterMarginY, &p.NoteDropDepth})
        *distance *= factor;
    for (float& gap : p.PrintGaps)
        gap *= factor;
}

} // namespace kelo
