// The file behind WriteLog (engine/core/activitylog.h), and the log's standard lines.
#pragma once

#include "engine/model/prefs.h"

#include <QDate>
#include <QString>

namespace kelo {

/// The log of that day in the current mode; empty while the log is off.
QString LogFileName(QDate day = QDate::currentDate());

/// For the preferences, and the tool tip of the status bar's log panel.
QString LogKindText(LogKind kind);

/// "LOG=ON" or "LOG=OFF".
QString LogStateText();

/// A window was opened.
void LogLaunch(const QString& caption);

/// Whether the raw or a derived pattern is shown.
void LogUndoState();

/// The ends of a program run. The second also adds the run to the usage time.
void LogRunStart();
void LogRunEnd();

} // namespace kelo
