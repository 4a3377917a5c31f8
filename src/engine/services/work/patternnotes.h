// The note file (*.not) that may lie beside a pattern.
#pragma once

#include "engine/model/notes.h"

#include <optional>

namespace kelo {

/// The notes in a file of any of the three forms; none when it is missing, too short or damaged.
std::optional<PatternNotesRec> ReadNoteFile(const QString& path);

/// Makes them the notes of the current pattern.
bool ReadNotes(const QString& path);

/// Shows the notes of a note file in the notepad, which edits the shared notes: afterwards the current pattern has its
/// own notes again, unless `patternPath` is the current pattern's file. False when the note file cannot be read.
bool ShowNotesOf(const QString& patternPath, const QString& noteFile);

/// Replaces the notes by those of the current pattern's own file.
void LoadPatternNotes();

} // namespace kelo
