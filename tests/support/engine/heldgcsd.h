// A structure database held by another copy of the program, for as long as the object lives.
#pragma once

#include "engine/structuredb/gcsdlock.h"

#include <QString>
#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {

/// A child process that takes the database's lock and keeps it until the object goes.
class GcsdHeldElsewhere {
public:
    explicit GcsdHeldElsewhere(const QString& gcsdPath)
    {
        EXPECT_EQ(::pipe(m_ready), 0);
        EXPECT_EQ(::pipe(m_done), 0);
        m_child = fork();
        if (m_child == 0) {
            const GcsdLock lock(gcsdPath);
            char byte = 1;
            const bool told = ::write(m_ready[1], &byte, 1) == 1;
            const bool waited = ::read(m_done[0], &byte, 1) == 1;
            _exit(told && waited ? 0 : 1);
        }
        char byte = 0;
        EXPECT_EQ(::read(m_ready[0], &byte, 1), 1);
    }
    GcsdHeldElsewhere(const GcsdHeldElsewhere&) = delete;
    GcsdHeldElsewhere& operator=(const GcsdHeldElsewhere&) = delete;

    ~GcsdHeldElsewhere()
    {
        const char byte = 0;
        EXPECT_EQ(::write(m_done[1], &byte, 1), 1);
        int status = 0;
        waitpid(m_child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (const int end : {m_ready[0], m_ready[1], m_done[0], m_done[1]})
            ::close(end);
    }

    pid_t Pid() const { return m_child; }

private:
    int m_ready[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_child = -1;
};

} // namespace kelo
