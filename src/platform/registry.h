// Small per-user values by section and name, kept in an INI file in the profile folder. Failures never
// reach the user: a read gives its default, a write is dropped and leaves the other values as they were.
#pragma once

#include "platform/numbertext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace kelo {

/// Whether the file is the one that stands in for the registry, which lies among the settings files but is none.
bool IsRegistryFile(const QString& path);

QString RegRead(const QString& section, const QString& name, const QString& fallback = {});

/// The default also stands for an empty value.
double RegReadNumber(const QString& section, const QString& name, double fallback = 0);
int RegReadInt(const QString& section, const QString& name, int fallback = 0);

void RegWrite(const QString& section, const QString& name, const QString& value);
void RegWrite(const QString& section, const QString& name, Numeric value);

/// Writes what `update` makes of the value stored now (empty when there is none), with no write of another running
/// copy between the reading and the writing, so that a count or a sum that two copies add to loses nothing. A value
/// that `update` leaves as it is costs no write; `update` may be asked more than once.
void RegUpdate(const QString& section, const QString& name,
               const std::function<QString(const QString& stored)>& update);

/// As `RegUpdate` of each name in turn, in one write of the file: `update` is given the name and its stored value.
void RegUpdate(const QString& section, const QStringList& names,
               const std::function<QString(const QString& name, const QString& stored)>& update);

/// Writes each value of `values` (name, value) in one write of the file; none when the file holds them all already.
void RegWrite(const QString& section, const QList<std::pair<QString, QString>>& values);

/// One value, or with an empty name the whole section.
void RegDelete(const QString& section, const QString& name = {});

/// A value that the administrator has set for all users, in /etc/xdg/QLV/KELO6.ini.
QString MachineValue(const QString& name, const QString& fallback = {});

/// How deep the automatic search for reference databases goes; 4 unless the user has set it.
int AutoFindLevel();

} // namespace kelo
