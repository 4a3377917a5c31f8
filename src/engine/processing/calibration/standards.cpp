/*
 * Reads the standards line by line: a colon opens a new standard, and the numbers on later lines
 * fill its spacings up to the declared count.
 */
#include "engine/processing/calibration/standards.h"

#include "engine/core/folders.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"

#include <ranges>

namespace kelo {

QString StandardsFile()
{
    return FindProgFile("srm");
}

std::vector<Standard> ReadStandards()
{
    std::vector<Standard> standards;
    if (!FileExists(StandardsFile()))
        return standards;

    int wanted = 0; // the spacings that the last standard still lacks
    for (const QString& line : ReadLines(StandardsFile())) {
        if (const qsizetype colon = line.indexOf(u':'); colon >= 0) {
            const int declared = ClampToInt(Val(line.mid(colon + 1)));
            standards.push_back({.Name = line.left(colon).trimmed(), .Declared = declared});
            // A negative count asks for no spacings, though Declared keeps it.
            wanted = std::max(declared, 0);
            continue;
        }
        // After "X: 3", lines of two numbers each give two spacings, then one. Numbers before the
        // first name are skipped, as wanted is still 0 and there is no standard to add to.
        for (const double spacing : LeadingNumbers(line) | std::views::take(wanted)) {
            standards.back().Spacings.push_back(float(spacing));
            --wanted;
        }
    }
    return standards;
}

} // namespace kelo
