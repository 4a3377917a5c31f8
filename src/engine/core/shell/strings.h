/*
 * Pairs numbers with English texts for the code that starts programs, web pages and mail; the "%1"
 * in UnableToRun takes what failed to start.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText EditMenu{160, "&Edit"};
constexpr ResText BrowserNotFound{30220, "Internet Browser Not Found on Your PC!"};
constexpr ResText EnterKeywords{30401, "Enter Search Keywords for Query"};
constexpr ResText UnableToRun{31012, "Unable to Run [%1]"};
constexpr ResText UnableToOpenMail{31016, "Unable to Open Email Program!"};

} // namespace kelo::Str
