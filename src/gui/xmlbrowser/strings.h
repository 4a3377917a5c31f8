/*
 * The browser's title while it has none, and the log entry for a saved file.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText BrowserTitle{59079, "QLV XML File Browser"};
constexpr ResText AlterFileContent{40246, "Alter File Content [%1]"};

} // namespace kelo::Str
