#pragma once

#include <QStringList>

namespace kelo {

/// The file of excluded phases, opened for the user to take phases off it.
class ExclusionList {
public:
    /// A file that cannot be read is reported, and gives an empty list.
    ExclusionList();

    /// Its first lines, each a card number, a tab and a caption.
    const QStringList& Entries() const { return m_entries; }
    /// Entries are numbered from 1.
    void Remove(int entry);
    /// Writes the file if an entry was removed, or deletes it with the last. Throws Error.
    void SaveExclusionList();

private:
    QStringList m_entries;
    QStringList m_beyondLimit;
    bool m_changed = false;
};

} // namespace kelo
