#pragma once

#include "platform/safesave.h"
#include "platform/swapsteps.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {

/// Runs `work` in a child process that is killed before the `step`th step of a file swap. Returns whether the child
/// ended by itself, because the work took fewer steps.
inline bool RunKilledAtSwapStep(int step, const std::function<void()>& work)
{
    static int stepsLeft = 0;
    const pid_t child = fork();
    if (child == 0) {
        stepsLeft = step;
        SwapStepWatcher = [] {
            if (--stepsLeft == 0)
                raise(SIGKILL);
        };
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child > 0 && WIFEXITED(status);
}

struct PausedRun {
    bool Reached = false; ///< whether the work took that many steps
    bool Ended = false;   ///< whether the child ended by itself, without a fault
};

/// Runs `work` in a child process that waits a while before the `step`th step of a file swap, as another running copy
/// of the program that is putting files in place, and runs `meanwhile` here while it waits. The child has ended when
/// this returns.
inline PausedRun RunPausedAtSwapStep(int step, const std::function<void()>& work,
                                     const std::function<void()>& meanwhile)
{
    static int stepsLeft = 0;
    static int pausedSignal = -1; // the pipe on which the child says that it waits
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        stepsLeft = step;
        pausedSignal = pipeEnds[1];
        SwapStepWatcher = [] {
            constexpr useconds_t Pause = 60'000;
            if (--stepsLeft == 0 && write(pausedSignal, "!", 1) == 1)
                usleep(Pause);
        };
        work();
        _exit(0);
    }
    close(pipeEnds[1]);
    char signal = 0;
    const bool reached = read(pipeEnds[0], &signal, 1) == 1;
    close(pipeEnds[0]);
    if (reached)
        meanwhile();
    int status = 0;
    waitpid(child, &status, 0);
    return {reached, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

/// Writes a journal into the folder under a name of the program's own, sealed as the program seals its own unless
/// `sealed` is false, as another program would write it; a "staging" journal has no seal. Returns its path.
inline QString PlantJournal(const QString& folder, QByteArray text, bool sealed = true)
{
    const QString path = QDir(folder).filePath(QString(swapsteps::JournalPrefix) + swapsteps::SealedTag());
    if (sealed && !text.startsWith(swapsteps::Staging))
        text += "S " + swapsteps::JournalSeal(path, text) + '\n';
    SaveBytes(path, text);
    return path;
}

/// A name that the program gives a file that it stages, in the folder.
inline QString OwnStagingName(const QString& folder)
{
    return QDir(folder).filePath(swapsteps::OwnPrefix + swapsteps::SealedTag());
}

/// Every file of a folder, hidden ones too, with its contents.
inline QMap<QString, QByteArray> FolderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (QFile file(info.filePath()); file.open(QIODevice::ReadOnly))
            files[info.fileName()] = file.readAll();
    return files;
}

/// A folder's files without the hidden ones, which a killed save may leave.
inline QMap<QString, QByteArray> FolderFiles(const QString& folder)
{
    auto files = FolderContents(folder);
    files.removeIf([](const auto& file) { return file.key().startsWith('.'); });
    return files;
}

/// Gives a folder these files and no others.
inline void RestoreFolder(const QString& folder, const QMap<QString, QByteArray>& files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : files.asKeyValueRange())
        SaveBytes(folder + name, bytes);
}

} // namespace kelo
