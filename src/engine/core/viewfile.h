#pragma once

// Showing a file in the viewer. The functions return when the user has closed it.

#include "engine/core/command.h"

#include <QString>

namespace kelo {

enum class ViewKind {
    ByContent, ///< Text, unless the file holds control bytes.
    Text,
    Binary,
    AsciiSetup,  ///< A sample from which a foreign-ASCII definition is filled in.
    LineListAid, ///< A sample of a d-I list, with the caret's line and column in the caption.
};

enum class ViewMode {
    Plain,
    Log,      ///< Opens at its end, and can be cleared.
    ErrorLog, ///< Can also be mailed.
};

struct ViewRequest {
    QString Path;
    QString Title; ///< Begins the caption; empty: the path.
    ViewKind Kind = ViewKind::ByContent;
    ViewMode Mode = ViewMode::Plain;
    int Definition = 0;                      ///< For ViewKind::AsciiSetup: 0 the import, 1 the export definition.
    std::function<void()> DefinitionChanged; ///< For ViewKind::AsciiSetup: called after each change of it.
};

/// A missing or empty file is reported on the status line instead.
void ViewFile(const QString& path, ViewMode mode = ViewMode::Plain);
void ViewFileAt(const ViewRequest& request);

namespace Command {
inline Action<const ViewRequest&> ShowViewer{"ShowViewer"};
inline Action<> BrowseClipboard{"BrowseClipboard"};
} // namespace Command

} // namespace kelo
