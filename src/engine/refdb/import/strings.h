#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText Reading{30139, "Reading [%1]"};

} // namespace kelo::Str
