#pragma once

// Lines for the activity log. The file services decide whether the log is on, stamp the lines and keep the file.

#include "engine/core/command.h"
#include "engine/core/messages.h"
#include "platform/restext.h"

#include <QString>

namespace kelo {

namespace Command {
/// Takes one line, without its time stamp. Must not throw.
inline Action<QString> AppendToActivityLog{"AppendToActivityLog"};
} // namespace Command

void WriteLog(const QString& text);
/// The caption without its "&", directly followed by the text.
void WriteLog(ResText caption, const QString& text);

/// A message, or a question followed by its answer in brackets.
void LogAction(const QString& text, Answer answer = Answer::None);

/// The text with a blank for each line break.
QString OnOneLine(QString text);

} // namespace kelo
