/*
 * Reads the folder cache, in which a folder line is followed by the lines of its files: a tab, a
 * blank, the type number, a blank, the name, a tab and the date. Counting, the tree and
 * renumbering take the cache as a list of lines, while the search steps through its bytes, so that
 * a caller can resume it at an offset. Nothing is kept between calls.
 */
#include "engine/explorer/foldercache.h"

#include "engine/core/datetext.h"
#include "engine/explorer/strings.h"
#include "engine/patternio/listing/drives.h"
#include "platform/dates.h"
#include "platform/files.h"

namespace kelo {
namespace {

/// A line of the cache without its end. The names in it are the bytes that the disk has, which need be no UTF-8.
QString CacheLine(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return DecodedName(line.constData());
}

/// The lines of the cache, without their ends.
QStringList CacheLines(const QByteArray& cache)
{
    QStringList lines;
    for (const QByteArray& line : cache.split('\n')) {
        if (const QString text = CacheLine(line); !text.isEmpty())
            lines << text;
    }
    return lines;
}

/// Where the number of a file line ends, or -1.
int NumberEnd(QStringView line)
{
    // The search starts at the first digit: in "\t 3 a.raw" the blank is at 3, in "\t 12 a.raw" at
    // 4. Three digits would put it at 5, which is refused.
    const int blank = int(line.indexOf(' ', 2));
    return blank == 3 || blank == 4 ? blank : -1;
}

/// The cache holds dates in the order that the settings gave when it was written, which may since have changed.
DateOrder CachedDateOrder(const QStringList& lines)
{
    QStringList dates;
    for (const QString& line : lines) {
        if (line.startsWith('\t'))
            dates << line.mid(line.lastIndexOf('\t') + 1);
    }
    return WrittenDateOrder(dates);
}

class TreeBuilder {
public:
    explicit TreeBuilder(const QStringList& roots) : m_roots(roots) {}

    void AddFolder(const QString& folder)
    {
        int parent = FindParent(folder);
        const QString& parentKey = m_tree.Nodes[std::size_t(parent)].Key;
        // Taken before the loop, as Add may reallocate the nodes and leave parentKey dangling.
        // With "/data/" as parent, "/data/a/b/" starts at 6 and adds "/data/a/" as "a", then
        // "/data/a/b/" as "b"; only the last is marked as holding files.
        int start = int(parentKey.size());
        for (int slash = int(folder.indexOf('/', start)); slash >= 0; slash = int(folder.indexOf('/', start))) {
            parent = Add(folder.left(slash + 1), folder.mid(start, slash - start), parent);
            start = slash + 1;
        }
        m_tree.Nodes[std::size_t(parent)].HasFiles = true;
        ++m_tree.Folders;
    }

    CachedFolderTree m_tree;

private:
    int FindParent(const QString& folder)
    {
        const int root = NearestRoot(m_roots, folder);
        const QString rootKey = root >= 0 ? m_roots[root] : QString("/");
        // Children are added after their parents, so going backwards meets the deepest node that
        // leads to the folder first. The length test keeps a folder out of the branches of an
        // outer root when a nearer root holds it.
        for (int i = int(m_tree.Nodes.size()) - 1; i >= 0; --i) {
            const QString& key = m_tree.Nodes[std::size_t(i)].Key;
            if (key.size() >= rootKey.size() && folder.startsWith(key))
                return i;
        }
        ++m_tree.Roots;
        m_tree.Nodes.push_back({rootKey, DriveCaption(rootKey), -1, true, false});
        return int(m_tree.Nodes.size()) - 1;
    }

    int Add(const QString& key, const QString& text, int parent)
    {
        m_tree.Nodes.push_back({key, text, parent, false, false});
        return int(m_tree.Nodes.size()) - 1;
    }

    // Only a reference: the list must outlive the builder.
    const QStringList& m_roots;
};

} // namespace

bool DateRange::Contains(const QDate& day) const
{
    // The two ends may be given in either order.
    const auto [low, high] = std::minmax(From, To);
    return day >= low && day <= high;
}

int FileLineType(QStringView line)
{
    if (!line.startsWith('\t'))
        return -1;
    const int end = NumberEnd(line);
    bool ok = false;
    const int type = end < 0 ? -1 : line.mid(1, end - 1).trimmed().toInt(&ok);
    return ok ? type : -1;
}

std::vector<qint32> CountCachedFiles(const QByteArray& cache, int typeCount)
{
    std::vector<qint32> counts(std::size_t(std::max(typeCount, 0)), 0);
    for (const QString& line : CacheLines(cache)) {
        const int type = FileLineType(line);
        // Folder lines give -1 and are left out here, as are types from typeCount on.
        if (type >= 0 && type < typeCount)
            ++counts[std::size_t(type)];
    }
    return counts;
}

CachedFolderTree BuildFolderTree(const QByteArray& cache, int type, const QStringList& roots,
                                 const std::optional<DateRange>& range)
{
    TreeBuilder builder(roots);
    QString folder;
    const QStringList lines = CacheLines(cache);
    const DateOrder order = range ? CachedDateOrder(lines) : DateOrder::MonthFirst;
    for (const QString& line : lines) {
        if (!line.startsWith('\t')) {
            folder = line;
            continue;
        }
        if (folder.isEmpty() || FileLineType(line) != type)
            continue;
        if (range && !range->Contains(ParseDate(line.mid(line.lastIndexOf('\t') + 1), order).date()))
            continue;
        builder.AddFolder(folder);
        // An empty folder makes the loop pass over file lines until the next folder line, so each
        // folder line adds to the tree at most once.
        folder.clear(); // the folder's other files add nothing
    }
    return builder.m_tree;
}

CacheFind FindInCache(const QByteArray& cache, int type, const QString& text, qint64 from)
{
    const QString wanted = text.toLower();
    QString folder;
    QString file;
    bool found = false;
    // After a hit the loop runs on to the next folder line, whose offset becomes Next. A hit in
    // the last folder gives the cache size, from which a further search finds nothing.
    for (qint64 at = std::max<qint64>(from, 0); at < cache.size();) {
        qint64 end = cache.indexOf('\n', at);
        end = end < 0 ? cache.size() : end + 1;
        const QString line = CacheLine(cache.mid(at, end - at));
        if (!line.startsWith('\t')) {
            if (found)
                return {folder, file, at};
            folder = line;
        } else if (!found && !folder.isEmpty() && FileLineType(line) == type && line.toLower().contains(wanted)) {
            found = true;
            // In "\t 3 a.raw\t" and its date, the number ends at 3, so the name starts at 4 and
            // runs to the last tab at 9.
            const int name = NumberEnd(line) + 1;
            file = line.mid(name, line.lastIndexOf('\t') - name);
        }
        at = end;
    }
    return {found ? folder : QString(), file, cache.size()};
}

QString TreeTotalsText(int folders, qint64 files, const QString& typeRow)
{
    return QString(Str::TreeTotals).arg(folders).arg(QString::number(files) + " (" + typeRow.left(5).trimmed() + ')') +
           "  ";
}

QByteArray RenumberCache(const QByteArray& cache, int removedType)
{
    QByteArray renumbered;
    for (const QString& line : CacheLines(cache)) {
        QString kept = line;
        if (line.startsWith('\t')) {
            const int end = NumberEnd(line);
            const int type = end < 0 ? 0 : line.mid(1, end - 1).trimmed().toInt();
            if (type == removedType)
                continue;
            // Removing type 2 turns "\t 3 a.raw" into "\t 2 a.raw"; the name and date are carried
            // over as they stand. Folder lines stay even when all their files go.
            if (type > removedType)
                kept = "\t " + QString::number(type - 1) + ' ' + line.mid(end + 1);
        }
        renumbered += NativeName(kept) + "\r\n";
    }
    return renumbered;
}

} // namespace kelo
