#pragma once

#include "engine/structures/brindley.h"
#include "platform/paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace kelo {

/// Runs `check` with Brindley's table read from a file that is missing, from one that is not a table, and from one of
/// the table's length under another tag, each in a folder of the test's own; the shipped table is read again
/// afterwards.
inline void WithUnreadableBrindleyTable(const std::function<void()>& check)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + '/' + FilePart(BrindleyTableFile());
    const QByteArray otherTag = "G4" + QByteArray(BrindleyFileSize - 2, '\1');
    for (const QByteArray& bytes : {QByteArray(), QByteArray("G5 not a table"), otherTag}) {
        SCOPED_TRACE(bytes.isEmpty() ? "no file" : bytes.left(8).constData());
        if (!bytes.isEmpty()) {
            QFile bad(file);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(bytes);
        }
        ASSERT_FALSE(ReadBrindleyTable(file));
        check();
    }
    ASSERT_TRUE(ReadBrindleyTable(BrindleyTableFile()));
}

} // namespace kelo
