// The explorer's own settings file, beside the program's settings: the places to scan and the last folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace kelo {

struct ScanPlace {
    QString Folder; ///< Ending in "/".
    bool Chosen = false;
};

struct ExplorerSettingsRec {
    std::vector<ScanPlace> Places;
    QString LastFolder;
    QString BrowseProgram;
};

/// Lines that it does not know, and places without a bracketed folder, are passed over.
ExplorerSettingsRec ParseExplorerSettings(const QByteArray& text);

/// Each place as "scan=", its check as a number, and its caption with the folder in brackets.
QByteArray ExplorerSettingsText(const ExplorerSettingsRec& settings);

} // namespace kelo
