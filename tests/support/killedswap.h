#pragma once

#include "platform/safesave.h"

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

} // namespace kelo
