#pragma once

// Files dragged out of a list, to the main window or to any program that takes files.

#include "gui/kit/controls/bound.h"

#include <QMimeData>
#include <QStringList>

class QDropEvent;
class QWidget;

namespace kelo {

/// The files of a drag, with the way that the list which they come from opens them when they are dropped on one of
/// this program's windows.
class FileDragData : public QMimeData {
public:
    FileDragData(const QStringList& paths, Handler open);

    const Handler Open;
};

/// Waits until they are dropped; they are only ever copied. A drop on this program's own windows runs `open`, when
/// given, in place of opening them as any dropped files.
void DragFiles(QWidget& source, const QStringList& paths, Handler open = {});

/// How the list that the dropped files come from opens them, or nothing.
Handler OpenerOfDrop(const QDropEvent& event);

} // namespace kelo
