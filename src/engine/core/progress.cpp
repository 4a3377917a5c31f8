/*
 * Tracks running calculations as a stack of nested Progress objects, and shows the innermost one
 * on the status line. Work calls Update with its fraction done, which also polls ESC, and goes on
 * while the result is true. The stop flag is shared by all levels: a stop passes from the inner
 * work to the outer, and is cleared only when the last object ends.
 */
#include "engine/core/progress.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/feedback.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace kelo {
namespace {

using namespace std::chrono_literals;

constexpr auto RepaintInterval = 40ms;
constexpr auto VeryLong = 11min;
constexpr auto TimeToTrustEstimate = 5s;
// This is 99:59:59, the longest time whose hours fit two digits.
constexpr double LongestEstimate = 100 * 3600 - 1; // seconds

std::vector<Progress*> Running;
bool StopFlag = false;
QString FilePosition;

bool HasRunFor(const QElapsedTimer& timer, std::chrono::milliseconds time)
{
    return timer.hasExpired(time.count());
}

/// Titles that come so often that they would flood the log.
bool IsRoutine(const QString& title)
{
    return title.contains(GetResText(Str::Working)) || title.contains(GetResText(Str::LoadingPdfData));
}

QString TwoDigits(qint64 number)
{
    return Format(number, "00");
}

} // namespace

Progress::Progress(const QString& title) : m_title(title + "..."), m_busy(std::in_place)
{
    // Only the outermost object clears old state; a nested one must not lose an ESC press meant
    // for the work around it.
    if (Running.empty()) {
        EscFlush();
        FilePosition.clear();
    }
    if (!IsRoutine(title))
        WriteLog(m_title);
    m_sinceStart.start();
    m_sinceShown.start();
    Running.push_back(this);
    CurrentFeedback().Announce(m_title);
    SetStatusLine(m_title, StatusTone::Message);
}

Progress::~Progress()
{
    End();
}

bool Progress::Update(double fraction)
{
    // After End the shared flag may belong to other work, so the result remembered in m_stopped
    // answers.
    if (m_ended)
        return !m_stopped;
    // Written so that a fraction that is not a number fails the comparison and counts as 0.
    m_fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;
    CurrentFeedback().Progressed(m_fraction);
    if (HasRunFor(m_sinceShown, RepaintInterval))
        Show();
    if (EscPressed())
        RequestStop();
    return !Stopped();
}

bool Progress::Stopped() const
{
    return m_ended ? m_stopped : StopFlag;
}

bool Progress::End()
{
    // End may be called early and again by the destructor; the second call changes nothing.
    if (std::exchange(m_ended, true))
        return m_stopped;
    m_stopped = StopFlag;
    m_busy.reset();
    std::erase(Running, this);
    // The outer work gets its title back, and StopFlag stays set so that its next Update returns
    // false too.
    if (!Running.empty()) {
        SetStatusLine(Running.back()->m_title, StatusTone::Message);
        return m_stopped;
    }

    StopFlag = false;
    FilePosition.clear();
    if (m_screenSaverNoted)
        CloseMsgForm();
    ClearBusy();
    SetStatusLine({}, StatusTone::Idle);
    return m_stopped;
}

QString Progress::Estimate() const
{
    return m_fraction > 0 ? EstimateText(TimeLeft(), m_fraction) : QString();
}

std::chrono::seconds Progress::TimeLeft() const
{
    const double elapsed = double(m_sinceStart.elapsed()) / 1000;
    // A quarter done after 60 s leaves 60 * (1 / 0.25 - 1) = 180 s.
    const double left = m_fraction > 0 ? elapsed * (1 / m_fraction - 1) : 0;
    return std::chrono::seconds(std::llround(std::min(left, LongestEstimate)));
}

void Progress::Show()
{
    m_sinceShown.start();
    Notify(Changed::Status);
    if (!m_screenSaverNoted && HasRunFor(m_sinceStart, TimeToTrustEstimate) && TimeLeft() >= VeryLong) {
        m_screenSaverNoted = true;
        ScreenSaverNote();
        // Showing the note cleared the busy state, so it is set up anew.
        m_busy.emplace();
    }
}

const Progress* CurrentProgress()
{
    return Running.empty() ? nullptr : Running.back();
}

bool ProgressRunning()
{
    return !Running.empty();
}

bool UpdateProgress(double fraction)
{
    // Without a running Progress the answer is to go on, so shared code can call this anywhere.
    return Running.empty() || Running.back()->Update(fraction);
}

void RequestStop()
{
    // Set only while something runs; otherwise the flag would stop the next calculation at its
    // start.
    StopFlag = ProgressRunning();
}

bool StopRequested()
{
    return StopFlag;
}

void ShowFilePosition(int n, int total)
{
    FilePosition = total > 0 ? QString("[%1/%2]").arg(n).arg(total) : QString();
    Notify(Changed::Status);
}

QString GaugeText()
{
    // A file position takes precedence over the time estimate.
    return FilePosition.isEmpty() && ProgressRunning() ? CurrentProgress()->Estimate() : FilePosition;
}

QString EstimateText(std::chrono::seconds timeLeft, double fraction)
{
    const std::chrono::hh_mm_ss time(timeLeft);
    QString text = TwoDigits(time.hours().count()) + ':' + TwoDigits(time.minutes().count());
    // Seconds appear only in the last minute: 95 s reads "00:01", and 45 s reads "00:00:45".
    if (timeLeft < 1min)
        text += ':' + TwoDigits(time.seconds().count());
    return text + AddParen(Format(fraction, "#0.0%")) + GetResText(Str::EscToStop);
}

} // namespace kelo
