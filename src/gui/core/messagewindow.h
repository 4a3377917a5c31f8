#pragma once

#include "engine/core/messages.h"
#include "gui/kit/windows/window.h"

#include <QTimer>

#include <chrono>

class QCheckBox;
class QPushButton;
class QToolButton;

namespace kelo {

/// How long a message stays before it closes by itself.
std::chrono::seconds ReadingTime(const QString& text);

/// The window of all messages and questions. It is made of plain Qt controls, since it must also work when the error
/// that it reports came from the refresh of a bound one.
class xMsgBox : public Window {
public:
    enum class Waits { No, Yes };

    xMsgBox(const Message& message, Waits waits);

    Answer Result() const { return m_answer; }
    /// A question that closed by itself says on the status line which answer it took, so that the action that it
    /// dropped leaves a trace.
    void TellAnswerTaken() const;

private:
    /// What the user has chosen in an earlier message.
    struct Options {
        bool AutoDismiss = true;
        bool MovePointer = false;
        bool AtCursor = false;

        static Options Read();
        void Write() const;
    };

    Item MakeIcon(Msg style);
    Item MakeButtons(const Message& message);
    QPushButton* MakeButton(int index, const QString& caption);
    QCheckBox* MakeOption(int index, ResText tip, bool& flag);
    void SetAutoDismiss(bool on);
    /// The sign counts down the seconds left before the window closes.
    void ShowCountdown();
    void ShowHelp();
    void Dismiss();
    /// Whether a window opened from this one, such as the file dialog of its printout, waits for the user.
    bool WindowOfItInUse() const;
    void Place();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The button whose underlined letter was typed without Alt, as a message box answers to it.
    QPushButton* ButtonOfLetter(const QKeyEvent& event) const;
    void Unloaded() override { m_options.Write(); }

    Answer m_answer;
    Waits m_waits;
    QString m_text;
    bool m_closedByItself = false;
    Options m_options = Options::Read();
    QTimer m_timer;
    QTimer m_countdown;
    QToolButton* m_icon = nullptr;
    QToolButton* m_timerSign = nullptr;
    QPushButton* m_lastButton = nullptr;
};

} // namespace kelo
