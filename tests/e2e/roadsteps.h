// Steps of the roads that an analyst takes through the program, by keys and clicks in its own windows.
#pragma once

#include "engine/core/feedback.h"
#include "engine/core/windows.h"
#include "engine/patternio/datafolder.h"
#include "gui/core/windowfeedback.h"
#include "support/engine/scriptedfeedback.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kelo {

void PressInMainWindow(const QString& keys);
/// The text of a printed PDF file.
QByteArray TextOfPdf(const QString& path);
/// Keeps a copy of a printed PDF file and a picture of each of its pages, if KELO_SHOTS names a folder for them.
void ShootPdf(const QString& path, const QString& name);
/// Clicks the print button of the window in front with a PDF file for the printer, and returns the text printed.
QByteArray PrintByButton(const QString& button, const QString& name);
/// Opens a copy of the pattern file by the open dialog, as the only pattern.
void Open(const QString& original, PatternFormat format);
/// Removes the background by its window, and finds the peaks by theirs.
void RemoveBackgroundAndFindPeaks();
/// Fits the profiles of all peaks by their window.
void FitTheProfiles();
/// Searches, and accepts the hits that the search checked.
void SearchAndAccept();
/// Answers the question that the next key or click asks with the button of that answer.
void AnswerNext(Answer answer);
/// Types the path into the file dialog that the next key or click opens.
void ChooseNextFile(const QString& path);

/// Messages, questions and file dialogs in the program's own windows, for the test to answer with keys and clicks.
/// Long work lets events run by the script rather than by the clock, so that no click lands in the middle of it.
class OnScreen : public Feedback {
public:
    Answer Ask(const Message& message) override { return m_screen.Ask(message); }
    void ShowNote(const QString& text) override { m_screen.ShowNote(text); }
    void CloseNote() override { m_screen.CloseNote(); }
    std::optional<QString> AskText(const TextRequest& request) override { return m_screen.AskText(request); }
    std::optional<int> AskChoice(const ChoiceRequest& request) override { return m_screen.AskChoice(request); }
    FileChoice ChooseFiles(const FileDialogArgs& args) override { return m_screen.ChooseFiles(args); }

    void Announce(const QString& text) override { User().Announce(text); }
    void Progressed(double fraction) override { User().Progressed(fraction); }
    void ShowBusyCursor(bool on) override { User().ShowBusyCursor(on); }
    void Beep() override { User().Beep(); }
    void LetEventsRun(std::chrono::milliseconds duration) override { User().LetEventsRun(duration); }
    bool TakePress(Qt::Key key) override { return User().TakePress(key); }
    void ForgetPress(Qt::Key key) override { User().ForgetPress(key); }
    Qt::KeyboardModifiers Modifiers() const override { return QApplication::keyboardModifiers(); }
    QImage Screenshot() override { return User().Screenshot(); }

private:
    WindowFeedback m_screen;
};

/// A test whose questions and dialogs are answered in the program's own windows.
class OnScreenTest : public testing::Test {
    OnScreen m_user;
    FeedbackScope m_installed{m_user};
};

} // namespace kelo
