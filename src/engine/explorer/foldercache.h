// What the explorer builds from the folder cache alone, without visiting the folders again.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelo {

/// Whole days, both ends included.
struct DateRange {
    QDate From;
    QDate To;
    bool Contains(const QDate& day) const;
};

/// The type number of a file line of the cache; -1 for a folder line and for a number of three digits or more.
int FileLineType(QStringView line);

/// The cached files of each type below `typeCount`.
std::vector<qint32> CountCachedFiles(const QByteArray& cache, int typeCount);

struct CachedFolder {
    QString Key; ///< The path, ending in "/".
    QString Text;
    int Parent = -1;
    bool IsRoot = false;
    bool HasFiles = false; ///< Holds a file of the type; the others only lead to such folders.
};

struct CachedFolderTree {
    std::vector<CachedFolder> Nodes; ///< Every node after its parent.
    int Folders = 0;                 ///< That hold a file of the type.
    int Roots = 0;
};

/// The folders of the cache that hold a file of the type (and, with a range, one dated in it), below the one of
/// `roots` that holds each.
CachedFolderTree BuildFolderTree(const QByteArray& cache, int type, const QStringList& roots,
                                 const std::optional<DateRange>& range = std::nullopt);

/// "2 Folder(s) with 2 (*.raw) Files", of the type's row.
QString TreeTotalsText(int folders, qint64 files, const QString& typeRow);

struct CacheFind {
    QString Folder;  ///< That holds the file found; empty when none was.
    QString File;    ///< Its name, as the cache has it.
    qint64 Next = 0; ///< Where the next search starts: the folder line after the hit, or the end.
};

/// The first folder, from byte `from` of the cache on, with a file of the type whose line holds `text` in any case.
/// Each folder is found once a pass, as the next search starts after it.
CacheFind FindInCache(const QByteArray& cache, int type, const QString& text, qint64 from);

/// Without the lines of the removed type, and with the higher type numbers lowered by one.
QByteArray RenumberCache(const QByteArray& cache, int removedType);

} // namespace kelo
