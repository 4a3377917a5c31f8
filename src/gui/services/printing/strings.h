/*
 * Texts of the printing service, each a number paired with its English wording.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PdfFile{40363, "PDF File"};
constexpr ResText PrintPageTitle{40364, "Print Setup"};
constexpr ResText UntitledPrintout{40484, "Printout"};

} // namespace kelo::Str
