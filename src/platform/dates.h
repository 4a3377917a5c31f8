// Dates and times as text, in English whatever the locale.
#pragma once

#include <QDateTime>
#include <QString>

namespace kelo {

/// `when` by a mask such as "mm/dd/yy hh:mm" or "dddd, mmm dd, yyyy hh:mma/p".
///   d dd ddd dddd   day and weekday      m mm mmm mmmm   month, or minutes when right after hours
///   yy yyyy         year                 h hh, n nn, s ss   hours, minutes, seconds
///   a/p am/pm       twelve-hour clock    \x              the character x
QString FormatDate(const QDateTime& when, QStringView mask);
inline QString FormatDate(const QDateTime& when, const char* mask)
{
    return FormatDate(when, QString::fromUtf8(mask));
}

enum class DateOrder { MonthFirst, YearFirst, DayFirst };

/// The date, and the time if there is one, in a text such as "12/26/02", "2002-12-26T16:05:30",
/// "26-Dec-02 4:05 PM" or "Thursday, Dec 26, 2002". `order` decides where the text leaves a doubt.
/// Two-digit years 00 to 49 lie in this century; a year of more digits stands as written. Invalid when the text
/// holds no date.
QDateTime ParseDate(const QString& text, DateOrder order = DateOrder::MonthFirst);

/// The date in the system's short form, and the time of day with its seconds (24 hours, no time zone): the stamp
/// that documents carry.
QString SystemDateTimeText(const QDateTime& when = QDateTime::currentDateTime());

/// The moment of such a stamp, written under this locale or another: one in this locale's own short form reads as this
/// locale writes it. Any other is invalid where the short form of some locale would write the same text for another
/// date (3/4/26 is 4 March or 3 April), so that the caller takes a time it knows.
QDateTime ParseSystemDateTime(const QString& text);

/// Binary files hold a moment as the days since 30 December 1899, local time; 0 stands for none.
double DateToSerial(const QDateTime& when);
QDateTime DateFromSerial(double days);

} // namespace kelo
