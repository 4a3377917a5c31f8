/*
 * Sizes the page view inside a scroll area, either to the largest size that fits or to the paper's
 * own. A toggle, a resize and a print setup change all end in FitView, which reads the paper
 * afresh.
 */
#include "gui/reports/printpage/pagearea.h"

#include "engine/graphics/page/pagemetrics.h"

#include <QScrollBar>

namespace kelo {

PageArea::PageArea(QWidget& view)
{
    setWidget(&view);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(500, 360);
}

void PageArea::ToggleFullSize()
{
    m_fullSize = !m_fullSize;
    FitView();
}

void PageArea::ShowCorner(Qt::Corner corner)
{
    const auto scroll = [](QScrollBar* bar, bool toEnd) { bar->setValue(toEnd ? bar->maximum() : 0); };
    scroll(horizontalScrollBar(), corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner);
    scroll(verticalScrollBar(), corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner);
}

void PageArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FitView();
}

void PageArea::FitView()
{
    // An area of 516 by 376 pixels leaves 500 by 360 for a fitted page, whose proportions are
    // kept.
    constexpr QSize Surround(16, 16);
    const QSizeF paper = ToPixels(PageSize(PrintLayout.PrintOrientation));
    widget()->resize((m_fullSize ? paper : paper.scaled(size() - Surround, Qt::KeepAspectRatio)).toSize());
}

} // namespace kelo
