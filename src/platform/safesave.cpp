#include "platform/safesave.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>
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

QString RandomTag()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QString UnusedNameBeside(const QString& path)
{
    return FolderPart(path) + ".kelo-" + RandomTag();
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

void Step()
{
    if (SwapStepWatcher)
        SwapStepWatcher();
}

constexpr char JournalPrefix[] = ".kelo-swap-";
constexpr char Forward[] = "forward";
constexpr char Backward[] = "back";

QByteArray Field(const QString& text)
{
    return text.toUtf8().toBase64();
}

QString FieldText(QByteArrayView field)
{
    return QString::fromUtf8(QByteArray::fromBase64(field.toByteArray()));
}

/// The journal says which way a killed swap is to be finished, and names every file that it touches.
void WriteJournal(const QString& path, const char* way, const std::vector<FileSwap::Entry>& entries)
{
    QByteArray text = QByteArray(way) + '\n';
    for (const FileSwap::Entry& entry : entries)
        text += Field(entry.Target) + ' ' + Field(entry.Staged) + ' ' + Field(entry.Backup) + '\n';
    Step();
    SaveBytes(path, text);
}

bool Exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void Discard(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

/// Puts each new file that is not yet in its place there, keeping the old one as the journal says. False when a file
/// cannot be placed: the journal's names then let the swap be undone.
bool PlaceTheRest(const std::vector<FileSwap::Entry>& entries)
{
    for (const FileSwap::Entry& entry : entries) {
        const bool placing = Exists(entry.Staged) || (entry.Staged.isEmpty() && Exists(entry.Target));
        if (!placing)
            continue;
        if (Exists(entry.Target) && !entry.Backup.isEmpty() && !Exists(entry.Backup) &&
            !Link(entry.Target, entry.Backup) && !QFile::copy(entry.Target, entry.Backup))
            return false;
        if (entry.Staged.isEmpty() ? !QFile::remove(entry.Target) : !Replace(entry.Staged, entry.Target))
            return false;
    }
    return true;
}

/// Each old file returns to its place, and a file that the swap added goes.
void FinishBackward(const std::vector<FileSwap::Entry>& entries)
{
    for (const FileSwap::Entry& entry : entries | std::views::reverse) {
        if (!entry.Backup.isEmpty()) {
            if (Exists(entry.Backup))
                Replace(entry.Backup, entry.Target);
        } else if (!entry.Staged.isEmpty() && !Exists(entry.Staged)) {
            QFile::remove(entry.Target);
        }
        Discard(entry.Staged);
    }
}

void FinishSwap(const QString& journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // The journal only ever names the program's own files beside their targets.
    const auto beside = [](const QString& target, const QString& name) {
        return name.isEmpty() || (FolderPart(name) == FolderPart(target) && FilePart(name).startsWith(".kelo-"));
    };
    std::vector<FileSwap::Entry> entries;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            continue;
        FileSwap::Entry entry{FieldText(fields[0]), FieldText(fields[1]), FieldText(fields[2])};
        if (entry.Target.isEmpty() || !beside(entry.Target, entry.Staged) || !beside(entry.Target, entry.Backup))
            return;
        entries.push_back(entry);
    }
    const QByteArray way = lines.value(0);
    if (way == Forward && PlaceTheRest(entries)) {
        for (const FileSwap::Entry& entry : entries)
            Discard(entry.Backup);
    } else if (way == Forward || way == Backward) {
        FinishBackward(entries);
    }
    QFile::remove(journal);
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
    if (m_entries.empty())
        return;
    for (Entry& entry : m_entries)
        entry.Backup = QFileInfo(entry.Target).isFile() ? UnusedNameBeside(entry.Target) : QString();
    m_journal = FolderPart(m_entries.front().Target) + JournalPrefix + RandomTag();
    WriteJournal(m_journal, Forward, m_entries);
    try {
        for (Entry& entry : m_entries)
            Place(entry);
    } catch (const Error&) {
        // A journal that still said forward would finish, after a kill, what is being undone.
        try {
            WriteJournal(m_journal, Backward, m_entries);
        } catch (const Error&) {
            QFile::remove(m_journal);
        }
        RollBack();
        Step();
        QFile::remove(m_journal);
        throw;
    }
    for (const Entry& entry : std::exchange(m_entries, {})) {
        Step();
        Discard(entry.Backup);
    }
    Step();
    QFile::remove(m_journal);
}

void FileSwap::Place(Entry& entry)
{
    if (!entry.Backup.isEmpty()) {
        const QFileInfo old(entry.Target);
        if (!old.isWritable())
            ThrowWriteError(QFile(entry.Target), entry.Target);
        if (!entry.Staged.isEmpty())
            QFile::setPermissions(entry.Staged, old.permissions());
        // Under a second name the old file stays in its place until the new one takes it, so that the program, killed
        // at any moment, leaves the old file or the new one.
        Step();
        entry.Linked = !entry.Staged.isEmpty() && Link(entry.Target, entry.Backup);
        if (!entry.Linked) {
            Step();
            Rename(entry.Target, entry.Backup, entry.Target);
        }
    }
    if (!entry.Staged.isEmpty()) {
        Step();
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
        Step();
        if (entry.Linked) {
            if (!placed || !Replace(backup, entry.Target))
                QFile::remove(backup);
            continue;
        }
        if (placed)
            QFile::rename(entry.Target, entry.Staged);
        if (Exists(backup))
            QFile::rename(backup, entry.Target);
    }
}

void FinishFileSwaps(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QString(JournalPrefix) + '*'}, QDir::Files | QDir::Hidden))
        FinishSwap(dir.filePath(name));
}

} // namespace kelo
