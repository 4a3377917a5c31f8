#pragma once

// Dates as lists and captions show them.

#include <QDateTime>
#include <QString>

namespace kelo {

/// The mask for FormatDate: "yy/mm/dd" where the system puts the year first, else "mm/dd/yy"; perhaps with " hh:mm".
QString DateFormat(bool withTime);

/// The date alone.
QString DateText(const QDateTime& when);
/// The date on which a file was last written.
QString FileDateShort(const QString& path);

/// The date in the system's short form, and the time with its seconds.
QString SystemDateTimeText(const QDateTime& when = QDateTime::currentDateTime());

} // namespace kelo
