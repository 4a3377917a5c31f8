/*
 * Holds the texts of report printing, each an English wording paired with a number; ResTextSub
 * puts the font's name in place of {%1}.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText QuiteAFewPages{40229, "This print job will take quite a few pages - Proceed?"};
constexpr ResText Printing{608, "Printing"};
constexpr ResText UnableToSetPrintFont{86147, "Unable to Set Print Font to {%1}"};
constexpr ResText FileLabel{833, "FILE: "};
constexpr ResText ScanLabel{835, "SCAN: "};
constexpr ResText ProcLabel{834, "PROC: "};
constexpr ResText NoteLabel{837, "NOTE: "};

} // namespace kelo::Str
