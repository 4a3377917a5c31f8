// The choice of the ICSD file that the structure database windows share: the known files, a file picked by hand, and
// the search of the local drives.
#pragma once

#include <QStringList>

class QWidget;

namespace kelo {

class IcsdChoice {
public:
    IcsdChoice();

    const QStringList& Entries() const { return m_entries; }
    /// Of the current ICSD file; -1 when it is not listed.
    int Position() const;
    /// Makes the entry's file the current ICSD.
    void Choose(int position);
    /// Lets the user pick the file, which is added and chosen.
    bool Browse();
    /// Searches the drives, with `window` disabled meanwhile; ESC stops it. The files found are added, the last chosen.
    void Search(QWidget& window);
    /// Keeps the list for the next run. Throws Error.
    void Save() const;

private:
    QStringList m_entries;
};

} // namespace kelo
