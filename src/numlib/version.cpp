#include "numlib/version.h"

namespace kelo {

int LibraryVersion()
{
    return ExpectedLibraryVersion;
}

} // namespace kelo
