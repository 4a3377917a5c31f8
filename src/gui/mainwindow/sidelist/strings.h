/*
 * Tip texts for closing and widening the side list, each with a number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CloseSideListTip{40566, "Close This List"};
constexpr ResText MaximiseSideListTip{40567, "Widen the List to the Whole Row, or Back"};

} // namespace kelo::Str
