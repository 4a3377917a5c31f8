/*
 * Pairs numbers with caption texts as compile-time ResText constants. In Qt an ampersand marks the
 * access key, and some captions share a letter: Cancel, Close and Copy all take C, so a window
 * showing two of them has an ambiguous key.
 */
#pragma once

// The everyday captions that every folder may use.

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText OK{900, "&OK"};
constexpr ResText Cancel{901, "&Cancel"};
constexpr ResText Close{902, "&Close"};
constexpr ResText Apply{903, "&Apply"};
constexpr ResText Reset{904, "&Reset"};
constexpr ResText Print{906, "&Print"};
constexpr ResText Save{907, "&Save"};
constexpr ResText Copy{908, "&Copy"};
constexpr ResText Erase{913, "&Erase"};
constexpr ResText Report{918, "&Report"};
constexpr ResText Add{925, "&Add"};
constexpr ResText Rename{926, "&Rename"};
constexpr ResText Paste{933, "&Paste"};
constexpr ResText Export{938, "&Export"};
constexpr ResText Yes{946, "&Yes"};
constexpr ResText No{947, "&No"};
constexpr ResText Help{955, "&Help"};
constexpr ResText CurrentSettings{1209, "Current Settings"};

} // namespace kelo::Str
