/*
 * Shows messages, questions and notes through the current Feedback, and records them in the status
 * history and the activity log. Messages and questions that need a user pass through ShowAndWait,
 * while notes pass through ShowNoteBy and return at once. AskYesNo first looks for an automatic
 * answer, so the confirmations built on it also work in macros and batch mode. MacroRunning steers
 * much of this, and ShowMsg resets it.
 */
#include "engine/core/messages.h"

#include "engine/core/activitylog.h"
#include "engine/core/commandline.h"
#include "engine/core/commonstrings.h"
#include "engine/core/errorhandler.h"
#include "engine/core/feedback.h"
#include "engine/core/keystate.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/core/strings.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

// The low four bits hold the buttons, the next three the icon. YesNo | Question | SecondIsDefault
// is 4 + 32 + 256 = 292, from which these masks take 4 and 32.
constexpr int ButtonBits = 0x0F;
constexpr int IconBits = 0x70;

Msg ButtonsOf(Msg style)
{
    return Msg(int(style) & ButtonBits);
}

Answer ShowAndWait(const Message& message)
{
    AddStatusHistory(message.Text);
    CloseMsgForm();
    ClearBusy();
    const Answer answer = CurrentFeedback().Ask(message);
    // A message that closed by itself may not have been read.
    if (answer == Answer::None)
        ShowStatus(Status::Plain, OnOneLine(message.Text));
    return answer;
}

std::optional<Answer> AutomaticAnswer(Msg style)
{
    const bool okCancel = ButtonsOf(style) == Msg::OkCancel;
    // The macro is tested first, so a macro in batch mode gets the agreeing answer.
    if (MacroRunning)
        return okCancel ? Answer::Ok : Answer::Yes;
    if (IsBatchMode())
        return okCancel ? Answer::Cancel : Answer::No;
    return std::nullopt;
}

void ShowNoteBy(void (Feedback::*show)(const QString&), const QString& text)
{
    AddStatusHistory(text);
    CloseMsgForm();
    ClearBusy();
    (CurrentFeedback().*show)(text);
    Beep();
    LogAction(text);
}

} // namespace

void ShowMsg(const QString& text, Msg style, int helpTopic)
{
    const Answer answer = ShowAndWait({text, style, helpTopic});
    MacroRunning = 0;
    LogAction(text);
    // After Answer::None the status line holds the text of the unread message, which ShowIdle
    // would replace.
    if (answer != Answer::None)
        ShowIdle();
}

Answer AskYesNo(const QString& text, Msg style, int helpTopic)
{
    const auto automatic = AutomaticAnswer(style);
    const Answer answer = automatic ? *automatic : ShowAndWait({text, style, helpTopic});
    // Automatic answers are logged too, so the log shows what was decided without a user.
    LogAction(text, answer);
    return answer;
}

bool AskOkCancel(const QString& text, int helpTopic)
{
    return AskYesNo(text, Msg::OkCancel | Msg::Question, helpTopic) == Answer::Ok;
}

void MsgNote(const QString& text)
{
    ShowNoteBy(&Feedback::ShowNote, text);
}

void PatternNote(const QStringList& lines)
{
    if (!lines.isEmpty())
        MsgNote((MacroRunning ? QStringList(lines) << CurrentScan.Path() : lines).join('\n'));
}

void HeldNote(const QString& text)
{
    ShowStatus(Status::Held, text);
    if (MacroRunning)
        PatternNote({text});
}

void FaultNote(const QString& text)
{
    ShowNoteBy(&Feedback::ShowFault, text);
}

void FaultMsg(const QString& text, Msg style)
{
    // ShowMsg would end a running macro and wait; the note does neither. A running progress gauge
    // is enough to choose the note.
    IsInteractive() ? ShowMsg(text, style) : FaultNote(text);
}

void CloseMsgForm()
{
    CurrentFeedback().CloseNote();
}

void FileErrMsg(ResText text, const Error& error, Msg style)
{
    QString message = ResTextSub(text, ErrDescText(error));
    if (error.Number() == ErrorNumber::PathAccess)
        message += '\n' + GetResText(Str::NotAllowedToSave);
    ShowMsg(message, style);
}

bool AskProceed(const QString& text)
{
    // Returning here while a macro runs keeps the question out of the activity log. Batch mode
    // without a macro goes on to AskOkCancel, which answers Cancel.
    if (!Prefs.ConfirmOption || MacroRunning)
        return true;
    return AskOkCancel(text.endsWith('?') ? text : text + '?');
}

bool ConfirmDelete(const QString& name)
{
    if (CtrlDown())
        return true;
    ShowStatus(Status::Logged, Str::CtrlSuppressesPrompt);
    // A name that already starts with "<" gets no second pair of brackets.
    return AskOkCancel(ResTextSub(Str::DeleteProceed, name.startsWith('<') ? name : InBrackets(name)));
}

bool ConfirmOverwrite(const QString& path, int helpTopic)
{
    constexpr Msg style = Msg::YesNo | Msg::Question | Msg::SecondIsDefault;
    // A free path asks nothing. For an existing file, a macro answers Yes and replaces it, while
    // batch mode answers No and keeps it.
    return !FileExists(path) || AskYesNo(ResTextSub(Str::OverwriteExisting, path), style, helpTopic) == Answer::Yes;
}

bool AskResetDefaults()
{
    return AskOkCancel(Str::ResetAllSettings);
}

void ScreenSaverNote()
{
    MsgNote(QStringList{Str::TurnOffScreenSaver, Str::TurnOffMonitor, Str::MinimizeToSpeedUp}.join(' '));
}

bool IsInteractive()
{
    return !ProgressRunning() && !MacroRunning;
}

std::vector<Answer> AnswersOf(Msg style)
{
    switch (ButtonsOf(style)) {
    case Msg::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case Msg::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Msg::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Msg::YesNo:
        return {Answer::Yes, Answer::No};
    case Msg::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    default:
        return {Answer::Ok};
    }
}

Answer DismissalAnswer(Msg style)
{
    // The last button is the cautious one, Cancel or No, except in AbortRetryIgnore, where it
    // would be Ignore; there Retry is taken.
    return ButtonsOf(style) == Msg::AbortRetryIgnore ? Answer::Retry : AnswersOf(style).back();
}

Msg IconOf(Msg style)
{
    const int icon = int(style) & IconBits;
    // Clamping gives a style without an icon, 0, the value 16 of Critical, and keeps undefined
    // bits from passing Information.
    return Msg(std::clamp(icon, int(Msg::Critical), int(Msg::Information)));
}

QString CaptionOf(Answer answer)
{
    // Indexed by the value of Answer, so the order must match that enum. None has an empty
    // caption.
    static constexpr ResText captions[] = {{},         Str::OK,     Str::Cancel, Str::Abort,
                                           Str::Retry, Str::Ignore, Str::Yes,    Str::No};
    return captions[int(answer)];
}

} // namespace kelo
