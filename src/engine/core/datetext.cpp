#include "engine/core/datetext.h"

#include "platform/dates.h"
#include "platform/files.h"

#include <QLocale>

namespace kelo {

QString DateFormat(bool withTime)
{
    const bool yearFirst = QLocale().dateFormat(QLocale::ShortFormat).startsWith('y');
    return QString(yearFirst ? "yy/mm/dd" : "mm/dd/yy") + (withTime ? " hh:mm" : "");
}

QString DateText(const QDateTime& when)
{
    return FormatDate(when, DateFormat(false));
}

QString FileDateShort(const QString& path)
{
    return DateText(FileDateTime(path));
}

} // namespace kelo
