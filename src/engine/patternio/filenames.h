#pragma once

// What the name of a pattern file says of its format, and of the files that go with it.

#include "engine/model/filetypes.h"

#include <optional>

namespace kelo {

/// The first enabled format with the extension of `name`, or the one that the file's thumbnail names; none when the
/// extension is no pattern file's. Only the contents can tell for sure.
std::optional<PatternFormat> FileTypeFromExt(const QString& name);

/// The mask of the files that OpenOptions.ReadMask relates to a pattern file. The mask's name replaces as many
/// characters at the end of the pattern's name or, when it starts with "+", is added to it.
QString CompanionMask(const QString& patternFile);

/// The pattern file that a thumbnail belongs to; empty when there is none.
QString PatternOfThumb(const QString& thumbnailPath);

} // namespace kelo
