#pragma once

// The program's arguments. A switch is a whole argument, in either case: "/srv/measure/a.raw" is a file.

#include <QStringList>

#include <optional>

namespace kelo {

struct CommandLine {
    QStringList Files;        ///< Every argument that is no switch, as an absolute path.
    bool AnotherCopy = false; ///< "/yes": start beside a running copy without asking.
    bool Silent = false;      ///< "/s": with "/m", batch mode.
    bool RunMacro = false;    ///< "/m": run a task macro at the end of the start-up.
    std::optional<int> Macro; ///< "/m=N", for N from 0 to 99; otherwise the current macro runs.
    QString MacroAsked;       ///< The text after "/m=", as typed; empty without "=".
    bool NoReload = false;    ///< "/nol": do not load the last file again.
    bool NoHooks = false;     ///< "/w": no menu help in the status line, and no panning with the mouse wheel.

    bool operator==(const CommandLine&) const = default;
};

/// `arguments` are those after the program's name.
CommandLine ParseCommandLine(const QStringList& arguments);

/// What this run was started with.
inline CommandLine Arguments;

/// No questions, no main window, and the program ends after the macro.
inline bool IsBatchMode()
{
    return Arguments.Silent && Arguments.RunMacro;
}

} // namespace kelo
