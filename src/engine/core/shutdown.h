#pragma once

// Shutting the computer down, or logging off, when a long job has ended the program. Whoever shows the request follows
// Changed::Activity.

#include "platform/loginmanager.h"

#include <optional>

namespace kelo {

enum class Shutdown { None, PowerOff, LogOff };

/// What happens when the program ends.
inline Shutdown ShutdownMode = Shutdown::None;
/// What the user answered to AskShutdown, for the main window's switch to restore. Without a value that is hidden.
inline std::optional<Shutdown> ShutdownAsked;

/// Asks before a long job. While a macro runs there is nobody to ask, and nothing is requested.
void AskShutdown();
void CancelShutdown();

/// The last step of the program: carries ShutdownMode out.
void ExitWindowsByMode(LoginManager& manager);

} // namespace kelo
