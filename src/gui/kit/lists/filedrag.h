#pragma once

// Files dragged out of a list, to the main window or to any program that takes files.

#include <QStringList>

class QWidget;

namespace kelo {

/// Waits until they are dropped; they are only ever copied.
void DragFiles(QWidget& source, const QStringList& paths);

} // namespace kelo
