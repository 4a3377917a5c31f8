// Saving the work, whole or in parts, and reading it back.
#pragma once

#include <QString>

#include <functional>

namespace kelo {

enum class WorkKind {
    Whole,    // *.sav
    Peaks,    // *.pks
    Overlays, // *.pdf, the list of reference overlays as text
    Fits,     // *.pft
};

/// Whether a file is a list of overlays that the program wrote: "pdf" is also the extension of documents, and the
/// user's paper on this very sample may lie beside the work.
bool HoldsOverlayList(const QString& path);

/// Asks for a name, and saves. Returns whether the file was written.
bool SaveWorkAs(WorkKind kind);

/// Saves under `path`. The whole work becomes the newest of the recent work files and, if the user wants
/// that, has its peaks, fits and overlay list written beside it.
bool SaveWorkFile(WorkKind kind, const QString& path);

/// Saves the whole work, unasked, as what the next start reopens.
bool SaveExitWork();

/// By the first two bytes of a file.
enum class WorkVersion { None, K3, Z4, G5, Current };

/// None, after telling the user, for a file that is missing or has a layout that the program cannot read.
WorkVersion WorkFileVersion(const QString& path);

/// Reads a work file of the current version. Only when all of it has proved sound is `clearOldWork` called,
/// to close windows and the like, and the work replaced. Otherwise the user is told, and nothing changes.
bool ReadWorkFile(const QString& path, const std::function<void()>& clearOldWork = {});

/// Makes a work file the newest entry of RecentWork.
void AddWorkSet(const QString& path);

} // namespace kelo
