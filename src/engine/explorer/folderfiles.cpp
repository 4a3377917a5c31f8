#include "engine/explorer/folderfiles.h"

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/explorer/strings.h"
#include "engine/explorer/typelist.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/thumbnails.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFileInfo>

namespace kelo {
namespace {

/// The first bytes of the file, or none where it cannot be read.
QByteArray HeadOf(const QString& path, qint64 count)
{
    QByteArray head;
    if (ErrorOf([&] { head = ReadBytes(path, count); }))
        return {};
    return head;
}

} // namespace

QString FolderFile::SizeKey() const
{
    return QString::number(Size / 1024).rightJustified(7, '0');
}

QString FolderFile::DateKey() const
{
    return Date.toString("yyyyMMddHHmm");
}

FolderFiles ListFolderFiles(const QString& folder, const QString& pattern, const std::optional<DateRange>& range)
{
    // The extension of the pattern as a mask of one type.
    const bool all = pattern == "*.*";
    const QString mask = pattern.mid(2, 3).toLower().leftJustified(3, ' ') + "(0)";
    FolderFiles listed;
    // Also the files whose names are no UTF-8, such as those of older systems.
    for (const QString& name : ListFiles(folder)) {
        if (!all && TypeIndexOf(name, mask) != 0)
            continue;
        const auto [size, date] = SizeAndDateOf(folder + name);
        if (range && !range->Contains(date.date()))
            continue;
        listed.Files.push_back({name, size, date});
        listed.TotalBytes += size;
    }
    return listed;
}

QString LeadingText(const QString& path)
{
    const QByteArray head = HeadOf(path, 64);
    int end = 0;
    while (end < head.size() && head[end] >= 32 && head[end] <= 126)
        ++end;
    return QString::fromLatin1(head.left(end)).trimmed() + "...";
}

namespace {

constexpr int FirstLineLength = 80;
constexpr int IdLines = 5;
constexpr qint64 IdBytes = 64 * 1024;

/// The first lines of a text file, ended by CR LF, LF or CR alone.
QStringList LeadingLines(const QString& path)
{
    return SplitLines(DecodeText(HeadOf(path, IdBytes))).mid(0, IdLines);
}

/// Up to five lines: "FORM:" gives the formula, and "NAME:" adds the name.
QString StructureFileID(const QStringList& lines)
{
    QString text = "csf";
    for (const QString& line : lines) {
        if (line.startsWith("FORM:"))
            text = line.mid(6).trimmed();
        else if (line.startsWith("NAME:"))
            return text + " (" + line.mid(6).trimmed() + ')';
    }
    return text;
}

/// The title of the second line, and the text after its 40th character in parentheses.
QString PwdFileID(const QStringList& lines)
{
    const QString line = lines.value(1);
    const QString more = line.mid(40, 39).trimmed();
    return line.left(40).trimmed() + (more.isEmpty() ? QString() : " (" + more + ')');
}

} // namespace

QString FileID(const QString& path, int type)
{
    const QString extension = path.right(3).toLower();
    const bool patternType = type >= 0 && type < PatternTypes;
    static const QStringList notPatterns{"txt", "asc", "dat", "sav", "csf", "pwd"};
    if (patternType && !notPatterns.contains(extension)) {
        const std::optional<ScanSummary> summary =
            ReadScanSummary(path, FileTypeFromExt(path).value_or(PatternFormat::All));
        return summary ? summary->Header.Title.trimmed() : LeadingText(path);
    }
    if (IsBinaryFile(path))
        return LeadingText(path);
    const QStringList lines = LeadingLines(path);
    if (patternType && extension == "csf")
        return StructureFileID(lines);
    if (patternType && extension == "pwd")
        return PwdFileID(lines);
    return lines.value(0).left(FirstLineLength);
}

bool DeleteFolderFile(const QString& path)
{
    return KillFile(path, Recycle::IfWanted) && !QFileInfo::exists(path);
}

} // namespace kelo
