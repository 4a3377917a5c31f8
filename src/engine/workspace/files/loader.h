#pragma once
// The one way by which pattern files become the current pattern or are overlaid on it. A file that cannot be read
// leaves the work as it was. The functions tell the user of a failure, and return whether the file was read.

#include "engine/core/commands/opendialog.h"

#include <optional>

namespace kelo {

struct Pattern;

/// What happens when a file is not of the format that it was taken for.
enum class OtherFormats {
    Try,
    AskFirst, ///< The user also confirms the one that reads it.
};

/// Replaces the work by the file's first scan, with its further scans and its related files overlaid.
bool LoadPatternFile(const PatternSource& source, OtherFormats others = OtherFormats::Try);

/// The same for a job that goes on with other files: instead of telling the user, it returns why the file was not read.
std::optional<QString> TryLoadPatternFile(const PatternSource& source);

/// Overlays all scans of the file, as far as there is room. Offers to convert those of another anode.
bool OverlayFile(const PatternSource& source);

enum class Placement { Replace, Overlay };

/// One of the two; the first while no pattern is loaded.
bool PlacePatternFile(const PatternSource& source, Placement placement, OtherFormats others = OtherFormats::Try);

/// Makes a calculated scan the current pattern. The reference overlays, which it may have been made from, stay.
void InstallSimulation(const Pattern& scan);

/// The main window's "Offset" box: the zero shift outlasts the pattern that it was set for.
inline bool KeepZeroShift = false;

} // namespace kelo
