/*
 * Holds a message; %1 takes the value, %2 the width.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ColumnTooNarrow{40073, "%1 does not fit a column of %2 characters"};

} // namespace kelo::Str
