#pragma once

#include "engine/structures/brindley.h"
#include "platform/paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace kelo {

/// Runs `check` with Brindley's table read from a file that is missing, then from one that is not a table, each in a
/// folder of the test's own; the shipped table is read again afterwards.
inline void WithUnreadableBrindleyTable(const std::function<void()>& check)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + '/' + FilePart(BrindleyTableFile());
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "a file that is not a table" : "no file");
        if (present) {
            QFile bad(file);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write("G5 not a table");
        }
        ASSERT_FALSE(ReadBrindleyTable(file));
        check();
    }
    ASSERT_TRUE(ReadBrindleyTable(BrindleyTableFile()));
}

} // namespace kelo
