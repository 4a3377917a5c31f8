#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PdfFile{40363, "PDF File"};
constexpr ResText PrintSetupTitle{40364, "Print Setup"};

} // namespace kelo::Str
