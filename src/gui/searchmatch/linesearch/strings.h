/*
 * Holds the captions and tips of the line-based search window, each as a ResText of a number and
 * an English wording, with an ampersand before the shortcut letter of a button.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText LineSearchTitle{40651, "Line-Based Search/Match"};
constexpr ResText LineSearchGo{40652, "&Go"};
constexpr ResText Card{40220, "&Card"};
constexpr ResText ShowCardTip{40653, "Show PDF Card"};
// In these tips, L> and R> say what a left and a right click do, with a bar between them. They
// have to match the handlers that the window gives the button.
constexpr ResText EraseTip{40222, "L>Erase Highlighted Phases | R>Clear List"};
constexpr ResText Read{40265, "&Read"};
constexpr ResText SendListTip{40654, "R>Send List to Card View | Ctrl+L>Send to Top Window"};
constexpr ResText SMHitListing{4109, "S/M Hit Listing"};
constexpr ResText LineSearchUseChemistry{40655, "&Use Chemistry"};
constexpr ResText LineSearchFilter{40656, "&Chemistry Filter..."};
constexpr ResText LineSearchFilterTip{40657, "L>Setup, R>Trim List"};
constexpr ResText TwoThetaSensitivity{40658, "Sensitivity to Two-Theta Matching"};
constexpr ResText IntensitySensitivity{40659, "Sensitivity to Intensity Matching"};
constexpr ResText MinMatchingPeaks{40660, "Minimum Number of Matching Peaks"};
constexpr ResText GaugeFomCutoff{40661, "Figure-of-Merit Cutoff ="};
constexpr ResText TopHitsToList{40662, "Top Hits to List"};
constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
constexpr ResText ErrorWindow{40459, "Two-Theta Error Window ="};

} // namespace kelo::Str
