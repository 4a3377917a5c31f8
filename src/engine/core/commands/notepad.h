#pragma once

#include "engine/core/command.h"

#include <QString>

namespace kelo::Command {

/// Shows PatternNotes in the notepad as the notes of that note file, which the caller has read with ReadNotes.
/// ShowWindow(WindowId::xNote) shows them as those of the current pattern.
inline Action<QString> ShowNoteFile{"ShowNoteFile"};

} // namespace kelo::Command
