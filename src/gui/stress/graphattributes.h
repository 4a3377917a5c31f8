#pragma once

class QWidget;

namespace kelo {

/// The dialog of the graph's layout, axes and series. Every change shows on the graph at once.
void OpenGraphAttributes(QWidget* parent);

/// The colour of the title (-1) or of a series, from the colour dialog.
void ChooseGraphColor(int series, QWidget* parent);

} // namespace kelo
