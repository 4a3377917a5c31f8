// The note file (*.not) that may lie beside a pattern.
#pragma once

#include "engine/model/notes.h"

#include <optional>

namespace kelo {

/// The notes in a file of any of the three forms; none when it is missing, too short or damaged.
std::optional<PatternNotesRec> ReadNoteFile(const QString& path);

/// Makes them the notes of the current pattern.
bool ReadNotes(const QString& path);

/// Replaces the notes by those of the current pattern's own file.
void LoadPatternNotes();

} // namespace kelo
