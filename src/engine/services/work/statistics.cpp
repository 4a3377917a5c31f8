/*
 * Saves the pattern's statistics to a companion file, xml or sta by its kind, and opens it only
 * when saving succeeds.
 */
#include "engine/services/work/statistics.h"

#include "engine/core/commands/statistics.h"
#include "engine/core/viewfile.h"
#include "engine/services/files/companions.h"

namespace kelo {

void ViewScanStatistics()
{
    const QString path = CompanionOutput(IsXmlPattern() ? "xml" : "sta");
    if (Command::SaveSTA(path))
        ViewFile(path);
}

} // namespace kelo
