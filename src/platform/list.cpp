/*
 * Turns a failed index check into an Error whose text gives the index and its allowed bounds.
 */
#include "platform/list.h"

#include "platform/error.h"
#include "platform/strings.h"

namespace kelo {

void ThrowBadIndex(std::ptrdiff_t index, std::ptrdiff_t first, std::ptrdiff_t last)
{
    throw Error(ErrorNumber::IndexOutOfRange,
                ResTextSub(Str::ErrorBadIndex, QString::number(index), QString::number(first), QString::number(last)));
}

} // namespace kelo
