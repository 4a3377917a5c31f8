/*
 * Writes moments as text by a mask, reads them back from free text or a locale's stamp, and
 * converts them to and from serial days. Both parsers cut out the time of day first, since its
 * digits would otherwise count among the numbers that DateIn sorts into year, month and day. That
 * sorting follows a DateOrder, given by the caller or derived from a locale's short form. Text
 * that cannot be read comes back as an invalid date, not as an exception.
 */
#include "platform/dates.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {
namespace {

constexpr qint64 MsPerDay = 86'400'000;
constexpr double LastSerialDay = 2'958'465; // 31 December 9999
constexpr int CenturyPivot = 50;

QDate SerialEpoch()
{
    return {1899, 12, 30};
}

// The width is a minimum: 5 at width 2 gives "05", while 12 at width 1 stays "12".
QString Digits(int value, qsizetype width)
{
    return QString::number(value).rightJustified(width, u'0');
}

QLocale::FormatType NameForm(qsizetype letters)
{
    return letters == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
}

/// The text for a run of one mask letter.
QString Field(const QDateTime& when, QChar letter, qsizetype run, bool twelveHours)
{
    const QDate date = when.date();
    const QTime time = when.time();
    switch (letter.toLower().unicode()) {
    case u'd':
        return run < 3 ? Digits(date.day(), run) : QLocale::c().dayName(date.dayOfWeek(), NameForm(run));
    case u'm':
        return run < 3 ? Digits(date.month(), run) : QLocale::c().monthName(date.month(), NameForm(run));
    case u'y':
        return run < 3 ? Digits(date.year() % 100, 2) : Digits(date.year(), 4);
    case u'h':
        // Adding 11 before the remainder makes midnight and noon 12, not 0: hour 0 gives 12, 12
        // gives 12 and 13 gives 1.
        return Digits(twelveHours ? (time.hour() + 11) % 12 + 1 : time.hour(), run);
    case u'n':
        return Digits(time.minute(), run);
    case u's':
        return Digits(time.second(), run);
    default:
        // Separators come here too, and keep their full run.
        return QString(run, letter);
    }
}

/// Cuts the time of day out of `text`; midnight when it has none.
QTime TakeTime(QString& text)
{
    // Fractions of a second and a zone are matched only so that their digits leave the text;
    // neither changes the result, so "16:05:30+02:00" is 16:05:30.
    static const QRegularExpression form(
        R"(T?(\d{1,2}):(\d\d)(?::(\d\d)(?:\.\d+)?)?(?:\s*([ap])m?\b|Z|[+-]\d\d:?\d\d)?)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {0, 0};
    int hour = match.captured(1).toInt();
    // The remainder comes first because 12 AM is hour 0 and 12 PM is hour 12; 4 PM gives 16.
    if (const QString half = match.captured(4).toLower(); !half.isEmpty())
        hour = hour % 12 + (half == u"p" ? 12 : 0);
    const QTime time(hour, match.captured(2).toInt(), match.captured(3).toInt());
    // The blank keeps numbers on either side of the time from running together.
    text.replace(match.capturedStart(), match.capturedLength(), u' ');
    return time;
}

/// 0 when the text names no month.
int NamedMonth(const QString& text)
{
    // The short names are also the beginnings of the long ones, so "Dec" finds "December" as well.
    for (int month = 1; month <= 12; ++month)
        if (text.contains(QLocale::c().monthName(month, QLocale::ShortFormat), Qt::CaseInsensitive))
            return month;
    return 0;
}

/// A number of the date, and whether it was written with more than two digits (a year as it stands).
struct DatePart {
    int Value = 0;
    bool Long = false;
};

QDate MakeDate(DatePart year, int month, int day)
{
    const int y = year.Value;
    // 49 becomes 2049 and 50 becomes 1950, but "0049" is Long and stays the year 49. An impossible
    // day or month yields an invalid QDate, which the callers test for.
    return {year.Long || y >= 100 ? y : y + (y < CenturyPivot ? 2000 : 1900), month, day};
}

QDate DateIn(const QString& text, DateOrder order)
{
    static const QRegularExpression nonDigits(R"(\D+)");
    QList<DatePart> n;
    for (const QString& digits : text.split(nonDigits, Qt::SkipEmptyParts))
        n.append({digits.toInt(), digits.size() > 2});

    // With the month named, only day and year are left to tell apart: "2002 Dec 26" starts with a
    // number that can be no day, while in "26-Dec-02" the second is taken as the year.
    if (const int month = NamedMonth(text); month != 0 && n.size() == 2)
        return n[0].Value > 31 || n[0].Long ? MakeDate(n[0], month, n[1].Value) : MakeDate(n[1], month, n[0].Value);
    if (n.size() != 3)
        return {};
    // YearFirst yields when the last number can only be a year: "12/26/2002" still goes on to the
    // tests below.
    if (n[0].Value > 31 || n[0].Long || (order == DateOrder::YearFirst && n[2].Value <= 31 && !n[2].Long))
        return MakeDate(n[0], n[1].Value, n[2].Value);
    // The numbers overrule the order: 26/12/02 is day first even under MonthFirst, and 3/26/04 is
    // month first even under DayFirst.
    const bool dayFirst = n[0].Value > 12 || (order == DateOrder::DayFirst && n[1].Value <= 12);
    return dayFirst ? MakeDate(n[2], n[1].Value, n[0].Value) : MakeDate(n[2], n[0].Value, n[1].Value);
}

DateOrder OrderOf(const QString& form)
{
    const QString lower = form.toLower();
    const qsizetype day = lower.indexOf(u'd'), month = lower.indexOf(u'm'), year = lower.indexOf(u'y');
    return year >= 0 && year < month ? DateOrder::YearFirst
           : day >= 0 && day < month ? DateOrder::DayFirst
                                     : DateOrder::MonthFirst;
}

/// A locale's short form of a date.
struct DateForm {
    explicit DateForm(const QLocale& locale)
        : Locale(locale), Form(locale.dateFormat(QLocale::ShortFormat)), Order(OrderOf(Form))
    {
    }
    QLocale Locale;
    QString Form;
    // Must stay declared after Form, because the constructor computes it from that member.
    DateOrder Order;
};

/// One locale for each short form that the locales use.
const std::vector<DateForm>& ShortDateForms()
{
    static const std::vector<DateForm> forms = [] {
        std::vector<DateForm> known;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            // Locales that share a pattern are represented by the first one met, which keeps the
            // list short for ParseSystemDateTime.
            if (DateForm form(locale); std::ranges::find(known, form.Form, &DateForm::Form) == known.end())
                known.push_back(form);
        }
        return known;
    }();
    return forms;
}

} // namespace

QString FormatDate(const QDateTime& when, QStringView mask)
{
    if (!when.isValid())
        return {};
    // Looked up ahead of the loop because the marker usually follows the hours that depend on it,
    // as in "hh:mma/p".
    const bool twelveHours = mask.contains(u"a/p", Qt::CaseInsensitive) || mask.contains(u"am/pm", Qt::CaseInsensitive);
    const bool morning = when.time().hour() < 12;

    QString text;
    bool afterHours = false;
    for (qsizetype used = 0; !mask.isEmpty(); mask = mask.mid(used)) {
        if (mask.startsWith(u"a/p", Qt::CaseInsensitive) || mask.startsWith(u"am/pm", Qt::CaseInsensitive)) {
            const qsizetype slash = mask.indexOf(u'/');
            // Both halves of the marker are as long as the slash's index, so the text is copied
            // from the mask in its own case: "AM/PM" has its slash at 2, giving "AM" or "PM" and 5
            // characters used.
            text += mask.mid(morning ? 0 : slash + 1, slash);
            used = 2 * slash + 1;
        } else if (mask.startsWith(u'\\')) {
            // A backslash at the very end adds nothing and ends the loop.
            text += mask.mid(1, 1);
            used = 2;
        } else {
            const QChar letter = mask[0];
            for (used = 1; used < mask.size() && mask[used] == letter;)
                ++used;
            text += Field(when, afterHours && letter.toLower() == u'm' ? u'n' : letter, used, twelveHours);
            // Separators leave the flag alone, so the "mm" in "hh:mm" means minutes; the next
            // letter run clears it, and a later "mm" is a month again.
            if (letter.isLetter())
                afterHours = letter.toLower() == u'h';
        }
    }
    return text;
}

QDateTime ParseDate(const QString& text, DateOrder order)
{
    QString rest = text;
    const QTime time = TakeTime(rest);
    const QDate date = DateIn(rest, order);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QString SystemDateTimeText(const QDateTime& when)
{
    return QLocale().toString(when.date(), QLocale::ShortFormat) + ' ' + when.toString("hh:mm:ss");
}

QDateTime ParseSystemDateTime(const QString& text)
{
    // A stamp in this locale's own short form is most likely one it wrote, and reads as it writes it.
    QString date = text;
    const QTime time = TakeTime(date);
    // TakeTime leaves a blank where the time stood, which would spoil the exact comparisons below.
    date = date.trimmed();
    const DateForm own{QLocale()};
    // Writing the date back must reproduce the text exactly; being readable in this order is not
    // enough.
    if (const QDate read = DateIn(date, own.Order); read.isValid() && own.Locale.toString(read, own.Form) == date)
        return QDateTime(read, time);
    // Any other form in which some locale writes a short date may have written it: the text stands for a date only
    // when each form that writes it so gives that one date. 3/4/26 is 4 March or 3 April, 26-03-04 is 4 March 2026 or
    // 26 March 2004; 04.03.26 and 2026-03-04 are 4 March alone.
    QDate found;
    // Returns false only to stop the search at a second, different date. A form that would not
    // write this text has no say and returns true.
    const auto readAs = [&date, &found](const DateForm& form) {
        const QDate read = DateIn(date, form.Order);
        if (!read.isValid() || form.Locale.toString(read, form.Form) != date)
            return true;
        const bool agrees = !found.isValid() || found == read;
        found = read;
        return agrees;
    };
    // On a disagreement `found` already holds the later candidate, so it must not be used.
    if (!std::ranges::all_of(ShortDateForms(), readAs))
        return {};
    return found.isValid() ? QDateTime(found, time) : QDateTime();
}

double DateToSerial(const QDateTime& when)
{
    if (!when.isValid())
        return 0;
    // Days and milliseconds are summed as whole numbers and divided once: 1 January 1900, 06:00 is
    // 2 days and 21,600,000 ms, hence 2.25.
    return static_cast<double>(SerialEpoch().daysTo(when.date()) * MsPerDay + when.time().msecsSinceStartOfDay()) /
           MsPerDay;
}

QDateTime DateFromSerial(double days)
{
    // Written as a negated range so that a NaN is refused too.
    if (!(days > 0 && days <= LastSerialDay))
        return {};
    // Rounding the whole moment before splitting it lets a fraction just short of midnight carry
    // into the next day, where rounding the time alone could give an invalid 24:00.
    const qint64 ms = std::llround(days * MsPerDay);
    return {SerialEpoch().addDays(ms / MsPerDay), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % MsPerDay))};
}

} // namespace kelo
