#pragma once

// Measured data with known answers lies beside the project, in ../shared/data. It belongs to others, and is read
// where it lies: a test that opens a file through the program copies it into its own folder first, since the program
// writes its companion files beside a pattern.

#include <QString>
#include <gtest/gtest.h>

namespace kelo {

/// The path of a file of that folder, such as "patterns/iucr/cpd-1e.xy".
QString SharedData(const QString& name);

/// What the folder lacks: itself when it is absent, else the first file that its own lists name and that is gone;
/// nothing when it is whole.
QString MissingSharedData();
bool HasSharedData();

/// Why a test that reads the folder skips; nothing when it is whole.
QString SharedDataSkipReason();

/// A copy of such a file in the running test's scratch folder, for a test that opens it through the program.
QString CopyOfSharedData(const QString& name);

} // namespace kelo

/// A test that reads the folder skips, saying what is missing, where it is absent or not whole.
#define SKIP_WITHOUT_SHARED_DATA()                                                                                     \
    if (const QString reason = kelo::SharedDataSkipReason(); !reason.isEmpty())                                        \
    GTEST_SKIP() << reason.toStdString()
