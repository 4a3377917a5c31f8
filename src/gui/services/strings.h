/*
 * Texts about files that several windows can share, each paired with its number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The leading blank is part of the text, so it can follow another word directly.
constexpr ResText FileWord{30000, " File"};
constexpr ResText AllFiles{40075, "All Files"};

} // namespace kelo::Str
