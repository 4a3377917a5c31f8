#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText BrowserTitle{0, "QLV XML File Browser"};
constexpr ResText AlterFileContent{0, "Alter File Content [%1]"};

} // namespace kelo::Str
