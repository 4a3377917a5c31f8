#pragma once

#include "platform/error.h"

#include <functional>

namespace kelo {

/// Logs the error under the three-letter `tag` of the place that caught it, and tells the user.
void ErrorHandler(const char* tag, const Error& error);

/// Runs `work` where a command, task or event enters: whatever it throws goes to ErrorHandler.
/// Returns whether it ran to its end.
bool Guarded(const char* tag, const std::function<void()>& work);

} // namespace kelo
