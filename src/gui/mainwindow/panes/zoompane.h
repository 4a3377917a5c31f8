#pragma once

#include "gui/mainwindow/panes/paneframe.h"

namespace kelo {

/// The main window's view of the pattern, with its rulers.
class ZoomPane : public PaneFrame {
public:
    ZoomPane();

    /// Has the labels on the plot make way for what covers that part of the frame.
    void KeepClear(const QRect& covered);

protected:
    int BottomMargin() const override;
    void DrawMargins(Surface& surface) override;
    void MarginDoubleClick(QPoint place, StepWay way) override;
    bool OverlaysDroppedFiles(Qt::KeyboardModifiers keys) const override { return bool(keys); }
};

} // namespace kelo
