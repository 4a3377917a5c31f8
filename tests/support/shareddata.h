#pragma once

// Measured data with known answers lies beside the project, in ../shared/data. It belongs to others, and is read
// where it lies.

#include <QString>
#include <gtest/gtest.h>

namespace kelo {

/// The path of a file of that folder, such as "patterns/iucr/cpd-1e.xy".
QString SharedData(const QString& name);
bool HasSharedData();

} // namespace kelo

#define SKIP_WITHOUT_SHARED_DATA()                                                                                     \
    if (!kelo::HasSharedData())                                                                                        \
    GTEST_SKIP() << "needs the measured data in ../shared/data"
