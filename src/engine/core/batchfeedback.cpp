/*
 * Answers for a run that nobody watches: each request's text goes to standard error as one line,
 * and the caller at once gets a dismissal or an empty result. Ask and ShowFault also set m_failed,
 * which nothing here clears, so one failure marks the whole run.
 */
#include "engine/core/batchfeedback.h"

#include "engine/core/activitylog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <cstdio>

namespace kelo {

Answer BatchFeedback::Ask(const Message& message)
{
    ShowNote(message.Text);
    m_failed = true;
    return DismissalAnswer(message.Style);
}

void BatchFeedback::ShowNote(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(OnOneLine(text)));
}

void BatchFeedback::ShowFault(const QString& text)
{
    ShowNote(text);
    m_failed = true;
}

std::optional<QString> BatchFeedback::AskText(const TextRequest& request)
{
    ShowNote(request.Prompt);
    return std::nullopt;
}

std::optional<int> BatchFeedback::AskChoice(const ChoiceRequest& request)
{
    ShowNote(request.Prompt);
    return std::nullopt;
}

FileChoice BatchFeedback::ChooseFiles(const FileDialogArgs& args)
{
    ShowNote(args.Title);
    return {};
}

void BatchFeedback::LetEventsRun(std::chrono::milliseconds duration)
{
    // Pending events run even when the duration is zero; a longer one keeps a loop of its own
    // going until the timer quits it.
    QCoreApplication::processEvents();
    if (duration.count() > 0) {
        QEventLoop loop;
        QTimer::singleShot(duration, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QImage BatchFeedback::Screenshot()
{
    return {};
}

} // namespace kelo
