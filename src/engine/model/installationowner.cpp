/*
 * Compares the login name with the machine's Owner setting.
 */
#include "engine/model/installationowner.h"

#include "platform/places.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace kelo {

bool IsInstallationOwner()
{
    const QString owner = MachineValue("Owner");
    // With no owner set, nobody counts as the owner.
    return !owner.isEmpty() && SameText(LoginName(), owner);
}

} // namespace kelo
