#pragma once

// Dates as lists and captions show them.

#include "platform/dates.h"

#include <QDateTime>
#include <QString>

namespace kelo {

/// The mask for FormatDate: "yy/mm/dd" where the system puts the year first, else "mm/dd/yy"; perhaps with " hh:mm".
QString DateFormat(bool withTime);

/// The date alone.
QString DateText(const QDateTime& when);
/// The date on which a file was last written.
QString FileDateShort(const QString& path);

} // namespace kelo
