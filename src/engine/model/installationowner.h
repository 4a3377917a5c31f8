#pragma once

namespace kelo {

/// Whether the login is the one that the machine's settings name as the installation's owner. Each user has settings
/// of their own, and some defaults are the owner's alone.
bool IsInstallationOwner();

} // namespace kelo
