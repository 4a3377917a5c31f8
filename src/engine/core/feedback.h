#pragma once

// The one way from the engine to the user. Ordinary code calls the free functions of messages.h, prompts.h, status.h,
// progress.h and keystate.h, which apply the rules for macros, batch mode and the activity log, and end here.

#include "engine/core/messages.h"
#include "engine/core/prompts.h"

#include <QString>

#include <chrono>
#include <optional>

class QImage;

namespace kelo {

/// Implemented with windows, for batch runs, and with scripted answers for tests.
class Feedback {
public:
    virtual ~Feedback() = default;

    /// Shows a message and waits. Answer::None: it had only an OK button and closed by itself.
    virtual Answer Ask(const Message& message) = 0;
    /// Shows a message and returns at once.
    virtual void ShowNote(const QString& text) = 0;
    /// Shows a note of a fault that let the work go on, such as a pattern that was cut short.
    virtual void ShowFault(const QString& text) { ShowNote(text); }
    virtual void CloseNote() {}

    virtual std::optional<QString> AskText(const TextRequest& request) = 0;
    virtual std::optional<int> AskChoice(const ChoiceRequest& request) = 0;
    virtual FileChoice ChooseFiles(const FileDialogArgs& args) = 0;

    /// A text went to the status line. Windows need not listen here: they follow Changed::Status.
    virtual void Announce(const QString& /*text*/) {}
    virtual void Progressed(double /*fraction*/) {}
    virtual void ShowBusyCursor(bool /*on*/) {}
    virtual void Beep() {}

    /// Keeps the windows painted for `duration`, or for one round of events, while they take no new commands.
    virtual void LetEventsRun(std::chrono::milliseconds duration) = 0;
    /// Whether the key was pressed while events ran, since this was last asked.
    virtual bool TakePress(Qt::Key /*key*/) { return false; }
    virtual void ForgetPress(Qt::Key key) { TakePress(key); }
    virtual Qt::KeyboardModifiers Modifiers() const { return {}; }

    /// A picture of the screen; a null one when there is no screen.
    virtual QImage Screenshot() = 0;
};

/// The installed implementation; that for batch runs when none is installed.
Feedback& CurrentFeedback();

/// Installs an implementation for as long as it lives.
class FeedbackScope {
public:
    explicit FeedbackScope(Feedback& feedback);
    ~FeedbackScope();
    Q_DISABLE_COPY_MOVE(FeedbackScope)

private:
    Feedback* m_previous;
};

} // namespace kelo
