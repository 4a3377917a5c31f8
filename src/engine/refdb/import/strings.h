/*
 * Pairs resource numbers with the English wording of messages for reading files and for
 * descriptions of d-I lists.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText Reading{30139, "Reading [%1]"};
constexpr ResText ListCut{88532, "[%1] Lists More Lines Than a Phase Can Hold: Only the First %2 Overlaid!"};
// Here %2 stands before %1, so arguments go by number, not by reading order.
constexpr ResText NoLineInReach{94602, "None of the %2 d-I Lines of [%1] Lies Within 2-Theta 0-180 Degrees at the Wavelength in Use"};
constexpr ResText IntensitiesUnread{88533, "[%1] Has %2 Line(s) Whose Intensity Is No Number: Left Out of the Overlay!"};
constexpr ResText KeywordMarks{88666, "[%1] Saved with '?' for the Characters %2, Which a Description File Cannot Hold"};

} // namespace kelo::Str
