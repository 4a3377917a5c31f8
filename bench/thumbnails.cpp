#include "engine/explorer/folderfiles.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/patternio/listing/lister.h"
#include "platform/paths.h"
#include "verb.h"

#include <cstdio>

namespace kelo {
namespace {

/// A line for each folder: its patterns, the thumbnails made anew for them and the milliseconds that took, then the
/// milliseconds of the explorer's listing of the folder with the identification of every file.
int BuildThumbnails(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const FileListing listing = ListPatternFiles(AddSlash(folder), PatternFormat::All);
        int made = 0;
        const double building =
            Milliseconds([&] { MakeThumbnails(listing.Files, Thumbnails::Anew, [&](int) { ++made; }); });
        FolderFiles files;
        const double listed = Milliseconds([&] {
            files = ListFolderFiles(AddSlash(folder), "*.*");
            for (const FolderFile& file : files.Files)
                FileID(AddSlash(folder) + file.Name, -1);
        });
        std::printf("%s\t%zu patterns\t%d thumbnails in %.0f ms\t%zu files listed with IDs in %.0f ms\n",
                    qPrintable(folder), listing.Files.size(), made, building, files.Files.size(), listed);
    }
    return 0;
}

const Verb verb{"thumbnails", "FOLDER...", BuildThumbnails, VerbNeeds::Painting};

} // namespace
} // namespace kelo
