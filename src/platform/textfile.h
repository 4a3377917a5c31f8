// Text files. They are read whatever their line ends and encoding, and written with CR LF, beside the
// old file first. All of these throw Error.
#pragma once

#include <QStringList>

namespace kelo {

inline const QString CrLf = QStringLiteral("\r\n");

/// At CR LF, LF or CR. The last line needs no end, and an end-of-file mark (Ctrl+Z) is dropped.
QStringList SplitLines(QStringView text);

/// Each line followed by CR LF, which also replaces any other line end inside a line.
QString JoinLines(const QStringList& lines);

QString ReadText(const QString& path);
QStringList ReadLines(const QString& path);
/// The same, but none when the file is missing or cannot be read; throws nothing.
QStringList ReadLinesIfAny(const QString& path);

void SaveLines(const QString& path, const QStringList& lines);
/// The same, but a file that holds these lines already is left as it is.
void UpdateLines(const QString& path, const QStringList& lines);

/// Adds to the end of a file, which is created when missing.
void AppendLines(const QString& path, const QStringList& lines);

} // namespace kelo
