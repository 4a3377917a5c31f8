/*
 * Decides which texts reach the status line and whether the busy cursor shows. ShowStatus passes a
 * text through Admit, which logs, beeps and applies the hold, and then to Display, or to PutOnLine
 * if it also belongs in the history. The cursor is busy while a BusyCursor lives or while ByStatus
 * is set; both are put together in ShowCursor. The functions share Line, Hold and Busy.
 */
#include "engine/core/status.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/feedback.h"
#include "engine/core/progress.h"
#include "engine/core/strings.h"
#include "platform/text.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

namespace kelo {
namespace {

constexpr std::chrono::seconds HoldTime{2};
constexpr int HistoryLimit = 501;
constexpr int HistoryKept = 401;
constexpr QLatin1String BusyMark("...");

StatusLineState Line;
QDeadlineTimer Hold; // Expired while no message is held.

struct {
    int Scopes = 0;
    bool ByStatus = false;
    unsigned Epoch = 0; // ClearBusy begins a new one; the scopes of earlier ones no longer count.
} Busy;

void ShowCursor()
{
    CurrentFeedback().ShowBusyCursor(Busy.Scopes > 0 || Busy.ByStatus);
}

void SetBusyByStatus(bool on)
{
    Busy.ByStatus = on;
    ShowCursor();
}

/// Logs and signals a new text. Returns whether it is to be shown.
bool Admit(Status mode, const QString& text)
{
    const bool busy = text.endsWith(BusyMark);
    // Comes before the test of the hold, so that a text which the hold keeps off the line is still
    // logged.
    if (mode >= Status::Logged) {
        SetBusyByStatus(busy);
        if (!text.isEmpty())
            WriteLog(text);
        if (!text.isEmpty() && !busy)
            Beep();
    }
    // A busy text gets through a hold and ends it. Nothing runs when the two seconds are over: the
    // held text stays until another text is let in.
    if (!busy && !Hold.hasExpired())
        return false;
    Hold = mode == Status::Held && !busy && !text.isEmpty() ? QDeadlineTimer(HoldTime) : QDeadlineTimer();
    return true;
}

void Display(const QString& text, StatusTone tone)
{
    Line.Text = tone == StatusTone::Idle ? IdleHint() : text;
    Line.Tone = tone;
    Notify(Changed::Status);
}

void PutOnLine(const QString& text, StatusTone tone)
{
    AddStatusHistory(text);
    Line.Mirrored = text;
    Display(text, tone);
}

} // namespace

void ShowStatus(Status mode, const QString& text)
{
    // Comes before all else, so a text given meanwhile is neither announced nor logged.
    if (ProgressRunning() || Line.Tone == StatusTone::Paused)
        return;
    const QString shown = text.trimmed();
    if (!shown.isEmpty())
        CurrentFeedback().Announce(shown);
    if (!Admit(mode, shown))
        return;

    const StatusTone tone = shown.isEmpty() ? StatusTone::Idle : StatusTone::Message;
    if (mode == Status::Transient)
        Display(shown, tone);
    else
        PutOnLine(shown, tone);
}

void ShowIdle()
{
    ShowStatus(Status::Logged, {});
}

void ShowBusy(Status mode, const QString& text)
{
    ShowStatus(mode, text.trimmed() + BusyMark);
}

QString WorkingText(EscHint hint)
{
    return GetResText(Str::Working) + (hint == EscHint::Shown ? GetResText(Str::EscToStop) : QString());
}

void ShowWorking(EscHint hint)
{
    if (ProgressRunning())
        return;
    // Set by hand, since a Transient text does not reach the part of Admit that turns the cursor
    // on.
    SetBusyByStatus(true);
    ShowBusy(Status::Transient, WorkingText(hint));
}

void ClearStatus(const QString& text)
{
    Line.Text = text;
    Notify(Changed::Status);
}

void AddStatusHistory(const QString& text)
{
    const QString entry = OnOneLine(text);
    if (entry.isEmpty() || Line.History.value(0) == entry)
        return;
    Line.History.prepend(entry);
    // Cuts well below the limit, from 502 entries to 401, so that the next cut comes only 101
    // entries later.
    if (Line.History.size() > HistoryLimit)
        Line.History.resize(HistoryKept);
}

QString IdleHint()
{
    if (QGuiApplication::screens().size() < 2)
        return Str::PressF1ForHelp;
    return GetResText(Str::PressF1ForHelp) + AddParen(Str::MoveToOtherMonitors);
}

void Beep()
{
    CurrentFeedback().Beep();
}

BusyCursor::BusyCursor() : m_epoch(Busy.Epoch)
{
    ++Busy.Scopes;
    ShowCursor();
}

BusyCursor::~BusyCursor()
{
    // A scope from before ClearBusy is no longer in the count. Taking it off would turn 0 into -1,
    // and the next scope would then show no busy cursor.
    if (m_epoch == Busy.Epoch)
        --Busy.Scopes;
    ShowCursor();
}

void ClearBusy()
{
    // The members not named go back to 0 and false; only the epoch moves on.
    Busy = {.Epoch = Busy.Epoch + 1};
    ShowCursor();
}

const StatusLineState& StatusLine()
{
    return Line;
}

void SetStatusLine(const QString& text, StatusTone tone)
{
    // A held text that has left the line keeps nothing there: the result that follows a gauge is told.
    Hold = {};
    PutOnLine(text, tone);
}

void ResetStatusLine()
{
    Line = {};
    Hold = {};
    ClearBusy();
    // The reset has left the line blank, so the idle hint is put back and the change is told.
    Display({}, StatusTone::Idle);
}

} // namespace kelo
