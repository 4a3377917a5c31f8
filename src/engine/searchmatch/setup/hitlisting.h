#pragma once

#include "engine/core/table.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "platform/list.h"

#include <QStringList>

namespace kelo {

/// The current frequent-hit listing, opened for editing. The file is backed up before it first loses an entry.
class HitListing {
public:
    /// In the order of the table's columns. Names rise; numbers and counts fall.
    enum class Order { Name, Number, Count };

    /// Opens RefDbPaths.HitListName. A file that cannot be read is reported, and gives an empty listing.
    HitListing();

    /// This listing, and then the user's others.
    QStringList FileNames() const;
    const QString& Path() const { return m_path; }
    const NumberedList<FrequentHit>& Entries() const { return m_entries; }
    Table Tabulate() const;

    /// 0 only when there are no entries. It stays with its entry when they are sorted or compacted.
    int Selected() const { return m_selected; }
    void Select(int entry) { m_selected = entry; }
    void Sort(Order order);

    void EraseSelected();
    /// Also erases all below it. Refuses unless those are the rare ones: sorted by count, and found once or twice.
    bool EraseFromSelected();
    /// Has the selected entry absorb those that show the same phase; or each entry, the most frequent first. Entries
    /// whose card no database has are dropped once the run compares them. ESC stops it.
    void CompactSelected();
    void CompactAll();
    /// Exchanges the selected entry with that member of its duplicate group, counted from 0. The group is written under
    /// its new representative; the listing's file takes the exchange only when entries are also erased.
    void ChangeRepresentative(int member);

    /// Writes the file if the listing has lost entries, or deletes it with its last entry. Throws Error.
    void SaveHitListing();

private:
    void Compact(int firstTarget, int lastTarget);
    void RemoveEntries(const std::function<bool(int entry)>& unwanted);
    void BackupHitListing() const;

    QString m_path;
    NumberedList<FrequentHit> m_entries;
    std::vector<FrequentHit> m_beyondLimit;
    Order m_order = Order::Name;
    int m_selected = 0;
    bool m_changed = false;
    bool m_backedUp = false;
};

} // namespace kelo
