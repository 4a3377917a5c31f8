/*
 * Converts the user's page unit to twips, and fits the printer's paper and its margins to the way
 * the sheet is turned.
 */
#include "engine/graphics/page/pagemetrics.h"

#include "engine/core/settings/pagelengths.h"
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
    // The set-up holds the margins for a sheet that is wider than high, so on an upright page X
    // and Y change places.
    if (page.SurfaceWidth() < page.SurfaceHeight())
        margin.transpose();
    return page.Bounds().adjusted(margin.width(), margin.height(), -margin.width(), -margin.height());
}

void ConvertLayoutUnits()
{
    // Prefs.PageUnits must already hold the new unit; a second call would convert the distances
    // again.
    const PageUnit before = Prefs.PageUnits == PageUnit::Inch ? PageUnit::Centimetre : PageUnit::Inch;
    ConvertPageLengths(PrintLayout, before, Prefs.PageUnits);
}

} // namespace kelo
