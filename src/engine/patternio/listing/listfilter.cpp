/*
 * Decides whether a file belongs in the listing by the settings in OpenOptions. One trim mode is
 * in force at a time, by name, by date range or by a period, and a size condition can come on top;
 * a file must meet both. Names are judged first, since they need no disk access. Size and date are
 * read into the ListedFile only when a condition needs them, and remain there for later use.
 */
#include "engine/patternio/listing/listfilter.h"

#include "platform/numberparse.h"

#include <cmath>

namespace kelo {
namespace {

/// A name counts only as far as the bound goes, so that "b" to "d" takes in "dolomite".
bool InNameRange(const QString& name)
{
    // Compares in upper case after cutting the name to the bound's length. With "b" to "d",
    // "dolomite" becomes "D" and is in, while "echo" becomes "E" and is out. An empty bound
    // compares equal and leaves its end open.
    const auto against = [&](const QString& bound) {
        return name.left(bound.size()).toUpper().compare(bound.toUpper());
    };
    return against(OpenOptions.ListNameRange[0]) >= 0 && against(OpenOptions.ListNameRange[1]) <= 0;
}

/// A last date typed without a time of day takes in the whole of that day.
bool Between(const QDateTime& date, const QDateTime& first, const QDateTime& last)
{
    // A last date of 5 March at 0:00 admits everything before 6 March at 0:00. With another time
    // of day, the bound itself is the last moment admitted. An invalid bound leaves its end open.
    const bool wholeDay = last.isValid() && last.time() == QTime(0, 0);
    return (!first.isValid() || date >= first) &&
           (!last.isValid() || (wholeDay ? date < last.addDays(1) : date <= last));
}

bool InDateRange(const QDateTime& date)
{
    if (OpenOptions.ListTrimMode == ListTrim::DateRange)
        return Between(date, OpenOptions.ListDateRange[0], OpenOptions.ListDateRange[1]);
    // There is no upper end, so "last week" takes in this week as well. The start is in local time
    // and the file dates in UTC, which is no matter, as QDateTime compares moments.
    return date >= FirstDayOf(OpenOptions.ListSinceMode, QDate::currentDate()).startOfDay();
}

bool MeetsSize(qint64 bytes, QStringView condition)
{
    // `condition` must not be empty, which PassesListFilter sees to.
    const QChar sign = condition.front();
    const double wanted = Val(QStringView(u"<=>").contains(sign) ? condition.mid(1) : condition);
    const double kilobytes = double(bytes) / 1024;
    if (sign == u'>')
        return kilobytes > wanted;
    // With "=" or no sign, a difference of up to 1 KB counts as equal: "20" admits 19 to 21 KB,
    // that is 19456 to 21504 bytes.
    return sign == u'<' ? kilobytes < wanted : std::abs(kilobytes - wanted) <= 1;
}

} // namespace

bool PassesListFilter(ListedFile& file)
{
    const ListTrim trim = OpenOptions.ListTrimMode;
    const bool byDate = trim == ListTrim::DateRange || trim == ListTrim::DatedSince;
    const bool bySize = !OpenOptions.ListSizeFilter.isEmpty();
    if (trim == ListTrim::NameRange && !InNameRange(file.FileName))
        return false;
    if (byDate || bySize)
        ReadSizeAndDate(file);
    return (!byDate || InDateRange(file.FileDate)) && (!bySize || MeetsSize(file.FileSize, OpenOptions.ListSizeFilter));
}

bool ListFilterOn()
{
    return OpenOptions.ListTrimMode != ListTrim::All || !OpenOptions.ListSizeFilter.isEmpty();
}

bool ClearListFilter()
{
    const bool wasOn = ListFilterOn();
    OpenOptions.ListTrimMode = ListTrim::All;
    OpenOptions.ListSizeFilter.clear();
    return wasOn;
}

QDate FirstDayOf(ListSince period, QDate today)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder is the number of days since Sunday:
    // 3 on a Wednesday, 0 on a Sunday.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (period) {
    case ListSince::Today:
        break;
    case ListSince::Yesterday:
        return today.addDays(-1);
    case ListSince::ThisWeek:
        return sunday;
    case ListSince::LastWeek:
        return sunday.addDays(-7);
    case ListSince::ThisMonth:
        return firstOfMonth;
    case ListSince::LastMonth:
        // Starting from the first of the month, this crosses the year correctly: January gives 1
        // December.
        return firstOfMonth.addMonths(-1);
    case ListSince::ThisYear:
        return {today.year(), 1, 1};
    case ListSince::LastYear:
        return {today.year() - 1, 1, 1};
    }
    return today;
}

} // namespace kelo
