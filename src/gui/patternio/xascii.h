#pragma once

#include "engine/model/asciidefs.h"

namespace kelo {

/// The dialog of the foreign-ASCII definitions. Its Browse button shows `sample`, or without one asks for a file.
/// Answers which definition was shown when it closed.
AsciiDirection EditAsciiDefs(AsciiDirection shown, const QString& sample = {});

} // namespace kelo
