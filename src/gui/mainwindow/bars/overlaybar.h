#pragma once

#include "gui/mainwindow/splitbar.h"

namespace kelo {

/// The tools and the list of the overlaid scans at the left, those of the reference overlays at the right. Between the
/// two panes it is their splitter too.
class OverlayBar : public SplitBar {
public:
    explicit OverlayBar(Splitting splitting);

    /// Takes the editing toolbar in, in place of the half that is not needed.
    void Dock(QWidget& toolBox);
};

} // namespace kelo
