#pragma once

// The common error routine and the error log.

#include "platform/error.h"

#include <QString>

#include <functional>
#include <optional>

namespace kelo {

/// Logs the error under the three-letter `tag` of the place that caught it, with a picture of the screen, withdraws a
/// request to shut down, and tells the user.
void ErrorHandler(const char* tag, const Error& error);

/// Runs `work` where a command, task or event enters: whatever it throws goes to ErrorHandler.
/// Returns whether it ran to its end.
bool Guarded(const char* tag, const std::function<void()>& work);

/// Runs `work`, and answers what it threw as an Error.
std::optional<Error> ErrorOf(const std::function<void()>& work);

/// Appends a line to the error log. Never fails.
void LogError(const QString& tag, const QString& text);
void LogError(const QString& tag, const Error& error);

/// The error log ("err"), or the picture of the screen ("jpg").
QString ErrLogPath(const QString& extension = "err");

/// Adds the sizes and dates of the program's files to the error log, and shows it.
void ShowErrorLog();

/// "Oops: " and the text.
QString OopsText(const QString& text);
/// The error's description, or "???" when it has none.
QString ErrDescText(const Error& error);

} // namespace kelo
