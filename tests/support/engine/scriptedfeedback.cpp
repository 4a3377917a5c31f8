/*
 * Answers the program's prompts from queues that a test fills, and records the requests as they
 * come. Next takes the front entry of a queue; once that is empty, the prompt falls back to a
 * default, which for texts, choices and files depends on TakesProposals. Progress and key polls
 * are linked: Progressed can arm an ESC that a later TakePress reports.
 */
#include "support/engine/scriptedfeedback.h"

#include "engine/core/progress.h"
#include "platform/programs.h"

#include <QImage>
#include <gmock/gmock.h>

namespace kelo {
namespace {

template <class T>
std::optional<T> Next(std::deque<T>& script)
{
    if (script.empty())
        return std::nullopt;
    const T first = script.front();
    script.pop_front();
    return first;
}

} // namespace

Answer ScriptedFeedback::Ask(const Message& message)
{
    Messages << message.Text;
    Asked.push_back(message);
    const std::vector<Answer> buttons = AnswersOf(message.Style);
    // A message with one button leaves the script untouched unless None is at its front, so a Yes
    // queued for a later question stays in place.
    if (buttons.size() == 1) {
        // Answer::None in the script: the message closed by itself, unread.
        if (!Answers.empty() && Answers.front() == Answer::None) {
            Answers.pop_front();
            return Answer::None;
        }
        return buttons.front();
    }
    const Answer answer = Next(Answers).value_or(DismissalAnswer(message.Style));
    EXPECT_THAT(buttons, testing::Contains(answer)) << "no such button in: " << message.Text;
    return answer;
}

std::optional<QString> ScriptedFeedback::AskText(const TextRequest& request)
{
    TextRequests.push_back(request);
    auto text = Next(Texts);
    if (!text && TakesProposals)
        text = request.Text;
    if (text)
        text->truncate(request.MaxLength);
    return text;
}

std::optional<int> ScriptedFeedback::AskChoice(const ChoiceRequest& request)
{
    ChoiceRequests.push_back(request);
    const std::optional<int> choice = Next(Choices);
    return choice || !TakesProposals ? choice : std::optional(0);
}

FileChoice ScriptedFeedback::ChooseFiles(const FileDialogArgs& args)
{
    FileRequests.push_back(args);
    auto path = Next(Files);
    // Folder "/a" and name "b.raw" give "/a/b.raw"; a name that already has a slash is taken as it
    // is.
    if (!path && TakesProposals && !args.FileName.isEmpty())
        path =
            args.Folder.isEmpty() || args.FileName.contains(u'/') ? args.FileName : args.Folder + u'/' + args.FileName;
    const int kind = Next(FileKinds).value_or(args.FilterIndex);
    return {path ? QStringList{*path} : QStringList(), kind};
}

void ScriptedFeedback::Progressed(double fraction)
{
    Fraction = fraction;
    if (EscapeAtFraction && fraction >= *EscapeAtFraction) {
        // Cleared first, so that further progress cannot arm it again; zero polls left makes the
        // next ESC poll succeed.
        EscapeAtFraction.reset();
        EscapeAfterPolls = 0;
    }
}

bool ScriptedFeedback::LostPatience()
{
    const Progress* gauge = CurrentProgress();
    if (!Patience || !gauge) {
        // Forgetting the gauge makes the next one start a fresh wait, even if it lies at the same
        // address.
        m_waitedFor = nullptr;
        return false;
    }
    if (gauge != m_waitedFor) {
        m_waitedFor = gauge;
        m_waiting.start();
    }
    if (!m_waiting.hasExpired(Patience->count()))
        return false;
    m_waiting.start();
    return true;
}

bool ScriptedFeedback::TakePress(Qt::Key key)
{
    if (key == Qt::Key_Space)
        return SpacePresses > 0 && SpacePresses-- > 0;
    if (key == Qt::Key_Escape && LostPatience())
        return true;
    // With 2, the first two polls lower the count to 0 and give false; the third gives true and
    // clears it.
    if (!EscapeAfterPolls || (*EscapeAfterPolls)-- > 0)
        return false;
    EscapeAfterPolls.reset();
    return true;
}

QImage ScriptedFeedback::Screenshot()
{
    QImage screen(64, 48, QImage::Format_RGB32);
    screen.fill(Qt::gray);
    return screen;
}

ScriptedFeedback& User()
{
    static ScriptedFeedback user;
    // Declared after the user, so that it is destroyed before the object it refers to.
    static const FeedbackScope installed(user);
    static const ScopedLauncher launcher([](const QString& program, const QStringList& arguments) {
        user.Launched << QStringList{program} + arguments;
        return true;
    });
    return user;
}

} // namespace kelo
