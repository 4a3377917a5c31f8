/*
 * Finds the measured data beside the project and tells whether it is whole. MissingSharedData
 * gathers the names that the folder's own lists give and returns the first that is no file; the
 * yes-or-no check and the skip reason both build on that answer, and each call reads the lists
 * anew.
 */
#include "support/shareddata.h"

#include "support/sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelo {

QString SharedData(const QString& name)
{
    // KELO_SHARED_DATA names a copy of the folder, so that a run can show that no test writes into it.
    const QString copy = qEnvironmentVariable("KELO_SHARED_DATA");
    if (!copy.isEmpty())
        return QDir::cleanPath(copy + '/' + name);
    // Test programs lie in <project>/<build folder>/bin.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../../shared/data/" + name);
}

namespace {

constexpr auto WholeFolder = "../shared/data";

/// The files that a list of the folder names in those columns, as paths of the folder.
QStringList ListedFiles(const QString& list, const QStringList& columns)
{
    // A list that cannot be opened still returns its own name, so the caller can report it as
    // missing.
    QFile file(SharedData(list));
    if (!file.open(QFile::ReadOnly | QFile::Text))
        return {list};
    const QString folder = QFileInfo(list).path() + '/';
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split('\t');
    QStringList files{list};
    while (!file.atEnd()) {
        const QStringList row = QString::fromUtf8(file.readLine()).split('\t');
        for (const QString& column : columns)
            if (const qsizetype at = header.indexOf(column); at >= 0 && at < row.size() && !row[at].trimmed().isEmpty())
                files << folder + row[at].trimmed();
    }
    return files;
}

} // namespace

QString MissingSharedData()
{
    if (!QDir(SharedData({})).exists())
        return WholeFolder;
    QStringList files{"references.tsv"};
    files << ListedFiles("patterns/cases.tsv", {"file"}) << ListedFiles("formats/SOURCES.tsv", {"file"})
          << ListedFiles("indexing/truth.tsv", {"pattern", "peaks"});
    for (const QString& name : files)
        if (!QFileInfo(SharedData(name)).isFile())
            return name;
    return {};
}

bool HasSharedData()
{
    return MissingSharedData().isEmpty();
}

QString SharedDataSkipReason()
{
    const QString missing = MissingSharedData();
    if (missing.isEmpty())
        return {};
    const QString reason = QString("needs the measured data in ") + WholeFolder;
    // WholeFolder doubles as the mark for an absent folder, in which case no single file is named.
    return missing == WholeFolder ? reason : reason + ", which lack " + missing;
}

QString CopyOfSharedData(const QString& name)
{
    const QString copy = Scratch(QFileInfo(name).fileName());
    // QFile::copy fails on an existing target, so an earlier copy goes first. Only the last part
    // of the name is kept, so equal file names from two folders replace each other.
    QFile::remove(copy);
    if (!QFile::copy(SharedData(name), copy))
        return {};
    // The copy inherits the source's permissions, and a read-only source would leave it
    // unwritable.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace kelo
