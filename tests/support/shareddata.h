#pragma once

// Measured data with known answers lies beside the project, in ../shared/data. It belongs to others, and is read
// where it lies: a test that opens a file through the program copies it into its own folder first, since the program
// writes its companion files beside a pattern.

#include <QString>
#include <gtest/gtest.h>

namespace kelo {

/// The path of a file of that folder, such as "patterns/iucr/cpd-1e.xy".
QString SharedData(const QString& name);
bool HasSharedData();

/// A copy of such a file in the running test's scratch folder, for a test that opens it through the program.
QString CopyOfSharedData(const QString& name);

} // namespace kelo

#define SKIP_WITHOUT_SHARED_DATA()                                                                                     \
    if (!kelo::HasSharedData())                                                                                        \
    GTEST_SKIP() << "needs the measured data in ../shared/data"
