#pragma once

// The numbered tasks that a macro can hold, and how they belong together.

#include <QString>

#include <vector>

namespace kelo {

constexpr int FirstTask = 10001;
constexpr int LastTask = 11012;

bool IsTask(int number);

/// The number itself for one that is no task.
QString TaskCaption(int task);

/// The mask that the caption ends in, such as "*.PID"; empty when it has none.
QString TaskMask(int task);

/// The task under which a sub-task is listed; 0 for a main task.
int ParentTask(int task);

/// Whether it is a sub-task that runs only right after its parent, on what that has found.
bool IsBoundOutput(int task);

/// Whether the user may give it a file of its own, in which the reports of all patterns are then collected.
bool TakesOutputName(int task);

/// The extension of the presets that it takes its settings from; empty when it has none.
QString PresetExtension(int task);

/// Whether it chooses the patterns or cards that all the other steps are run on.
bool SuppliesPatterns(int task);

/// Whether it works on the macro's range text.
bool UsesRanges(int task);

/// Whether it can do without fonts and the print system: it neither prints nor draws a picture, into a file of its own
/// or into an XML document. Those are the tasks that read, process, compare and list; any other may draw.
bool TaskDrawsNothing(int task);

struct CatalogueRow {
    int Task = 0;
    /// "Current Settings" or the name of a preset; empty for a task without presets. The report of an assay holds
    /// the mask of its method here.
    QString Label;

    /// A sub-task is indented.
    QString Text() const;
    /// The mask of the files that it writes, such as "*.PID"; empty when it writes none.
    QString Mask() const;

    bool operator==(const CatalogueRow&) const = default;
};

using Catalogue = std::vector<CatalogueRow>;

/// The tasks in their usual order, with a row for each of the user's presets.
Catalogue ListMacroTasks();

/// The main tasks by the alphabet, each followed by its sub-tasks.
Catalogue SortMacroTasks(const Catalogue& rows);

} // namespace kelo
