// The file types that the explorer scans for. A type's place in the list is its number in the folder cache.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kelo {

constexpr int BuiltInTypes = 61;
constexpr int PatternTypes = 22; ///< The first types of the list are those of pattern files.
constexpr int PictureTypes = 3;  ///< The last built-in ones: bmp, jpg and gif.

/// "*.raw", a Tab and the label; a two-letter extension is padded: "*.sd ".
QStringList BuiltInTypeRows();

/// The row of a type that the user adds: "*.xyz", a Tab and the label, with "_" for the first "(" and the first ")"
/// and without the " <program>" that the fields of a type show after it. Empty without an extension or a label.
QString UserTypeRow(const QString& extension, const QString& label);

/// The pattern of a row: "*.raw", "*.sd".
QString TypePattern(const QString& row);

/// For each chosen row in order, its three extension characters, "(", its place and ")", lower-cased: sav(0)raw(9).
/// Shorter than 6 characters when none is chosen. An empty `chosen` chooses every row.
QString TypeMask(const QStringList& rows, const std::vector<bool>& chosen = {});
bool NoTypeChosen(const QString& mask);

/// The place in the mask of the type of a name or path, by its extension cut or padded to three characters; -1 when
/// the mask has no such type.
int TypeIndexOf(const QString& name, const QString& mask);

/// The mask of a single type gives its place; a mask of several gives -1.
int SingleTypeOf(const QString& mask);

} // namespace kelo
