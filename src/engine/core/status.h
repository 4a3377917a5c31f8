#pragma once

// The status line and the busy cursor. Whoever shows the line follows Changed::Status.

#include <QStringList>

namespace kelo {

enum class Status {
    Transient = -1, ///< Only shown: a read-out that follows the mouse.
    Plain = 0,      ///< Also kept in the history.
    Logged = 1,     ///< Also logged. A text that ends in "..." turns the busy cursor on; any other, off with a beep.
    Held = 2,       ///< As Logged, and stays for two seconds whatever follows.
};

/// An empty text gives the idle hint. Nothing is shown while a Progress runs: end that first.
void ShowStatus(Status mode, const QString& text);
/// The idle hint, and the end of the busy cursor that a busy text or ShowWorking turned on.
void ShowIdle();
/// The text followed by "...".
void ShowBusy(Status mode, const QString& text);

enum class EscHint { Hidden, Shown };
/// "Working", and " (ESC to Stop)" if wanted.
QString WorkingText(EscHint hint = EscHint::Hidden);
/// Shows that text and the busy cursor, until the next logged text or ShowIdle.
void ShowWorking(EscHint hint = EscHint::Hidden);

/// Puts a text, or nothing, on the line in the colour that the line has, with no other effect.
void ClearStatus(const QString& text = {});

void AddStatusHistory(const QString& text);
QString IdleHint();
void Beep();

/// Shows the busy cursor for as long as it lives.
class BusyCursor {
public:
    [[nodiscard]] BusyCursor();
    ~BusyCursor();
    Q_DISABLE_COPY_MOVE(BusyCursor)

private:
    unsigned m_epoch;
};

/// Gives the user the ordinary cursor back, whatever had asked for the busy one.
void ClearBusy();

enum class StatusTone { Idle, Message, Paused };

/// What the status line shows.
struct StatusLineState {
    QString Text;
    StatusTone Tone = StatusTone::Idle;
    /// The last text that was not transient, for the windows that mirror the line; empty when idle.
    QString Mirrored;
    QStringList History; ///< Newest first.
};

const StatusLineState& StatusLine();

/// For the progress gauge and the space-bar pause, which take the line over: it passes by the rules of ShowStatus, and
/// ends the hold of a held text, which it has taken off the line. While the tone is StatusTone::Paused, ShowStatus
/// leaves the line alone.
void SetStatusLine(const QString& text, StatusTone tone);

/// Forgets the text, its hold and the history.
void ResetStatusLine();

} // namespace kelo
