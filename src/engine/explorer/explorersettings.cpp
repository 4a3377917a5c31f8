#include "engine/explorer/explorersettings.h"

#include "engine/patternio/listing/drives.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QStringList>

#include <limits>

namespace kelo {

namespace {

/// The folder without its closing "/", unless it is the root.
QString BareFolder(const QString& folder)
{
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

/// The folder of a place's text as the list shows it, or empty. A drive that is here is known by its text; a folder
/// that the user added is all between the brackets, which its own name may hold too, as in "[/data/XRD [2019] lab]".
QString PlaceFolder(const QString& text)
{
    for (const QString& root : DriveRoots()) {
        if (text == ScanPlaceText(root))
            return root;
    }
    if (const QString whole = text.mid(1, text.size() - 2);
        text.startsWith('[') && text.endsWith(']') && !whole.isEmpty() && QFileInfo(whole).isDir())
        return whole;
    // Else its folder is in the brackets at the start of its text, or after a drive's caption, which may hold brackets
    // of its own, as "[/mnt/x] Data [2019]" of a drive that is not here. Those of the folder close where the text ends
    // or a caption follows.
    const int open = text.startsWith('[') ? 0 : int(text.lastIndexOf('['));
    int close = open < 0 ? -1 : int(text.indexOf(']', open));
    while (close >= 0 && close + 1 < text.size() && text[close + 1] != u' ')
        close = int(text.indexOf(']', close + 1));
    return open < 0 || close < 0 ? QString() : text.mid(open + 1, close - open - 1);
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
            if (const QString folder = PlaceFolder(value.section(' ', 1).trimmed()); !folder.isEmpty())
                settings.Places.push_back({AddSlash(folder), value.section(' ', 0, 0) == "1"});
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
