#include "engine/explorer/explorersettings.h"

#include "engine/patternio/listing/drives.h"
#include "platform/paths.h"

#include <QStringList>

namespace kelo {

ExplorerSettingsRec ParseExplorerSettings(const QByteArray& text)
{
    ExplorerSettingsRec settings;
    for (QString line : QString::fromUtf8(text).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString key = line.left(5);
        const QString value = line.mid(5).trimmed();
        if (key == "scan=") {
            // The last brackets: a volume's caption may hold some of its own.
            const int open = int(value.lastIndexOf('['));
            const int close = int(value.indexOf(']', open));
            if (open < 0 || close < 0)
                continue;
            settings.Places.push_back(
                {AddSlash(value.mid(open + 1, close - open - 1)), value.section(' ', 0, 0) == "1"});
        } else if (key == "last=") {
            settings.LastFolder = value;
        } else if (key == "view=") {
            settings.BrowseProgram = value;
        }
    }
    return settings;
}

QByteArray ExplorerSettingsText(const ExplorerSettingsRec& settings)
{
    QString text;
    for (const ScanPlace& place : settings.Places)
        text += QString("scan= %1 %2 [%3]\r\n").arg(place.Chosen ? 1 : 0).arg(DriveCaption(place.Folder), place.Folder);
    text += "last=" + settings.LastFolder + "\r\n";
    text += "view=" + settings.BrowseProgram + "\r\n";
    return text.toUtf8();
}

} // namespace kelo
