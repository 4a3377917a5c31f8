/*
 * Returns the header's constant as it stood when the library was built.
 */
#include "numlib/version.h"

namespace kelo {

int G6DLLVersion()
{
    return ExpectedLibraryVersion;
}

} // namespace kelo
