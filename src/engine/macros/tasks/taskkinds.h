#pragma once

// The few shapes that nearly all tasks have. One that finds nothing to work on does nothing, and the macro goes on to
// end as one that left work undone.

#include "engine/core/tasks.h"
#include "platform/restext.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

namespace kelo {

/// Whether there is something to work on.
using TaskCondition = bool (*)();

inline bool Always()
{
    return true;
}

/// A task that cannot do without a pattern: it ends the run with a message when none is loaded.
void AddPatternTask(ResText task, TaskHandler handler);

/// Such a task that takes no parameter.
void AddPlainTask(ResText task, TaskCondition condition, std::function<void()> work);

/// Such a task that prints a report: one that could not be printed is work left undone.
void AddPrintTask(ResText task, TaskCondition condition, std::function<bool()> print);

enum class OutputKind {
    Report, ///< Those of all patterns are appended to one another when the step names a file, and not a mask.
    Result, ///< Replaces the file; an XML document takes it beside what it holds.
    Scan,   ///< Replaces the file, or the scan of an XML document.
};

using OutputWriter = std::function<bool(const QString& path)>;

/// Tasks that write the file which their parameter stands for (see MacroOutputFile). A file kept as the options or
/// the user ask is no work left undone.
void AddOutputTask(std::initializer_list<ResText> tasks, OutputKind kind, TaskCondition condition,
                   const OutputWriter& write);

/// Whether the text of an output step can name its file: a mask such as "*.PID", alone or after a folder, or a name,
/// with no wildcard left in the file's name.
bool NamesOutput(const QString& text);

/// The path for a mask such as "*.PID", which stands for the pattern's companion in the output folder or in the folder
/// before it, or for a name. Nothing when the file exists and is to stay, as the file of a loaded scan always is, or
/// when the text names no file.
std::optional<QString> MacroOutputFile(const QString& text, OutputKind kind);

/// An analysis that found nothing: a run over a list of cards or structures keeps a list of the lines for which it
/// found nothing; any other run notes the reason as work left undone, since the outputs of the analysis are left out.
void AppendListResult(const QString& reason);

/// Whether the text of a step names no preset.
bool MeansCurrentSettings(const QString& text);

/// The path of the task's preset of that name; empty, and noted as left undone, when there is none.
QString FindPreset(ResText task, const QString& name);

/// Reads the preset that a step names, if any. Returns whether the task can go on.
bool UsePreset(ResText task, const QString& name, bool (*read)(const QString& path));

/// The same for a preset whose reader gives what of it gave way, or nothing when it cannot be read. What gave way is
/// said with the pattern: the task runs with it, and not as the preset asks.
bool UsePreset(ResText task, const QString& name, std::optional<QStringList> (*read)(const QString& path));

/// What a reader of a step's values gives: nothing when they cannot be read, else those brought within their ranges.
using StepValuesReader = std::function<std::optional<QStringList>(const QString& text)>;

/// Whether `read` took the values of the step's text. Values that cannot be read leave the step undone, saying so: the
/// task would run with the settings that an earlier step or pattern left. Values that `read` brought within their
/// ranges are said, and the step runs with them.
bool ReadStepValues(ResText task, const QString& text, const StepValuesReader& read);

/// Leaves the step undone, as values of its text that cannot be read do.
void LeaveValuesUnread(ResText task, const QString& text);

} // namespace kelo
