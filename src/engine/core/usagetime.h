#pragma once

// How long and how often the program has been used.

#include <QDateTime>
#include <QString>

namespace kelo {

inline QDateTime RunStart = QDateTime::currentDateTime();

struct Usage {
    qint64 Seconds = 0;
    int Runs = 0;
};

/// The stored totals, with this run added.
Usage UsageTime();
/// Stores those totals. For the end of the run, once.
void AddUsageTime();

/// Days, hours, minutes and runs: "1:01:01 (7)". Empty before the first second.
QString UsageText(const Usage& usage);

} // namespace kelo
