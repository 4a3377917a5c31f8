#pragma once

namespace kelo {

/// Runs the steps of MacroTask once, on the work as it is, until they end or the macro is cancelled.
void RunTaskSteps();

/// Whether the program has the analysis that a task needs.
bool IsTaskAvailable(int task);

} // namespace kelo
