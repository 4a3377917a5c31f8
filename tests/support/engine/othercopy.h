// Another running copy of the program, which stops where it is told and goes on when the test says so.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {

/// A child process that runs `work` and ends with it: 0 when `work` gives true. The constructor returns once the
/// child has called Pause, or has ended without.
class OtherCopy {
public:
    explicit OtherCopy(const std::function<bool(OtherCopy&)>& work)
    {
        EXPECT_EQ(::pipe(m_paused), 0);
        EXPECT_EQ(::pipe(m_goOn), 0);
        m_child = fork();
        if (m_child == 0) {
            ::close(m_paused[0]);
            _exit(work(*this) ? 0 : 1);
        }
        ::close(m_paused[1]);
        char byte = 0;
        m_pausedAt = ::read(m_paused[0], &byte, 1) == 1;
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    ~OtherCopy() { Finish(); }

    /// In the child: tells the test and waits until it says to go on.
    void Pause()
    {
        char byte = 1;
        if (::write(m_paused[1], &byte, 1) != 1 || ::read(m_goOn[0], &byte, 1) != 1)
            _exit(2);
    }

    /// Whether the child paused before the constructor returned.
    bool Paused() const { return m_pausedAt; }

    /// Lets the child go on to its end: whether its work went well.
    bool Finish()
    {
        if (m_child <= 0)
            return m_ended;
        const char byte = 0;
        if (m_pausedAt) {
            EXPECT_EQ(::write(m_goOn[1], &byte, 1), 1);
        }
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
        m_ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        for (const int end : {m_paused[0], m_goOn[0], m_goOn[1]})
            ::close(end);
        return m_ended;
    }

private:
    int m_paused[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_pausedAt = false;
    bool m_ended = false;
};

} // namespace kelo
