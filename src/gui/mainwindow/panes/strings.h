/*
 * Holds the tip texts of the plot panes as compile-time constants, each pairing a number with its
 * English wording for code that shows it.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText MenuZonesTip{40562, "Tip: you can right-click at different horizontal zones to show other menus"};
constexpr ResText LevelHandleTip{40563, "L>Drag the Zero Line | R>Flip Its Place"};
constexpr ResText AnglesLockedTip{40564, "The 2-Theta Range is Locked - Click to Unlock"};
constexpr ResText IntensitiesLockedTip{40565, "The Intensity Range is Locked - Click to Unlock"};

} // namespace kelo::Str
