/*
 * Holds the one Overflow throw that Narrow, RoundTo and ToFloat share.
 */
#include "platform/convert.h"

#include "platform/error.h"
#include "platform/strings.h"

namespace kelo {

void ThrowOverflow()
{
    throw Error(ErrorNumber::Overflow, Str::ErrorOverflow);
}

} // namespace kelo
