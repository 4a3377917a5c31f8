/*
 * Pairs a resource number with its text for gradient printing.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PrintingGradient{1940, "Printing Gradient Background..."};

} // namespace kelo::Str
