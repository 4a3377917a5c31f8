/*
 * Defines a question put before a deletion; %1 takes what is deleted.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText DeleteProceed{30145, "Delete %1 - Proceed?"};

} // namespace kelo::Str
