#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText AngstromSymbol{588, "Å"};
constexpr ResText NanometreSymbol{589, "nm"};
constexpr ResText GoniometerIdHint{2798, "Goniometer ID"};

} // namespace kelo::Str
