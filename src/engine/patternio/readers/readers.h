#pragma once

// The table of readers. Each is defined in a file of its own in this folder.

#include "engine/patternio/readers/reader.h"

#include <span>

namespace kelo {

extern const Reader OwnFormatsReader, Rint2000Reader, RintRawReader, RintAsciiReader, DiffracPlusReader,
    DiffracAtReader, PhilipsApdReader, PhilipsUdfReader, ScintagAsciiReader, ScintagNumericReader, Pdf3Reader,
    PowderCifReader, JcampReader, ShimadzuReader, SietronicsReader, XYColumnsReader, ForeignAsciiReader,
    XmlPatternReader, XrdmlReader;

struct ReaderEntry {
    PatternFormat Code;
    const Reader& Use;
    /// Tells the formats of one reader apart; null when the reader has one only.
    bool (*IsOwn)(std::string_view bytes) = nullptr;
};

/// In the order of the automatic trial: the formats without a signature come last.
std::span<const ReaderEntry> Readers();

} // namespace kelo
