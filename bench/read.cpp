#include "engine/patternio/datafolder.h"
#include "engine/patternio/guidedread.h"
#include "engine/patternio/patternfile.h"
#include "verb.h"

#include <cstdio>

namespace kelo {
namespace {

/// A line for each scan: file, format code, start, step, points, wavelength, largest count, milliseconds. What the user
/// is told of the read goes to standard error, a line for each text: file, "note", the text.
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
        QStringList notes = ReadOmissions(path, file);
        notes << ReadStepNote(path, file) << ReadAnodeNote(path, file) << ReadRangeNote(path, file)
              << ReadCountingNote(path, file);
        for (const QString& note : notes)
            if (!note.isEmpty())
                std::fprintf(stderr, "%s\tnote\t%s\n", qPrintable(path), qPrintable(QString(note).replace('\n', ": ")));
        for (const StoredScan& stored : file.Scans) {
            const Pattern& scan = stored.Scan;
            std::printf("%s\t%d\t%.7g\t%.7g\t%d\t%.7g\t%d\t%.2f\n", qPrintable(path), int(file.Format), scan.StartAngle,
                        scan.StepSize, scan.NumPoints(), stored.Wavelength, scan.MaxCount, milliseconds);
        }
    }
    return 0;
}

const Verb verb{"read", "FILE...", ReadFiles};

} // namespace
} // namespace kelo
