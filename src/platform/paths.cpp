/*
 * Takes paths apart and compares them as text, with most functions resting on where the last
 * separator of either kind stands. The extension is looked for only after that point, and masks
 * are tried on the file part alone.
 */
#include "platform/paths.h"

#include <QDir>

#include <algorithm>

namespace kelo {
namespace {

qsizetype FilePartStart(const QString& path)
{
    // Without a separator both searches give -1, so the file part starts at 0.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

bool MatchesWildcards(QStringView name, QStringView mask)
{
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype afterStar = -1; // where to try again, with the star taking one character more
    qsizetype starEnd = 0;
    // On a mismatch the last star takes one more character and matching resumes behind it. For
    // "a*b" and "aXbYb" the first b matches too early, so the star grows until the final b fits.
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            afterStar = ++m;
            starEnd = n;
        } else if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (afterStar >= 0) {
            m = afterStar;
            n = ++starEnd;
        } else {
            return false;
        }
    }
    // What is left of the mask may only be stars, which can stand for nothing.
    return mask.mid(m).count(u'*') == mask.size() - m;
}

} // namespace

QString ForwardSlashes(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

QString AddSlash(const QString& folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

QString FilePart(const QString& path)
{
    return path.mid(FilePartStart(path)).trimmed();
}

QString FolderPart(const QString& path)
{
    return path.left(FilePartStart(path));
}

QString ParentFolder(const QString& folder)
{
    // Adding a separator and chopping it makes "/a/b" and "/a/b/" both give "/a/". A bare name has
    // no parent and is returned itself.
    const QString parent = FolderPart(AddSlash(folder).chopped(1));
    return parent.isEmpty() ? folder : parent;
}

int ExtDotPos(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder, as in "a.b/c".
    return dot >= FilePartStart(path) ? static_cast<int>(dot) : -1;
}

QString FileExt(const QString& path)
{
    const int dot = ExtDotPos(path);
    return dot < 0 ? QString() : path.mid(dot + 1).trimmed().toLower();
}

QString StripExt(const QString& path)
{
    // With no extension the count is -1, for which left returns the whole text.
    return path.left(ExtDotPos(path)).trimmed();
}

QString SetFileExt(const QString& path, const QString& ext)
{
    return StripExt(path) + u'.' + ext.mid(ext.lastIndexOf(u'.') + 1).trimmed().toLower();
}

bool MatchesMask(const QString& path, const QString& masks)
{
    const QString name = FilePart(path);
    for (const QStringView part : QStringView(masks).split(u';')) {
        const QStringView mask = part.trimmed();
        if (MatchesWildcards(name, mask))
            return true;
        // "*.*" and "*." also stand for names without a dot.
        if (!name.contains(u'.') && MatchesWildcards(QString(name + u'.'), mask))
            return true;
    }
    return false;
}

QString CheckFileName(const QString& name)
{
    constexpr QStringView Forbidden = u"\\/:*?<>|&\"";
    QString safe = name.trimmed();
    for (QChar& c : safe)
        if (c < u' ' || Forbidden.contains(c))
            c = u'_';
    // The counts also agree for an empty name.
    return safe.count(u'.') == safe.size() ? QString() : safe;
}

QString ComparablePath(const QString& path)
{
    return QDir::cleanPath(ForwardSlashes(path));
}

bool SamePath(const QString& a, const QString& b)
{
    return ComparablePath(a) == ComparablePath(b);
}

QString ShortenPath(const QString& path, int length)
{
    const QString whole = ForwardSlashes(path);
    // Searching from 1 keeps the leading slash of an absolute path with its first folder.
    const qsizetype headEnd = whole.indexOf(u'/', 1);
    if (whole.size() <= length || headEnd < 0)
        return whole;
    const QString head = whole.left(headEnd + 1) + "...";
    // For "/home/user/data/scan.raw" and length 20, the search starts at 24 - 20 + 9 = 13 and
    // finds the slash at 15, giving "/home/.../scan.raw". If no slash follows, the file name is
    // kept whole, even when that exceeds the length.
    const qsizetype tailStart = whole.indexOf(u'/', std::min(whole.size() - length + head.size(), whole.size()));
    const QString shortened = head + whole.mid(tailStart < 0 ? whole.lastIndexOf(u'/') : tailStart);
    return shortened.size() < whole.size() ? shortened : whole;
}

} // namespace kelo
