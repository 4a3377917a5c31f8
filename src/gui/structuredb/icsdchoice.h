// The choice of the ICSD file that the structure database windows share: the known files, a file picked by hand, and
// the search of the local drives.
#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace kelo {

class ComboBox;

class IcsdChoice {
public:
    IcsdChoice();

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

    /// The drop-down list of the known files, `characters` wide; `choose` takes the position picked. Empty, it says
    /// what it is for.
    ComboBox& List(const QString& name, int characters, std::function<void(int)> choose) const;

private:
    QStringList m_entries;
};

} // namespace kelo
