#pragma once

#include "engine/core/feedback.h"
#include "gui/core/inputgate.h"

#include <QObject>

namespace kelo {

/// The user at the screen. It also shows the status tip of a highlighted menu item on the status line.
class WindowFeedback : public Feedback, private QObject {
public:
    WindowFeedback();
    ~WindowFeedback() override;

    Answer Ask(const Message& message) override;
    void ShowNote(const QString& text) override;
    void CloseNote() override;
    std::optional<QString> AskText(const TextRequest& request) override;
    std::optional<int> AskChoice(const ChoiceRequest& request) override;
    FileChoice ChooseFiles(const FileDialogArgs& args) override;
    void ShowBusyCursor(bool on) override;
    void Beep() override;
    void LetEventsRun(std::chrono::milliseconds duration) override { m_gate.LetEventsRun(duration); }
    bool TakePress(Qt::Key key) override { return m_gate.TakePress(key); }
    Qt::KeyboardModifiers Modifiers() const override;
    QImage Screenshot() override;

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;

    InputGate m_gate;
    bool m_busyCursorShown = false;
    bool m_menuHelpShown = false;
};

} // namespace kelo
