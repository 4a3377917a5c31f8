// The pattern's points as columns of text, for the clipboard and the viewer.
#pragma once

#include <QString>

#include <optional>

namespace kelo {

/// The zoom window's points: the angle, the counts, those of a pending derived pattern, and those of each
/// overlaid scan that has the same points.
void CopyPatternData();
void ViewRawData();

/// Turns the clipboard's columns of angles and counts, or its copy of a *.qlv file, into a pattern file in the
/// user's folder, and returns its path. Nothing, after telling the user, when the clipboard holds neither.
std::optional<QString> PastePatternData();

/// "Clipboard" with this extension.
QString ClipboardFileName(const QString& ext);

} // namespace kelo
