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

} // namespace kelo
