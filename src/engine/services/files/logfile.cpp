/*
 * Decides which file the activity log goes to and appends its lines. AppendToLog handles the
 * AppendToActivityLog command; it asks LogFileName for the file at each line, so a change of
 * Prefs.LogMode or of the day takes effect with the next line. The remaining functions word the
 * standard lines and pass them to WriteLog.
 */
#include "engine/services/files/logfile.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/usagetime.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/strings.h"
#include "platform/dates.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

QString LogBaseName(QDate day)
{
    // Weeks are counted after ISO 8601, where the first days of January may belong to the year
    // before: 1 January 2021 gives 2020-W53. The week's own year must therefore stand beside it,
    // not the year of the day.
    int weekYear = 0;
    const int week = day.weekNumber(&weekYear);
    switch (Prefs.LogMode) {
    case LogKind::Daily:
        return FormatDate(day.startOfDay(), "yyyy-mm-dd");
    case LogKind::Weekly:
        return NumText(weekYear) + "-W" + Format(week, "00");
    case LogKind::Monthly:
        return FormatDate(day.startOfDay(), "yyyy-mm");
    case LogKind::Yearly:
        return NumText(day.year());
    // Reached for the log per user, and for the log per pattern while no pattern is loaded, since
    // LogFileName then falls through to here.
    default:
        return CheckFileName(UserBase);
    }
}

QString Stamped(const QString& line)
{
    if (Prefs.LogNoTimeStamp)
        return line;
    return FormatDate(QDateTime::currentDateTime(), DateFormat(!Prefs.LogDateOnly)) + " - " + line;
}

void AppendToLog(const QString& line)
{
    if (Prefs.LogMode == LogKind::Off)
        return;
    if (const auto error = ErrorOf([&] { AppendLines(LogFileName(), {Stamped(line)}); })) {
        // Switched off before the message is shown, so that a further line returns at the top
        // instead of failing again.
        Prefs.LogMode = LogKind::Off;
        ShowStatus(Status::Held, ResTextSub(Str::LogSwitchedOff, error->Description()));
        Notify(Changed::Settings);
    }
}

const Registration registration{[] { Command::AppendToActivityLog.Handle(AppendToLog); }};

} // namespace

QString LogFileName(QDate day)
{
    if (Prefs.LogMode == LogKind::Off)
        return {};
    if (Prefs.LogMode == LogKind::PerPattern && ScanCount() > 0)
        return CompanionOutput("log");
    return UserFolder + LogBaseName(day) + ".log";
}

QString LogKindText(LogKind kind)
{
    // Indexed by the value of the kind, so the texts must stand in the order of LogKind, and a new
    // kind needs its text at the same place.
    constexpr FixedList<ResText, 7> Texts{Str::LogKindOff,   Str::LogKindPerUser, Str::LogKindPerPattern,
                                          Str::LogKindDaily, Str::LogKindWeekly,  Str::LogKindMonthly,
                                          Str::LogKindYearly};
    return Texts[static_cast<int>(kind)];
}

QString LogStateText()
{
    return Prefs.LogMode == LogKind::Off ? Str::LogOff : Str::LogOn;
}

void LogLaunch(const QString& caption)
{
    WriteLog(Str::Launch, " -> " + caption);
}

void LogUndoState()
{
    WriteLog(InBrackets(UndoState == UndoStage::None ? Str::RawPattern : Str::DerivedPattern));
}

void LogRunStart()
{
    // Set whether or not the log is on.
    RunStart = QDateTime::currentDateTime();
    // Without time stamps the lines of a run carry no date, so its first and last line bring their
    // own; with stamps it would stand there twice.
    WriteLog(Str::StartingKelo, Prefs.LogNoTimeStamp ? u' ' + DateStamp() : QString());
}

void LogRunEnd()
{
    WriteLog(Str::ClosingKelo, Prefs.LogNoTimeStamp ? u' ' + DateStamp() : QString());
    AddUsageTime();
}

} // namespace kelo
