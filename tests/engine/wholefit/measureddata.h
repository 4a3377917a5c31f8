// The measured patterns and published structures of the data folder, as the whole-fit tests take them.
#pragma once

#include "engine/patternio/patternfile.h"
#include "engine/structures/files/cifreader.h"
#include "engine/wholefit/wholefit.h"
#include "support/shareddata.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kelo::test {

/// A pattern of the data folder's patterns at its wavelength.
inline WPFData Measured(const QString& pattern, double lambda)
{
    const PatternFile file = ReadPatternFile(SharedData("patterns/" + pattern));
    EXPECT_TRUE(file);
    WPFData data;
    if (!file)
        return data;
    const Pattern& scan = file.Scans.front().Scan;
    data.Start = scan.StartAngle;
    data.Step = scan.StepSize;
    data.Counts.assign(scan.Counts.begin(), scan.Counts.end());
    data.Lambda1 = lambda;
    return data;
}

/// A structure of the measured data's folder, or else of the tests' own: the project's test programs lie in
/// <project>/<build folder>/bin.
inline Structure Cif(const QString& name, std::array<int, 3> orientation = {})
{
    QString path = SharedData("structures/" + name + ".cif");
    if (!QFileInfo::exists(path))
        path = QCoreApplication::applicationDirPath() + "/../../tests/engine/wholefit/structures/" + name + ".cif";
    Structure structure = ReadCif(path, StructRec{}).Value;
    structure.Header.OrientVector1 = orientation;
    return structure;
}

} // namespace kelo::test
