/*
 * Rebuilds the list of recent structure files from a new path and the stored list, then stores the
 * result. Reading and writing happen in the same call, so even a call with an empty path drops
 * vanished files from the stored list.
 */
#include "engine/structures/files/recentstructures.h"

#include "engine/core/folders.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace kelo {

namespace {

constexpr int MostNames = 17;

} // namespace

QStringList RecentStructureFiles(const QString& path)
{
    QStringList names;
    if (!path.isEmpty())
        names << path;
    const QString listFile = ProgFileName("fcs");
    if (FileExists(listFile)) {
        for (const QString& line : ReadLines(listFile)) {
            const QString name = line.trimmed();
            if (names.size() >= MostNames)
                break;
            // The new path is already in `names`, so its older entry, in whatever case, is skipped
            // as a duplicate.
            if (!name.isEmpty() && FileExists(name) && std::ranges::none_of(names, [&](const QString& n) {
                    return n.compare(name, Qt::CaseInsensitive) == 0;
                }))
                names << name;
        }
    }
    if (!names.isEmpty()) {
        try {
            SaveLines(listFile, names);
        } catch (const Error&) {
            // The list is a convenience: a settings folder that cannot be written keeps the old one.
        }
    }
    return names;
}

} // namespace kelo
