#pragma once

class QWidget;

namespace kelo {

/// The strip `ScanBox` above the panes: the anode, the recent files, the pattern's title and scan parameters, the range
/// in view and the zero shift.
QWidget& MakeScanLine();

} // namespace kelo
