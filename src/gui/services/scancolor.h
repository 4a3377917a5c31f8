#pragma once

class QWidget;

namespace kelo {

/// Lets the user choose the fill colour of a scan, or with DifferenceScan that of the difference pattern.
void PickScanColor(int scan, QWidget* parent);

} // namespace kelo
