// Starting outside programs. No shell is involved, so an argument is only ever an argument.
#pragma once

#include <QStringList>

#include <functional>

namespace kelo {

/// Starts a program and does not wait for it. Throws Error when it cannot be started.
void StartProgram(const QString& program, const QStringList& arguments = {});

/// The same for a command line that the user wrote, with double quotes around what holds blanks. A file type in place
/// of the program ("text/plain") stands for the application that the desktop opens files of that type with.
/// `moreArguments` follow as they are.
void StartCommandLine(const QString& commandLine, const QStringList& moreArguments = {});

/// Whether the program that a command line of StartCommandLine names is there to be started: a file that may be run,
/// or a name found on the search path.
bool ProgramFound(const QString& commandLine);
/// The program of such a command line.
QString ProgramOf(const QString& commandLine);

/// Hands a URL, or the full path of a file or folder, to the desktop. False when that fails.
bool OpenWithDesktop(const QString& target);

/// Starts the program that the desktop opens files of that file's type with, on that file. False when the file is
/// missing, no program is set up for its type, or the program cannot be started.
bool OpenWithProgramOfItsType(const QString& path);

/// The program that the desktop opens files of that extension ("jpg") with, or empty when it names none. It is read
/// from the desktop's lists of applications, so elsewhere there is none.
QString DesktopProgramFor(const QString& extension);
/// Starts the desktop's own application for the first of the file types (such as "text/plain") that has one, with
/// no file. False when none is set up or it cannot be started.
bool StartDesktopApplication(const QStringList& mimeTypes);

/// While it lives, programs go to `launcher` instead of the system; for tests.
class ScopedLauncher {
public:
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit ScopedLauncher(Launcher launcher);
    ScopedLauncher(const ScopedLauncher&) = delete;
    ScopedLauncher& operator=(const ScopedLauncher&) = delete;
    ~ScopedLauncher();

private:
    Launcher m_previous;
};

} // namespace kelo
