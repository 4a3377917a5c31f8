#include "engine/explorer/explorersettings.h"

#include "engine/patternio/listing/drives.h"
#include "platform/paths.h"

#include <QStringList>

#include <limits>

namespace kelo {

namespace {

/// The folder without its closing "/", unless it is the root.
QString BareFolder(const QString& folder)
{
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

} // namespace

QString ScanPlaceText(const QString& folder)
{
    if (!DriveRoots().contains(folder))
        return '[' + BareFolder(folder) + ']';
    // A volume's caption begins with its folder in brackets; the home folder's and a share's do not.
    const QString caption = DriveCaption(folder);
    if (caption.startsWith('[' + BareFolder(folder) + ']') || caption.startsWith('[' + folder + ']'))
        return caption;
    return caption + " [" + folder + ']';
}

ExplorerSettingsRec ParseExplorerSettings(const QByteArray& text)
{
    ExplorerSettingsRec settings;
    for (QString line : QString::fromUtf8(text).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString key = line.left(5);
        const QString value = line.mid(5).trimmed();
        if (key == "scan=") {
            // A text that begins with its folder in brackets has it there; otherwise the folder follows the caption,
            // which may hold brackets of its own.
            const QString place = value.section(' ', 1).trimmed();
            // The folder's own brackets close where the text ends or a caption follows, so that a folder whose name
            // holds a "]" comes back whole.
            const int open = place.startsWith('[') ? int(value.indexOf('[')) : int(value.lastIndexOf('['));
            int close = open < 0 ? -1 : int(value.indexOf(']', open));
            while (close >= 0 && close + 1 < value.size() && value[close + 1] != u' ')
                close = int(value.indexOf(']', close + 1));
            if (open < 0 || close < 0)
                continue;
            settings.Places.push_back(
                {AddSlash(value.mid(open + 1, close - open - 1)), value.section(' ', 0, 0) == "1"});
        } else if (key == "last=") {
            settings.LastFolder = value;
        } else if (key == "view=") {
            settings.BrowseProgram = value;
        } else if (key == "back=") {
            bool ok = false;
            const qint64 color = value.toLongLong(&ok);
            if (ok && color >= std::numeric_limits<qint32>::min() && color <= std::numeric_limits<quint32>::max())
                settings.ListBackColor = ColorRef(color);
        } else if (key == "file=" && value.size() > 5 && value.contains('\t')) {
            const int second = int(value.indexOf('\t', value.indexOf('\t') + 1));
            settings.Types.push_back(second < 0
                                         ? UserFileType{value, {}}
                                         : UserFileType{value.left(second).trimmed(), value.mid(second + 1).trimmed()});
        }
    }
    return settings;
}

QByteArray ExplorerSettingsText(const ExplorerSettingsRec& settings)
{
    QString text;
    for (const ScanPlace& place : settings.Places)
        text += QString("scan= %1 ").arg(place.Chosen ? 1 : 0) + ScanPlaceText(place.Folder) + "\r\n";
    text += "last=" + settings.LastFolder + "\r\n";
    for (const UserFileType& type : settings.Types) {
        text += "file=" + type.Row.section('(', 0, 0);
        if (!type.Program.isEmpty())
            text += '\t' + type.Program;
        text += "\r\n";
    }
    // A number has a sign place and a blank after it; the theme's colours are negative.
    const auto back = qint32(settings.ListBackColor);
    text += QString("back=%1%2 \r\n").arg(back < 0 ? "" : " ").arg(back);
    text += "view=" + settings.BrowseProgram + "\r\n";
    return text.toUtf8();
}

} // namespace kelo
