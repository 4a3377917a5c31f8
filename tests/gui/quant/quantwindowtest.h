#pragma once

// What the tests of the quantification and calibration windows share.

#include "engine/surface/twips.h"
#include "gui/kit/plotpane.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace kelo {

/// Releases the mouse over the shown chart at a place given in twips.
inline void ClickChart(QPointF twips, Qt::KeyboardModifiers keys = {})
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* chart = dynamic_cast<PlotPane*>(widget);
        if (!chart || chart->objectName() != "PicBox" || !chart->isVisible())
            continue;
        chart->Picture();
        const QPointF at = ToPixels(twips.x() < 0 ? twips + QPointF(ToTwips(chart->width()), 0) : twips);
        QMouseEvent release(QEvent::MouseButtonRelease, at, chart->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, keys);
        QApplication::sendEvent(chart, &release);
        Settle();
        return;
    }
    ADD_FAILURE() << "no chart shown";
}

} // namespace kelo
