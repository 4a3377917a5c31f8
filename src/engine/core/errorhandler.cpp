#include "engine/core/errorhandler.h"

#include "engine/core/activitylog.h"
#include "engine/core/commandline.h"
#include "engine/core/datetext.h"
#include "engine/core/feedback.h"
#include "engine/core/folders.h"
#include "engine/core/jpeg.h"
#include "engine/core/messages.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/core/strings.h"
#include "engine/core/viewfile.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <deque>
#include <new>
#include <stdexcept>
#include <vector>

namespace kelo {
namespace {

constexpr int ErrorHelpTopic = 24;
constexpr int FoldersHelpTopic = 31;
constexpr int ScreenshotQuality = 80;

/// Whether the error points to a fault in the program, rather than in a file or in the system.
bool IsException(const Error& error)
{
    switch (error.Number()) {
    case ErrorNumber::Overflow:
    case ErrorNumber::IndexOutOfRange:
    case ErrorNumber::DivisionByZero:
    case ErrorNumber::TypeMismatch:
        return true;
    default:
        return error.Description().isEmpty();
    }
}

QString Explanation(const Error& error)
{
    switch (error.Number()) {
    case ErrorNumber::OutOfMemory:
        return ErrDescText(error) + AddParen(Str::LowResources);
    case ErrorNumber::PathAccess:
        return ErrDescText(error) + '\n' + GetResText(Str::NotAllowedToSave);
    default:
        return ErrDescText(error);
    }
}

void OfferErrorLog()
{
    const QString text = QStringList{Str::ExceptionMet, Str::ShouldRestart, Str::BrowseErrorLog}.join('\n');
    if (AskYesNo(text, Msg::YesNo | Msg::Critical, ErrorHelpTopic) == Answer::Yes)
        ShowErrorLog();
}

void ErrorShot()
{
    const QImage screen = CurrentFeedback().Screenshot();
    // A picture of an earlier error would mislead.
    bool saved = false;
    try {
        saved = !screen.isNull() && SaveJPEG(screen, ErrLogPath("jpg"), ScreenshotQuality);
    } catch (const Error&) {
        // The error log says what went wrong; its picture is only a help.
    }
    if (!saved)
        QFile::remove(ErrLogPath("jpg"));
}

void FileVersionLine(const QString& path)
{
    const qint64 length = SafeFileLen(path);
    if (length == 0)
        LogError(ResTextSub(Str::MissingFile, path), "???");
    else
        LogError(path, InAngles(QString::number(length) + ", " + SystemDateTimeText(FileDateTime(path))));
}

void Tell(const Error& error)
{
    ErrorShot();
    // In batch mode the question would answer itself, and the run would not know that it has failed.
    if (IsException(error) && !IsBatchMode()) {
        OfferErrorLog();
        ShowIdle();
    } else {
        // The message clears the line once read; one that closed by itself leaves the error there.
        ShowMsg(OopsText(Explanation(error)), Msg::Critical, ErrorHelpTopic);
    }
}

bool SameError(const Error& one, const Error& other)
{
    return one.Number() == other.Number() && one.Description() == other.Description();
}

} // namespace

void ErrorHandler(const char* tag, const Error& error)
{
    CancelShutdown();
    LogError(tag, error);
    // An error in a paint or timer event would come again while its message is shown, and so without end: while one
    // error is told, another is told once that message has closed, and one already told or waiting only logged.
    static std::vector<Error> told;
    static std::deque<Error> waiting;
    const auto known = [&](const auto& errors) {
        return std::ranges::any_of(errors, [&](const Error& other) { return SameError(error, other); });
    };
    if (!told.empty()) {
        if (!known(told) && !known(waiting))
            waiting.push_back(error);
        return;
    }
    const auto done = qScopeGuard([] {
        told.clear();
        waiting.clear();
    });
    told.push_back(error);
    Tell(error);
    while (!waiting.empty()) {
        told.push_back(waiting.front());
        waiting.pop_front();
        Tell(told.back());
    }
}

bool Guarded(const char* tag, const std::function<void()>& work)
{
    const auto error = ErrorOf(work);
    if (error)
        ErrorHandler(tag, *error);
    return !error;
}

std::optional<Error> ErrorOf(const std::function<void()>& work)
{
    try {
        work();
        return std::nullopt;
    } catch (const Error& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return Error(ErrorNumber::OutOfMemory, Str::OutOfMemory);
    } catch (const std::out_of_range& exception) {
        return Error(ErrorNumber::IndexOutOfRange, exception.what());
    } catch (const std::exception& exception) {
        return Error(ErrorNumber::Internal, exception.what());
    }
}

void LogError(const QString& tag, const QString& text)
{
    ErrorOf([&] { AppendLines(ErrLogPath(), {SystemDateTimeText() + tag + ' ' + OnOneLine(text)}); });
}

void LogError(const QString& tag, const Error& error)
{
    LogError(tag.isEmpty() ? tag : tag + '=',
             QString::number(int(error.Number())) + ' ' + ProgBaseName + " - " + ErrDescText(error));
}

QString ErrLogPath(const QString& extension)
{
    return ProfileFolder() + ProgBaseName + '.' + extension;
}

void ShowErrorLog()
{
    FileVersionLine(ProgramFile());
    FileVersionLine(LoadedLibraryFile("libkelo6"));
    FileVersionLine(LoadedLibraryFile("libQt6Core"));
    LogError("-", Str::PleaseSendLog);
    if (FileExists(ErrLogPath()))
        ViewFile(ErrLogPath(), ViewMode::ErrorLog);
    else
        ShowMsg(Str::UnableToWriteErrorLog, Msg::Information, FoldersHelpTopic);
}

QString OopsText(const QString& text)
{
    return GetResText(Str::Oops) + text;
}

QString ErrDescText(const Error& error)
{
    const QString description = error.Description().trimmed();
    return description.isEmpty() ? "???" : description;
}

} // namespace kelo
