#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText OutputFile{406, "Output File"};
constexpr ResText ForeignAsciiTitle{1550, "Import & Export of Foreign Ascii Pattern Files"};

} // namespace kelo::Str
