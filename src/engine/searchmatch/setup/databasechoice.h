#pragma once

#include "engine/searchmatch/files/smpreset.h"
#include "platform/list.h"

#include <QString>

namespace kelo {

/// Takes the search flags as a search goes through the databases, so that it searches no card twice: a database that is
/// searched drops the flags of the subfiles that it holds, and becomes the main database where that was one of them.
/// The main database is searched in any case, and keeps no flag.
void SettleSearchFlags();

/// The databases that a search can cover, as the user is ticking and ordering them. The highlighted one is to be the
/// main database. The groups of MainDb come first; then the databases that have lines, in the user's order.
class DatabaseChoice {
public:
    /// As RefDB and RefDbOptions.SMMainDb have it.
    DatabaseChoice();

    const NumberedList<SMDbChoice>& Entries() const { return m_entries; }
    QString Text(int entry) const;
    /// 0 only when there are no entries.
    int Highlighted() const { return m_highlighted; }
    /// What kind of database the highlighted one is, in parentheses, where that is worth saying.
    QString Note() const;
    /// The file that describes it; empty when it has none.
    QString DescriptionFile() const;

    /// A group needs no ticks, and clears them.
    void Highlight(int entry);
    void Tick(int entry, bool ticked) { m_entries[entry].Ticked = ticked; }
    void ClearTicks();
    /// Moves a database with its tick, and gives RefDB the new order at once. The groups keep their places.
    void Move(int entry, int target);
    /// Follows a preset that has just been read.
    void ShowPreset();
    /// Whether no database is ticked although one is highlighted, so that OK would search none.
    bool ChoosesNothing() const;

    /// Makes the highlighted entry RefDbOptions.SMMainDb.
    void StoreMainDb() const;
    /// The same, and sets the search flags from the ticks, so that no card is searched twice; they are remembered for
    /// the next session. Where the highlighted database is not ticked, the first one ticked is the main database.
    void StoreDbFlags() const;
    /// Writes the file from which the next session takes the order. Throws Error.
    void SaveSubfileOrder() const;

private:
    /// The databases searched, as the search flags and the main database say.
    void TickSearched();
    int EntryOf(int db) const;
    int HighlightedDb() const;

    NumberedList<SMDbChoice> m_entries;
    int m_highlighted = 0;
};

} // namespace kelo
