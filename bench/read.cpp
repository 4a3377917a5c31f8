#include "engine/patternio/datafolder.h"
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
        // No format to name: none of them fits.
        const bool noneFits = file.Fault == ReadFault::NotThisFormat && file.Format == PatternFormat::All;
        if (!file)
            std::printf(
                "%s\trefused\t%s\n", qPrintable(path),
                qPrintable(noneFits ? UnableToReadText(path) : ReadErrorMessage(file.Fault, path, file.Format)));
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
