#pragma once

// Every test starts with an empty home, profile and scratch folder, and never sees the developer's own.

#include <QString>
#include <QStringList>

#include <functional>

namespace kelo {

/// A path in the running test's scratch folder.
QString Scratch(const QString& name = {});

/// The names of all that the scratch folder holds, hidden files too.
QStringList EverythingInScratch();

/// Writes a file in the scratch folder, and returns its path.
QString WriteScratch(const QString& name, const QByteArray& content);

/// The bytes of a file; none when it cannot be read.
QByteArray BytesOf(const QString& path);

/// While it lives, the desktop has no applications but those that `Associate` sets up; it keeps the system's file
/// types.
class ScopedDesktop {
public:
    ScopedDesktop();
    ~ScopedDesktop();
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

    /// Makes `program` the desktop's application for files of that type.
    void Associate(const QString& mimeType, const QString& program);

private:
    QByteArray m_dataDirs;
};

/// Removes all that the running test has written.
void EmptySandbox();

/// For main(), before the application object is made: points the environment at the sandbox and needs no display.
void EnterSandbox();

/// For main(): runs the tests, each in an emptied sandbox and between `setUp` and `tearDown`.
int RunTests(int argc, char** argv, std::function<void()> setUp = {}, std::function<void()> tearDown = {});

} // namespace kelo
