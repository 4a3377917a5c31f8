#pragma once

#include "engine/core/feedback.h"

namespace kelo {

/// For runs that nobody watches: messages go to standard error, and nothing waits for an answer.
class BatchFeedback : public Feedback {
public:
    /// Whether a message has been shown that would have stopped a user, and so has stopped the macro, or a fault has
    /// been noted that the work went on past.
    bool Failed() const { return m_failed; }

    Answer Ask(const Message& message) override;
    void ShowNote(const QString& text) override;
    void ShowFault(const QString& text) override;
    std::optional<QString> AskText(const TextRequest& request) override;
    std::optional<int> AskChoice(const ChoiceRequest& request) override;
    FileChoice ChooseFiles(const FileDialogArgs& args) override;
    void LetEventsRun(std::chrono::milliseconds duration) override;
    QImage Screenshot() override;

private:
    bool m_failed = false;
};

} // namespace kelo
