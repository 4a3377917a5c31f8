#include "engine/core/usagetime.h"

#include "platform/numbertext.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr qint64 Minute = 60;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;
constexpr qint64 LongestRun = 100 * Day; // Anything longer comes from a change of the clock.

/// The stored totals, "seconds(runs)", with this run added.
Usage WithThisRun(const QString& stored)
{
    Usage usage{stored.section('(', 0, 0).toLongLong(), stored.section('(', 1).section(')', 0, 0).toInt()};
    if (const qint64 run = RunStart.secsTo(QDateTime::currentDateTime()); run > 0 && run < LongestRun) {
        usage.Seconds += run;
        ++usage.Runs;
    }
    return usage;
}

} // namespace

Usage UsageTime()
{
    return WithThisRun(RegRead("User", "Elapse", "0"));
}

void AddUsageTime()
{
    // Another copy that ends meanwhile adds its run to the same totals.
    RegUpdate("User", "Elapse", [](const QString& stored) {
        const Usage usage = WithThisRun(stored);
        return QString::number(usage.Seconds) + Paren(QString::number(usage.Runs));
    });
}

QString UsageText(const Usage& usage)
{
    if (usage.Seconds <= 0)
        return {};
    return QString::number(usage.Seconds / Day) + ':' + Format(usage.Seconds % Day / Hour, "00") + ':' +
           Format(usage.Seconds % Hour / Minute, "00") + AddParen(QString::number(usage.Runs));
}

} // namespace kelo
