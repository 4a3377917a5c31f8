// The explorer's own settings file, beside the program's settings: the places to scan, the user's own file types and
// their programs, the file list's colour, the last folder and the browsing program.
#pragma once

#include "engine/model/colorref.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kelo {

struct ScanPlace {
    QString Folder; ///< Ending in "/".
    bool Chosen = false;
};

/// A file type that the user added to the built-in ones.
struct UserFileType {
    QString Row;     ///< "*.xyz", a Tab and the label, as the type list has it.
    QString Program; ///< That opens its files; empty for the desktop's choice.
};

struct ExplorerSettingsRec {
    std::vector<ScanPlace> Places;
    QString LastFolder;
    QString BrowseProgram;
    std::vector<UserFileType> Types;
    ColorRef ListBackColor = SystemColor::WindowBackground;
};

/// A drive as its caption, followed by its folder in brackets unless the caption begins with it; a folder that the
/// user added as its path in brackets.
QString ScanPlaceText(const QString& folder);

/// Lines that it does not know, and places without a bracketed folder, are passed over.
ExplorerSettingsRec ParseExplorerSettings(const QByteArray& text);

/// Each place as "scan=", its check as a number, and its text in the list of places; each added type as
/// "file=", its row up to any "(" and, when it has one, a Tab and its program.
QByteArray ExplorerSettingsText(const ExplorerSettingsRec& settings);

} // namespace kelo
