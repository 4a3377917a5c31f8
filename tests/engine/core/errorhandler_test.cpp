/*
 * Drives errors through Guarded and ErrorHandler and checks the three places where they show: the
 * message to the user, the log file and the state left behind, such as progress, busy flag, status
 * line and shutdown mode. User() supplies scripted answers and records the messages; two tests
 * install another feedback object through FeedbackScope for their own duration. The last test
 * covers SaveJPEG, including saves that run out of room.
 */
#include "engine/core/batchfeedback.h"
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/jpeg.h"
#include "engine/core/progress.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/fulldisk.h"
#include "support/sandbox.h"

#include <QFileInfo>
#include <QImage>
#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(ErrorHandler, ChoosesTheMessageAndLogsEachError)
{
    const struct {
        Error Thrown;
        QString Message;
        QString LogLine;
    } cases[] = {
        {{ErrorNumber::FileNotFound, " Gone "}, "Oops: Gone", "abc= 53 kelo6 - Gone"},
        {{ErrorNumber::OutOfMemory, "Full"}, "Oops: Full (Low System Resources?)", "abc= 7 kelo6 - Full"},
        {{ErrorNumber::PathAccess, "No"},
         "Oops: No\nYou are not allowed to save in that folder!",
         "abc= 75 kelo6 - No"},
        {{ErrorNumber::IndexOutOfRange, "Bad"}, "You have encountered an exception", "abc= 9 kelo6 - Bad"},
        {{ErrorNumber::DeviceIO, ""}, "You have encountered an exception", "abc= 57 kelo6 - ???"},
    };
    for (const auto& [thrown, message, logLine] : cases) {
        EXPECT_FALSE(Guarded("abc", [&] { throw thrown; }));
        EXPECT_TRUE(User().LastMessage().startsWith(message)) << User().LastMessage();
        EXPECT_TRUE(ReadLines(ErrLogPath()).last().endsWith(logLine)) << ReadText(ErrLogPath());
    }
    // Five cases leave five lines: each error is appended once and none replaces an earlier one.
    EXPECT_EQ(ReadLines(ErrLogPath()).size(), std::ssize(cases));
    EXPECT_EQ(QImage(ErrLogPath("jpg")).size(), User().Screenshot().size());
}

TEST(ErrorHandler, EndsTheOperationAndWithdrawsTheShutDown)
{
    ShutdownMode = Shutdown::PowerOff;
    Guarded("abc", [] {
        const Progress progress("Building");
        // This is a standard exception, not an Error, so Guarded has to catch that kind too. It
        // leaves while progress is still alive.
        throw std::bad_alloc();
    });
    EXPECT_FALSE(ProgressRunning() || User().Busy);
    EXPECT_EQ(ShutdownMode, Shutdown::None);
}

TEST(ErrorHandler, AnErrorWhoseMessageClosedUnreadStaysOnTheStatusLine)
{
    for (const bool read : {true, false}) {
        ShowBusy(Status::Logged, "Reading");
        // Answer::None stands for a message that closed without being read; the error text must
        // then stay on the status line instead of the idle hint.
        User().Answers = {read ? Answer::Ok : Answer::None};
        Guarded("abc", [] { throw Error(ErrorNumber::FileNotFound, "Gone"); });
        EXPECT_EQ(StatusLine().Tone, read ? StatusTone::Idle : StatusTone::Message) << read;
        EXPECT_EQ(StatusLine().Text, read ? IdleHint() : "Oops: Gone") << read;
        EXPECT_FALSE(User().Busy);
    }
}

/// A user in front of whom, while the first message is shown, a timer or a repaint fails again and again.
class UserWhileErrorsCome : public ScriptedFeedback {
public:
    Answer Ask(const Message& message) override
    {
        // Messages stays empty until the base class has recorded the first message. The errors
        // raised here therefore arrive while that message is open, and a handler that asked again
        // at once would re-enter this branch without end.
        if (Messages.isEmpty())
            for (const char* description : {"Gone", "Locked", "Gone", "Locked"})
                ErrorHandler("def", {ErrorNumber::FileNotFound, description});
        return ScriptedFeedback::Ask(message);
    }
};

TEST(ErrorHandler, AnotherErrorWhileAMessageIsShownIsToldOnceAfterIt)
{
    UserWhileErrorsCome user;
    const FeedbackScope installed(user);
    ErrorHandler("abc", {ErrorNumber::FileNotFound, "Gone"});
    // Gone repeats the message being shown and Locked comes twice, so four further errors add one
    // message. All of them are logged, which makes 1 + 4 = 5 lines.
    EXPECT_EQ(user.Messages, (QStringList{"Oops: Gone", "Oops: Locked"}));
    EXPECT_EQ(ReadLines(ErrLogPath()).size(), 5) << "every one is logged";

    ErrorHandler("abc", {ErrorNumber::FileNotFound, "Gone"});
    EXPECT_EQ(user.LastMessage(), "Oops: Gone") << "told again once the messages have closed";
}

TEST(ErrorHandler, TheLogForSupportListsTheProgramFiles)
{
    ShowErrorLog();
    const QStringList lines = ReadLines(ErrLogPath());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].contains("libQt6Core") && lines[2].endsWith('>')) << lines[2];
}

TEST(ErrorHandler, FailsABatchRun)
{
    Arguments = ParseCommandLine({"/s", "/m"});
    BatchFeedback batch;
    const FeedbackScope installed(batch);
    testing::internal::CaptureStderr();
    ErrorHandler("abc", {ErrorNumber::Overflow, "Overflow"});
    // In a batch run the text goes to the error stream, and the run is marked as failed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oops: Overflow\n");
    EXPECT_TRUE(batch.Failed());
}

TEST(SaveJPEG, KeepsTheSizeAndSaysWhenItFails)
{
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The top 20 rows are yellow and the rest dark cyan, so red is high at y = 5 and low at y = 45
    // unless the picture is flipped. The alternating columns add fine detail for the quality
    // setting to act on.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x % 2 ? qRgb(255, 255, 0) : qRgb(250, 240, 0));
    EXPECT_TRUE(SaveJPEG(picture, Scratch("a.jpg"), 100));
    EXPECT_TRUE(SaveJPEG(picture, Scratch("b.jpg"), 10));
    const QImage read(Scratch("a.jpg"));
    EXPECT_EQ(read.size(), QSize(100, 50));
    EXPECT_GT(read.pixelColor(50, 5).red(), 200); // the right way up
    EXPECT_LT(read.pixelColor(50, 45).red(), 50);
    EXPECT_GT(QFileInfo(Scratch("a.jpg")).size(), QFileInfo(Scratch("b.jpg")).size());

    // A null picture is reported by the return value, a path that can't be written by an
    // exception.
    EXPECT_FALSE(SaveJPEG(QImage(), Scratch("c.jpg"), 100));
    EXPECT_THROW((void)SaveJPEG(picture, Scratch("missing/a.jpg"), 100), Error);

    // A picture that a full disk cuts short, smaller than what the system writes at a time.
    const QByteArray before = ReadBytes(Scratch("a.jpg"));
    for (const rlim_t room : {rlim_t(0), rlim_t(100), rlim_t(before.size() / 2)}) {
        const FullDisk disk(room);
        EXPECT_THROW((void)SaveJPEG(picture.scaled(200, 100), Scratch("a.jpg"), 100), Error) << room;
    }
    // None of the failed saves may touch the earlier file; it keeps its bytes even when the new
    // picture was partly written.
    EXPECT_EQ(ReadBytes(Scratch("a.jpg")), before);
}

} // namespace
} // namespace kelo
