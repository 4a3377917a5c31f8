#pragma once

// The progress gauge of a long operation. While it runs the windows are painted but take no commands, and ESC or a
// click on the gauge asks it to stop.
//
//     Progress progress(Str::Searching);
//     for (int i = 0; i < count && progress.Update(i, count); ++i)
//         ...
//     const bool stopped = progress.End();

#include "engine/core/status.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <optional>

namespace kelo {

/// Belongs to the thread of the windows. One that starts inside another takes the gauge over until it ends; a request
/// to stop holds for both.
class Progress {
public:
    [[nodiscard]] explicit Progress(const QString& title);
    ~Progress();
    Q_DISABLE_COPY_MOVE(Progress)

    /// Reports the fraction done, from 0 to 1; cheap enough for an inner loop. Returns whether to go on.
    bool Update(double fraction);
    bool Update(qint64 done, qint64 total) { return Update(total > 0 ? double(done) / double(total) : 0.0); }

    bool Stopped() const;

    /// Ends it before its scope does, so that the status line can show the result. Returns whether it was stopped.
    bool End();

    double Fraction() const { return m_fraction; }
    /// The time left and the percentage, for the label beside the gauge.
    QString Estimate() const;

private:
    std::chrono::seconds TimeLeft() const;
    void Show();

    QString m_title;
    double m_fraction = 0;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceShown;
    bool m_screenSaverNoted = false;
    bool m_ended = false;
    bool m_stopped = false;
    std::optional<BusyCursor> m_busy;
};

/// The innermost one that runs, or null.
const Progress* CurrentProgress();
bool ProgressRunning();

/// For a step of an operation whose Progress a caller owns. Returns whether to go on; with no Progress, true.
bool UpdateProgress(double fraction);

/// Asks the running operation, if any, to stop.
void RequestStop();
bool StopRequested();

/// Shows "[n/total]" beside the gauge in place of the estimate, until the next operation ends or `total` is 0.
void ShowFilePosition(int n, int total);
/// What stands beside the gauge; empty when there is nothing to say.
QString GaugeText();

/// For instance "00:30 (25.0%) (ESC to Stop)". The time has seconds only when less than a minute is left.
QString EstimateText(std::chrono::seconds timeLeft, double fraction);

} // namespace kelo
