#pragma once

#include "gui/mainwindow/panes/paneframe.h"

namespace kelo {

/// The main window's overview of all loaded scans.
class FullPane : public PaneFrame {
public:
    FullPane();

    QSize sizeHint() const override { return {480, 90}; }

protected:
    void DrawMargins(Surface& surface) override;
    void MarginDoubleClick(QPoint place, StepWay way) override;
    bool OverlaysDroppedFiles(Qt::KeyboardModifiers) const override { return true; }
};

} // namespace kelo
