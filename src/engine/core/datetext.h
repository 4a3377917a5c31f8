#pragma once

// Dates as lists and captions show them.

#include "platform/dates.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kelo {

/// The mask for FormatDate: "yy/mm/dd" where the system puts the year first, else "mm/dd/yy"; perhaps with " hh:mm".
QString DateFormat(bool withTime);

/// The date alone.
QString DateText(const QDateTime& when);
/// The order of `dates` as DateText wrote them, perhaps where the system put the year elsewhere: a first number above
/// 12 is a year, a middle one above 12 a day, and only where no date tells is the system's order now taken.
DateOrder WrittenDateOrder(const QStringList& dates);
/// The date on which a file was last written.
QString FileDateShort(const QString& path);

} // namespace kelo
