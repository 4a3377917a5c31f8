#include "support/engine/freshstart.h"

#include "engine/core/registration.h"

namespace kelo {

void FreshStart()
{
    RunRegistrations();
}

} // namespace kelo
