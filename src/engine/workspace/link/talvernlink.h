#pragma once
// The link over which the diffractometer's control program announces the files that it has measured.
// See docs/diffractometer-link.md. Whoever shows whether it is open follows Changed::Activity.

#include <QString>

namespace kelo {

/// The local socket on which the control program listens.
QString TalvernSocketPath();

bool IsTalvernLinked();

/// Closes the link if it is open. Otherwise opens it, for which it starts the control program if need be.
void ToggleTalvernLink();

} // namespace kelo
