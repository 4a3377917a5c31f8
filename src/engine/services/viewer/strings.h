/*
 * Texts of the viewer, each with its resource number; %1 stands for the page number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PartialFile{40225, "(partial file)"};
constexpr ResText CompleteFile{40226, "(complete file)"};
// The limit repeats LastHeaderLine in samplesetup.cpp, so change both together.
constexpr ResText InvalidLineNumber{40227, "Invalid Line Number (OK<=1000)"};
constexpr ResText ListingPage{40228, "Page %1"};
constexpr ResText QuiteAFewPages{40229, "This print job will take quite a few pages - Proceed?"};

} // namespace kelo::Str
