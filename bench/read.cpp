#include "engine/patternio/patternfile.h"
#include "verb.h"

#include <cstdio>

namespace kelo {
namespace {

/// A line for each scan: file, format code, start, step, points, wavelength, largest count, milliseconds.
int ReadFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        PatternFile file;
        const double milliseconds = Milliseconds([&] { file = ReadPatternFile(path); });
        if (!file)
            std::printf("%s\trefused\t%s\n", qPrintable(path),
                        qPrintable(ReadErrorMessage(file.Fault, path, file.Format)));
        for (const auto& [scan, wavelength, countsPerSecond] : file.Scans) {
            std::printf("%s\t%d\t%.7g\t%.7g\t%d\t%.7g\t%d\t%.2f\n", qPrintable(path), int(file.Format), scan.StartAngle,
                        scan.StepSize, scan.NumPoints(), wavelength, scan.MaxCount, milliseconds);
        }
    }
    return 0;
}

const Verb verb{"read", "FILE...", ReadFiles};

} // namespace
} // namespace kelo
