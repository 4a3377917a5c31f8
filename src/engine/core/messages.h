#pragma once

// Messages and questions. They are written to the activity log, and questions answer themselves while a macro runs
// (OK or Yes) and in batch mode (Cancel or No).
//
//     ShowMsg(ResTextSub(Str::NoPeaksFound, fileName), Msg::Information);
//     if (AskYesNo(ResTextSub(Str::Replace, name), Msg::YesNo | Msg::Question) == Answer::Yes)

#include "platform/error.h"
#include "platform/restext.h"

#include <QString>

#include <vector>

namespace kelo {

/// The style of a message: one set of buttons, one icon and perhaps SecondIsDefault, joined with `|`.
enum class Msg {
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    SecondIsDefault = 256,
};

constexpr Msg operator|(Msg a, Msg b)
{
    return Msg(int(a) | int(b));
}

enum class Answer { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct Message {
    QString Text;
    Msg Style = Msg::Critical;
    int HelpTopic = 0; ///< 0: no Help button.
};

/// Shows a message and waits. It ends a running macro.
void ShowMsg(const QString& text, Msg style = Msg::Critical, int helpTopic = 0);

Answer AskYesNo(const QString& text, Msg style = Msg::YesNo | Msg::Question, int helpTopic = 0);

/// Asks with OK and Cancel. Returns whether the answer was OK.
bool AskOkCancel(const QString& text, int helpTopic = 0);

/// A note that does not wait, and closes by itself.
void MsgNote(const QString& text);
/// A note on the current pattern's results, which names the pattern on a line of its own while a macro runs: the
/// notes of a batch run over many patterns are told apart by it. Nothing for an empty list.
void PatternNote(const QStringList& lines);
/// What a step says against its result on the current pattern: held on the status line and, while a macro runs, also
/// a note that names the pattern, as no one reads the line there.
void HeldNote(const QString& text);
/// A note of a fault that the work goes on past. A batch run that met one ends with a failure.
void FaultNote(const QString& text);
/// A fault that the work goes on past: a message that waits where a user works, else a fault note.
void FaultMsg(const QString& text, Msg style);
/// Removes a note that may still be on the screen.
void CloseMsgForm();

/// Reports a failed file operation: `text` with "%1" replaced by the error's description.
void FileErrMsg(ResText text, const Error& error, Msg style = Msg::Critical);

/// Confirms a destructive step, unless the user has switched such questions off. Adds a missing question mark.
bool AskProceed(const QString& text);
/// Confirms that `name` is to be deleted, unless Ctrl is held.
bool ConfirmDelete(const QString& name);
/// Whether `path` is free, or the user agrees to replace it. The file stays until the new one is saved over it.
bool ConfirmOverwrite(const QString& path, int helpTopic = 0);
/// For the right click on a window's home button.
bool AskResetDefaults();

/// The note shown ahead of a very long calculation.
void ScreenSaverNote();

/// Whether there is a user to take hints: no progress gauge and no macro runs.
bool IsInteractive();

/// The buttons of a style, from left to right.
std::vector<Answer> AnswersOf(Msg style);
/// What a message answers when it is closed without a button.
Answer DismissalAnswer(Msg style);
/// The icon of a style; Msg::Critical when it names none.
Msg IconOf(Msg style);
/// The caption of an answer's button.
QString CaptionOf(Answer answer);

} // namespace kelo
