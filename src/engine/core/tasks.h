#pragma once

// Tasks are the numbered steps of a task macro. A task calls the same engine function as the command that does the
// same by hand.

#include <QString>

#include <functional>

namespace kelo {

/// Runs one step, given the text that follows its number in the macro. Returns whether it did its work.
using TaskHandler = std::function<bool(const QString& parameter)>;

void RegisterTask(int number, TaskHandler handler);

/// The handler of a task; empty when the program cannot run that task.
TaskHandler FindTask(int number);

} // namespace kelo
