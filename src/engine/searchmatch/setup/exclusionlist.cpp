/*
 * Holds the lines of the exclusion file while the user takes some off, and writes back what is
 * left. Lines beyond the listing's limit are kept apart, so that saving does not lose them.
 */
#include "engine/searchmatch/setup/exclusionlist.h"

#include "engine/core/errorhandler.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/services/files/fileactions.h"
#include "platform/files.h"
#include "platform/list.h"
#include "platform/textfile.h"

#include <utility>

namespace kelo {

ExclusionList::ExclusionList()
{
    constexpr int ShortestEntry = 9;
    if (!FileExists(ExclusionFile()))
        return;
    Guarded("sms", [&] {
        for (const QString& line : ReadLines(FindFile(ExclusionFile()))) {
            // Lines shorter than this after trimming are passed over, so the next save drops them
            // from the file.
            if (const QString entry = line.trimmed(); entry.size() >= ShortestEntry)
                (m_entries.size() < MaxListingEntries ? m_entries : m_beyondLimit) << entry;
        }
    });
}

void ExclusionList::Remove(int entry)
{
    m_entries.removeAt(qsizetype(CheckIndex(entry, 1, m_entries.size())) - 1);
    m_changed = true;
}

void ExclusionList::SaveExclusionList()
{
    if (!std::exchange(m_changed, false))
        return;
    // The lines beyond the limit go last, as they stood in the file, and they alone are enough to
    // keep it from being deleted.
    if (const QStringList lines = m_entries + m_beyondLimit; lines.isEmpty())
        KillFile(ExclusionFile(), Recycle::IfWanted);
    else
        SaveLines(ExclusionFile(), lines);
}

} // namespace kelo
