// The list of recent patterns, and the counts of new patterns per day, week, month and year.
#pragma once

#include "engine/model/pattern.h"

namespace kelo {

/// Makes `scan` the last of the recent patterns. New patterns that follow each other within 30 seconds, or any during a
/// macro, share one entry.
void AddRecentFile(const PatternRec& scan, const QDateTime& now = QDateTime::currentDateTime());

void CountNewPattern();

/// Restarts the counters whose day, week, month or year has passed.
void ResetUsageCounters(QDate today = QDate::currentDate());

} // namespace kelo
