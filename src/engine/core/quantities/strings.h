/*
 * Pairs each unit symbol or label with a resource number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText Angstrom{588, "Å"};
constexpr ResText NanometreSymbol{589, "nm"};
constexpr ResText GoniometerId{2798, "Goniometer ID"};

} // namespace kelo::Str
