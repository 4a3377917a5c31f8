/*
 * Holds the heading text by which a saved overlay list is recognised.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText OverlayListHead{40074, "KELO: PDF Overlay List"};

} // namespace kelo::Str
