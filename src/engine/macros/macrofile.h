#pragma once

// The text file of a task macro:
//
//     [MACRO] Identify
//     [DELAY] 0, 1, 0, 0
//     [FWHMC] 0, 0.1 (Constant FWHM)
//     [10040] Current Settings <tab> 'Find All Peaks
//     [10044] *.PID <tab> 'File Peak Report (*.PID)
//     [END]

#include "engine/core/commands/macrolist.h"
#include "engine/model/macros.h"

#include <QStringList>

#include <optional>

namespace kelo {

struct TaskMacroRec {
    MacroOptionsRec Options;
    NumberedList<MacroTaskRec> Steps;
};

/// Passes over lines that it does not know.
TaskMacroRec ParseTaskMacro(const QStringList& lines);
QStringList TaskMacroLines(const TaskMacroRec& macro);

/// Nothing when the file is missing or has no title. Only a file that is there is complained of.
std::optional<TaskMacroRec> ReadTaskMacro(int number);

/// Whether every step of the macro file at `path` draws nothing (TaskDrawsNothing). So does one that cannot be read:
/// a run of it only says so.
bool MacroDrawsNothing(const QString& path);

/// Reports a failure, and returns whether it was written.
bool WriteTaskMacro(int number, const TaskMacroRec& macro);

/// The macros 1 to LastMacro that have a title.
std::vector<SavedMacro> ListSavedMacros();

} // namespace kelo
