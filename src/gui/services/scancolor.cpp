/*
 * Opens the colour dialog on the scan's present fill colour and stores the choice unless the user
 * cancels.
 */
#include "gui/services/scancolor.h"

#include "engine/services/view/coloritems.h"

#include <QColorDialog>

namespace kelo {

void PickScanColor(int scan, QWidget* parent)
{
    const QColor color = QColorDialog::getColor(ToQColor(ScanFillColor(scan)), parent);
    if (color.isValid())
        SetScanFillColor(scan, ToColorRef(color));
}

} // namespace kelo
