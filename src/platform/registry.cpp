#include "platform/registry.h"

#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/places.h"
#include "platform/text.h"

#include <QSettings>

namespace kelo {
namespace {

QSettings UserValues()
{
    return QSettings(ProfileFolder() + "registry.ini", QSettings::IniFormat);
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

QString RegRead(const QString& section, const QString& name, const QString& fallback)
{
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
    UserValues().setValue(Key(section, name), value);
}

void RegWrite(const QString& section, const QString& name, Numeric value)
{
    RegWrite(section, name, NumText(value));
}

void RegDelete(const QString& section, const QString& name)
{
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
