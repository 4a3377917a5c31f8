#include "engine/services/work/recentpatterns.h"

#include "engine/core/changes.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int BrowsingSeconds = 30;
constexpr const char* CounterSection = "Data";

QDateTime lastNewEntry;
QString lastNewPath; // the pattern that the last new entry was made for
const WorkData resetLastNewEntry{lastNewEntry, lastNewPath};

/// Takes out the entry that the pattern is to replace: its own, the one browsed past, or the oldest of a full list.
/// Only a pattern that came new into the list is browsed past; a listed one, opened again, keeps its entry.
void MakeRoomFor(const QString& path, const QDateTime& now)
{
    std::ranges::stable_sort(RecentFiles, {}, &RecentFileRec::LastRead);
    const auto isThisFile = [&path](const RecentFileRec& file) { return SamePath(file.Path(), path); };
    if (!RecentFiles.empty() && isThisFile(RecentFiles.back())) {
        RecentFiles.pop_back();
        return;
    }

    const bool browsing = lastNewEntry.isValid() && std::abs(lastNewEntry.secsTo(now)) <= BrowsingSeconds;
    if (!browsing)
        lastNewEntry = now;
    if (std::erase_if(RecentFiles, isThisFile) > 0)
        return;

    CountNewPattern();
    const bool browsedPast = !RecentFiles.empty() && SamePath(RecentFiles.back().Path(), lastNewPath);
    lastNewPath = path;
    if (browsing && browsedPast)
        RecentFiles.pop_back();
    else if (RecentFiles.Count() >= MaxRecentFiles)
        RecentFiles.Remove(0);
}

/// Restarts a counter unless the registry holds `period` under the name `mark`: adds the two values to `writes`.
void RestartCounter(QList<std::pair<QString, QString>>& writes, const char* counter, const char* mark,
                    const QString& period)
{
    if (RegRead(CounterSection, mark) == period)
        return;
    writes.append({mark, period});
    writes.append({counter, NumText(ScanCount() > 0 ? 1 : 0)});
}

} // namespace

void AddRecentFile(const PatternRec& scan, const QDateTime& now)
{
    if (MacroRunning == 0)
        MakeRoomFor(scan.Path(), now);
    else if (!RecentFiles.empty())
        RecentFiles.pop_back();
    const int size = ClampToInt(static_cast<double>(SafeFileLen(scan.Path())));
    RecentFiles.push_back({scan.FormatCode, size, now, scan.Folder, scan.FileName, scan.Title.trimmed()});
    Notify(Changed::Files);
}

void CountNewPattern()
{
    // One write of the registry for the four: each write waits on the disk.
    RegUpdate(CounterSection, {"Today", "Week", "Month", "Year"}, [](const QString&, const QString& stored) {
        return NumText(ClampToInt((stored.isEmpty() ? 0 : Val(stored)) + 1, 0));
    });
}

void ResetUsageCounters(QDate today)
{
    // The other marks are looked at only on the first start of a day.
    if (RegRead(CounterSection, "Date") == today.toString(Qt::ISODate))
        return;
    const QDate saturdayBefore = today.addDays(-(today.dayOfWeek() % 7 + 1));
    QList<std::pair<QString, QString>> writes;
    RestartCounter(writes, "Today", "Date", today.toString(Qt::ISODate));
    RestartCounter(writes, "Week", "Date-Week", saturdayBefore.toString(Qt::ISODate));
    RestartCounter(writes, "Month", "Date-Month", QString::number(today.month()));
    RestartCounter(writes, "Year", "Date-Year", QString::number(today.year()));
    RegWrite(CounterSection, writes);
}

} // namespace kelo
