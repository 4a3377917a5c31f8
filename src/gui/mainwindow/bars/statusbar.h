#pragma once

class QWidget;

namespace kelo {

/// The bar `HelloBar` at the foot of the main window: the state of the plot, the read-outs of the mouse, and a panel
/// for each kind of file that can lie beside the pattern.
QWidget& MakeStatusBar();

} // namespace kelo
