#include "platform/registry.h"

#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace kelo {
namespace {

QString RegistryFile()
{
    return ProfileFolder() + "registry.ini";
}

QSettings UserValues()
{
    return QSettings(RegistryFile(), QSettings::IniFormat);
}

/// Only a plain file is read or written: a pipe in its place would stop the program, a device would be replaced.
bool RegistryUsable()
{
    const QFileInfo file(RegistryFile());
    return file.isFile() || !(file.exists() || file.isSymLink());
}

QString Key(const QString& section, const QString& name)
{
    return section + u'/' + name;
}

/// QSettings takes an unquoted value with commas, as a person may write it, for a list.
QString TextOf(const QVariant& value)
{
    return CutAtNul(value.toStringList().join(u','));
}

/// A scratch copy, which is read back: a copy that the disk cut short would lose the values that it lacks.
bool CopiedWhole(const QByteArray& bytes, const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.size() == bytes.size() && ReadBytes(path) == bytes;
}

/// The keys but that of a line without a name, which QSettings reads and writes again, but not as a value.
QStringList Named(QStringList keys)
{
    keys.removeAll({});
    keys.sort();
    return keys;
}

/// Whether the file at `path` holds the keys and values of `wanted`. QSettings has read no other file of that name, so
/// it reads this one from the disk.
bool Holds(const QString& path, const QSettings& wanted)
{
    const QSettings file(path, QSettings::IniFormat);
    const QStringList keys = Named(file.allKeys());
    return file.status() != QSettings::AccessError && keys == Named(wanted.allKeys()) &&
           std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return file.value(key) == wanted.value(key); });
}

/// Changes values as `change` does, or, as a registry drops a write that fails, leaves the file as it was. QSettings
/// takes a file that a full disk has cut short for a whole one, puts it in place of the old and keeps the change to
/// write later: so it changes a copy elsewhere, which replaces the file only when it reads back as it was meant.
/// `holds`, when given, tells from the file as it stands under the lock whether the change is there already; the file
/// is then left as it is.
void ChangeValues(const std::function<void(QSettings&)>& change,
                  const std::function<bool(const QSettings& file)>& holds = {})
{
    if (!RegistryUsable())
        return;
    try {
        const QString path = RegistryFile();
        MakeFolder(FolderPart(path));
        const SetLock lock(path); // another running copy may change other values meanwhile
        if (holds && holds(UserValues()))
            return;
        // The scratch copies are checked before the file is replaced, so they may lie in memory, where making them
        // costs no disk writes: those took the most time of a short run.
        const QString memory = MemoryFolder();
        const QTemporaryDir scratch(memory.isEmpty() ? FolderPart(path) + ".registry-XXXXXX"
                                                     : memory + "kelo-registry-XXXXXX");
        if (!scratch.isValid())
            return;
        const QString changed = scratch.filePath("changed.ini");
        const QString reread = scratch.filePath("reread.ini");
        const bool existed = QFileInfo::exists(path);
        const QDateTime oldTime = QFileInfo(path).lastModified();
        if (existed && !CopiedWhole(ReadBytes(path), changed))
            return;
        QSettings copy(changed, QSettings::IniFormat);
        change(copy);
        copy.sync();
        // A file with lines that are no values, as one cut short by a crash, is read as far as it can be, and written.
        if (copy.status() == QSettings::AccessError || !QFile::rename(changed, reread) || !Holds(reread, copy))
            return;
        SaveBytes(path, ReadBytes(reread));
        // QSettings knows a file that it has read by its size and time, to the millisecond.
        if (QFile file(path); existed && QFileInfo(path).lastModified() == oldTime && file.open(QIODevice::ReadWrite))
            file.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
    } catch (const Error&) {
        // The value is not kept; the others are.
    }
}

} // namespace

bool IsRegistryFile(const QString& path)
{
    return QFileInfo(path) == QFileInfo(RegistryFile());
}

QString RegRead(const QString& section, const QString& name, const QString& fallback)
{
    if (!RegistryUsable())
        return fallback;
    const QVariant value = UserValues().value(Key(section, name));
    return value.isValid() ? TextOf(value) : fallback;
}

double RegReadNumber(const QString& section, const QString& name, double fallback)
{
    const QString text = RegRead(section, name);
    return text.isEmpty() ? fallback : Val(text);
}

int RegReadInt(const QString& section, const QString& name, int fallback)
{
    return ClampToInt(RegReadNumber(section, name, fallback));
}

void RegWrite(const QString& section, const QString& name, const QString& value)
{
    RegWrite(section, {{name, value}});
}

void RegWrite(const QString& section, const QList<std::pair<QString, QString>>& values)
{
    if (values.isEmpty())
        return;
    // A value that the file holds as it is written costs no write, which takes the most time of a short run.
    ChangeValues(
        [&](QSettings& file) {
            for (const auto& [name, value] : values)
                file.setValue(Key(section, name), value);
        },
        [&](const QSettings& file) {
            return std::ranges::all_of(values, [&](const std::pair<QString, QString>& named) {
                const QVariant stored = file.value(Key(section, named.first));
                return stored.typeId() == QMetaType::QString && stored.toString() == named.second;
            });
        });
}

void RegWrite(const QString& section, const QString& name, Numeric value)
{
    RegWrite(section, name, NumText(value));
}

void RegUpdate(const QString& section, const QString& name, const std::function<QString(const QString& stored)>& update)
{
    RegUpdate(section, QStringList{name}, [&](const QString&, const QString& stored) { return update(stored); });
}

void RegUpdate(const QString& section, const QStringList& names,
               const std::function<QString(const QString& name, const QString& stored)>& update)
{
    // The values that the change is given are those of the file as it stands under the lock; values that it leaves as
    // they are cost no write.
    ChangeValues(
        [&](QSettings& values) {
            for (const QString& name : names) {
                const QVariant stored = values.value(Key(section, name));
                values.setValue(Key(section, name), update(name, stored.isValid() ? TextOf(stored) : QString()));
            }
        },
        [&](const QSettings& file) {
            return std::ranges::all_of(names, [&](const QString& name) {
                const QVariant stored = file.value(Key(section, name));
                return stored.typeId() == QMetaType::QString && update(name, stored.toString()) == stored.toString();
            });
        });
}

void RegDelete(const QString& section, const QString& name)
{
    ChangeValues([&](QSettings& values) { values.remove(Key(section, name)); });
}

QString MachineValue(const QString& name, const QString& fallback)
{
    const QVariant value = QSettings(QSettings::IniFormat, QSettings::SystemScope, "QLV", "KELO6").value(name);
    return value.isValid() ? TextOf(value) : fallback;
}

int AutoFindLevel()
{
    constexpr int DefaultLevel = 4;
    if (const int level = RegReadInt("User", "AutoFind"); level >= 1)
        return level;
    RegWrite("User", "AutoFind", DefaultLevel);
    return DefaultLevel;
}

} // namespace kelo
