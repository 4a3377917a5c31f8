#include "engine/model/openoptions.h"
#include "engine/patternio/listing/lister.h"
#include "engine/patternio/listing/listingtable.h"
#include "platform/paths.h"
#include "verb.h"

#include <cstdio>

namespace kelo {
namespace {

/// A line for each folder: its files, and the milliseconds to list them with all columns of the open dialog.
int ListFolderFiles(const QStringList& folders)
{
    OpenOptions.ShowScanID = OpenOptions.ShowScanParams = OpenOptions.ShowSizeDate = true;
    for (const QString& folder : folders) {
        Table table;
        const double milliseconds =
            Milliseconds([&] { table = ListingTable(ListPatternFiles(AddSlash(folder), PatternFormat::All)); });
        std::printf("%s\t%d\t%.0f\n", qPrintable(folder), table.RowCount(), milliseconds);
    }
    return 0;
}

const Verb verb{"list", "FOLDER...", ListFolderFiles};

} // namespace
} // namespace kelo
