#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CannotPrintTo{40007, "Unable to print to %1"};

} // namespace kelo::Str
