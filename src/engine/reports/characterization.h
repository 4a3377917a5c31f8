#pragma once

// What a task macro has measured in all its patterns, as one text in columns: a line for each pattern or, when they
// have several peaks, a block for each.

#include "engine/reports/page/reportpage.h"

namespace kelo {

/// Of the macro's results file. Throws Error.
QString CharacterizationText();

/// As that text, or into an XML document.
bool SaveCharacterization(const QString& path, const QString& text);

void DrawCharacterization(ReportPage& page, const QString& text);
bool PrintCharacterization(const QString& text);

/// When a macro has ended: shows what it has collected, if anything, and then deletes it.
void ShowCharacterizationResults();

} // namespace kelo
