#pragma once

// Starting other programs for the user. None is waited for, and each function reports its own failure.

#include <QStringList>

namespace kelo {

/// Starts a program with at most one argument.
void RunProgram(const QString& program, const QString& argument = {});

/// Starts another copy of this program, which opens `file` if one is given.
void StartNewCopy(const QString& file = {});

/// Shows a folder, or without one the current folder, in the desktop's file manager.
void ExploreFolder(const QString& folder);

/// Starts the diffractometer's control program, if it is installed beside or above this one. Reports nothing.
bool StartTalvern();

/// Starts the command line of a macro step; a window style after a "<" is ignored. Returns whether it started.
bool RunMacroShell(const QString& taskLine);

} // namespace kelo
