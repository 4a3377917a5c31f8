#pragma once

#include <QWidget>

namespace kelo {

/// The column of buttons that zoom, scroll and scale the view for as long as they are held. It serves any window
/// with a zoom pane.
class ViewPalette : public QWidget {
public:
    ViewPalette();
};

} // namespace kelo
