/*
 * Picks a numeric date mask from the system locale, writes dates with it, and works out from
 * written dates which order they were in.
 */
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

DateOrder WrittenDateOrder(const QStringList& dates)
{
    constexpr int Months = 12;
    // The first telling date decides: "24/03/25" gives YearFirst since 24 > 12, "03/25/24" gives
    // MonthFirst since 25 > 12, while "05/03/04" leaves the question to the next date.
    for (const QString& date : dates) {
        const QStringList numbers = date.split('/');
        if (numbers.size() != 3)
            continue;
        if (numbers[0].toInt() > Months)
            return DateOrder::YearFirst;
        if (numbers[1].toInt() > Months)
            return DateOrder::MonthFirst;
    }
    return DateFormat(false).startsWith('y') ? DateOrder::YearFirst : DateOrder::MonthFirst;
}

QString FileDateShort(const QString& path)
{
    return DateText(FileDateTime(path));
}

} // namespace kelo
