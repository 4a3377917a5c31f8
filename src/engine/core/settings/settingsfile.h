// The settings file: lines of a four-character key, "=" and the values that settingstable.cpp lists.
#pragma once

#include <QStringList>

namespace kelo {

QStringList SettingsLines();

/// Whether the first line has the key that marks this version's files.
bool IsSettingsFile(const QStringList& lines);

/// Takes the lines in any order. An unknown line is passed over, and a missing one leaves its settings as they are.
/// The switches of the card filters are taken as they stand; a file read whole keeps them on only with criteria
/// (KeepFiltersWithCriteria). Gives what was left as it was, a text for each line, as the error log has it.
QStringList ApplySettings(const QStringList& lines);

/// Reads the current project's own settings, with the name of the last pattern and the print set-up. Gives what the
/// settings left as it was (see ApplySettings).
QStringList ReadSettings();

/// False once a work file has brought settings of its own, which are not to become the user's.
inline bool SettingsWritable = true;

/// Writes them. A settings file that is read-only stays as it is; any other failure goes to ErrorHandler.
void WriteSettings();

} // namespace kelo
