#pragma once

// The user of every test. It answers from a script and records what it was shown:
//
//     User().Answers = {Answer::Yes};
//     DeletePreset("old");
//     EXPECT_EQ(User().LastMessage(), "Delete [old] - Proceed?");

#include "engine/core/feedback.h"

#include <QElapsedTimer>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

namespace kelo {

class ScriptedFeedback : public Feedback {
public:
    // The script, taken from the front. When it has run out, the user closes whatever is shown.
    std::deque<Answer> Answers;             ///< For messages that have more than one button.
    std::deque<QString> Texts;              ///< For the input box.
    std::deque<int> Choices;                ///< For the input box as a list.
    std::deque<QString> Files;              ///< For the file dialog.
    std::deque<int> FileKinds;              ///< The entries of its filter chosen; else the one that it offers.
    Qt::KeyboardModifiers Held;             ///< What CtrlDown, ShiftDown and AltDown see.
    std::optional<double> EscapeAtFraction; ///< Presses ESC once, when the gauge has come this far.
    std::optional<int> EscapeAfterPolls;    ///< Presses ESC once, after EscPressed has said no this many times.
    /// Presses ESC when a gauge has been up this long, as a user who will wait no longer; a gauge that runs on after it
    /// gets as long again.
    std::optional<std::chrono::milliseconds> Patience;
    int SpacePresses = 0;
    /// Once the texts, choices or files have run out, takes what the box or dialog proposes, as a user who presses OK.
    bool TakesProposals = false;

    // What was shown.
    QStringList Messages;       ///< Messages, questions and notes.
    std::vector<Message> Asked; ///< Messages and questions, with their styles.
    QStringList Statuses;       ///< Status texts, and the titles of the gauge.
    std::vector<TextRequest> TextRequests;
    std::vector<ChoiceRequest> ChoiceRequests;
    std::vector<FileDialogArgs> FileRequests;
    QList<QStringList> Launched; ///< Outside programs, each followed by its arguments. None is really started.
    double Fraction = 0;         ///< The last one on the gauge.
    int Beeps = 0;
    bool Busy = false;
    std::chrono::milliseconds Waited{}; ///< Pauses are added up here, and take no time.

    QString LastMessage() const { return Messages.value(Messages.size() - 1); }
    QString LastStatus() const { return Statuses.value(Statuses.size() - 1); }

    Answer Ask(const Message& message) override;
    void ShowNote(const QString& text) override { Messages << text; }
    std::optional<QString> AskText(const TextRequest& request) override;
    std::optional<int> AskChoice(const ChoiceRequest& request) override;
    FileChoice ChooseFiles(const FileDialogArgs& args) override;
    void Announce(const QString& text) override { Statuses << text; }
    void Progressed(double fraction) override;
    void ShowBusyCursor(bool on) override { Busy = on; }
    void Beep() override { ++Beeps; }
    void LetEventsRun(std::chrono::milliseconds duration) override { Waited += duration; }
    bool TakePress(Qt::Key key) override;
    void ForgetPress(Qt::Key) override {}
    Qt::KeyboardModifiers Modifiers() const override { return Held; }
    QImage Screenshot() override;

private:
    bool LostPatience();

    const void* m_waitedFor = nullptr; // the gauge that the user watches
    QElapsedTimer m_waiting;
};

/// The running test's user, who begins with an empty script.
ScriptedFeedback& User();

} // namespace kelo
