#include "platform/safesave.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <filesystem>
#include <ranges>

namespace kelo {
namespace {

/// An existing file keeps the spelling of its extension, so that no SAMPLE.pks grows beside SAMPLE.PKS.
QString TargetOf(const QString& path)
{
    const QString existing = HasWildcards(FilePart(path)) ? QString() : FindFile(path);
    return !existing.isEmpty() && BaseName(existing) == BaseName(path) ? existing : ForwardSlashes(path);
}

QString UnusedNameBeside(const QString& path)
{
    return FolderPart(path) + ".kelo-" + QString::number(QRandomGenerator::system()->generate64(), 36);
}

void Rename(const QString& from, const QString& to, const QString& target)
{
    if (QFile file(from); !file.rename(to))
        ThrowWriteError(file, target);
}

std::filesystem::path NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

/// Puts the file in the place of another in one step, so that the place never stands empty.
bool Replace(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(NativePath(from), NativePath(to), error);
    return !error;
}

/// Whether the file now has a second name; not every file system allows it.
bool Link(const QString& file, const QString& secondName)
{
    std::error_code error;
    std::filesystem::create_hard_link(NativePath(file), NativePath(secondName), error);
    return !error;
}

} // namespace

void SaveBytes(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(TargetOf(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        ThrowWriteError(file, path);
}

void AppendBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(TargetOf(path));
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        ThrowWriteError(file, path);
    const qint64 oldSize = file.size();
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        QFile::resize(file.fileName(), oldSize);
        ThrowWriteError(file, path);
    }
}

FileSwap::~FileSwap()
{
    for (const Entry& entry : m_entries)
        if (!entry.Staged.isEmpty())
            QFile::remove(entry.Staged);
}

void FileSwap::Add(const QString& path, QByteArrayView bytes)
{
    SaveBytes(Stage(path), bytes);
}

QString FileSwap::Stage(const QString& path)
{
    const QString target = TargetOf(path);
    QFile staged(UnusedNameBeside(target));
    if (!staged.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        ThrowWriteError(staged, path);
    m_entries.push_back({target, staged.fileName(), {}});
    return staged.fileName();
}

void FileSwap::Remove(const QString& path)
{
    m_entries.push_back({TargetOf(path), {}, {}});
}

void FileSwap::Commit()
{
    try {
        for (Entry& entry : m_entries)
            Place(entry);
    } catch (const Error&) {
        RollBack();
        throw;
    }
    for (const Entry& entry : std::exchange(m_entries, {}))
        if (!entry.Backup.isEmpty())
            QFile::remove(entry.Backup);
}

void FileSwap::Place(Entry& entry)
{
    if (const QFileInfo old(entry.Target); old.isFile()) {
        if (!old.isWritable())
            ThrowWriteError(QFile(entry.Target), entry.Target);
        if (!entry.Staged.isEmpty())
            QFile::setPermissions(entry.Staged, old.permissions());
        const QString backup = UnusedNameBeside(entry.Target);
        // Under a second name the old file stays in its place until the new one takes it, so that the program, killed
        // at any moment, leaves the old file or the new one.
        entry.Linked = !entry.Staged.isEmpty() && Link(entry.Target, backup);
        if (!entry.Linked)
            Rename(entry.Target, backup, entry.Target);
        entry.Backup = backup;
    }
    if (!entry.Staged.isEmpty()) {
        if (!Replace(entry.Staged, entry.Target))
            ThrowWriteError(QFile(entry.Target), entry.Target);
        entry.Placed = true;
    }
}

void FileSwap::RollBack()
{
    for (Entry& entry : m_entries | std::views::reverse) {
        const bool placed = std::exchange(entry.Placed, false);
        const QString backup = std::exchange(entry.Backup, {});
        if (entry.Linked) {
            if (!placed || !Replace(backup, entry.Target))
                QFile::remove(backup);
            continue;
        }
        if (placed)
            QFile::rename(entry.Target, entry.Staged);
        if (!backup.isEmpty())
            QFile::rename(backup, entry.Target);
    }
}

} // namespace kelo
