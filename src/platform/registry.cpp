#include "platform/registry.h"

#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/places.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QSettings>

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
    if (RegistryUsable())
        UserValues().setValue(Key(section, name), value);
}

void RegWrite(const QString& section, const QString& name, Numeric value)
{
    RegWrite(section, name, NumText(value));
}

void RegDelete(const QString& section, const QString& name)
{
    if (RegistryUsable())
        UserValues().remove(Key(section, name));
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
