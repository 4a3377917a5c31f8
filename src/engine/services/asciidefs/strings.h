/*
 * Pairs resource numbers with the texts for the definition files' log entry, title line and error
 * reports; ResTextSub puts file paths in place of %1.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText OutputFile{406, "Output File"};
constexpr ResText ForeignAsciiTitle{1550, "Import & Export of Foreign Ascii Pattern Files"};
constexpr ResText AsciiDefUnreadable{88762,
                                     "Foreign Ascii Definition Cannot Be Read [%1] - The Built-in Definition Is Used"};
constexpr ResText AsciiDefNotListed{88675, "Foreign Ascii Definition Cannot Be Read [%1] - Not Listed"};

} // namespace kelo::Str
