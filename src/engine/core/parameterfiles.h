#pragma once

// The files in the user's folder that hold settings and presets, as menus list them.

#include "platform/restext.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelo {

struct ParameterFile {
    int Number = 0;
    QString Path;
    QString Caption; ///< Its number as the access key, and its name: "&1  Clays".
};

/// The named settings ("ini") and print set-ups ("prn"), without those of the current settings. At most 32 each.
std::vector<ParameterFile> ListSettingsMenu();
std::vector<ParameterFile> ListPrintPresets();
/// The search/match presets ("smp"), after an entry 0 for the default one.
std::vector<ParameterFile> ListSearchPresets();
/// The folder of the search/match presets that come with the program.
QString ShippedSearchPresets();
/// The files of the search/match presets: the user's, and those that come with the program where the user has none of
/// their name; sorted by name.
QStringList SearchPresetFiles();

/// The file of the task macro with that number, from 0 to 99.
QString MacroFileName(int number);
bool CurMacroExists();

/// The title of a parameter window, which names the file of the current settings.
QString ParamTitle(const QString& title, const QString& ext);

enum class ResetScope {
    Settings, ///< Task macros, which are the user's work, stay.
    Everything,
};

/// Deletes the files of the user's folder that are named after the program; any that it cannot delete stay.
void ResetSettingsFiles(ResetScope scope);

} // namespace kelo
