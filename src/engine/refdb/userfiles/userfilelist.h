#pragma once

#include "engine/refdb/index/referencepattern.h"

#include <QSet>
#include <QStringList>

#include <optional>

namespace kelo {

/// A user file being edited: the list of its cards, which differs from its files until it is saved.
/// Operations tell the user what goes wrong, and then leave list and files as they were.
class UserfileList {
public:
    /// Takes the list from the files of this database, which becomes CurrentUserDB.
    void LoadUserfile(int db);

    /// Its present number in RefDB.
    int Db() const;
    const NumberedList<CardEntry>& Entries() const { return m_entries; }
    bool Changed() const { return m_changed; }
    bool HasRoom() const { return m_entries.Count() < ListLimit; }
    /// The entry with this number; 0 for none.
    int FindInList(const CardId& id) const;

    int SortKey() const { return m_sortKey; }
    void SortBy(int key);

    /// Adds the marked cards of PhaseIdList.
    void AddHits();
    /// Adds the card with a typed number, and returns its entry; 0 when it is refused.
    int AddCardByNumber(const QString& text);
    void Erase(std::span<const int> entries);
    void Clear();

    /// Adds to the files at once, after AskSaveChanges.
    void AddDIFiles(const QStringList& paths);
    /// Writes the files at once, with any changes made so far.
    void EditEntry(int entry);

    enum class Target { Ask, Same };
    bool SaveUserfile(Target target);
    /// Offers to save a changed list. False when the user cancels, or the list could not be saved.
    bool AskSaveChanges();

    void Rename();
    /// Deletes the files, and goes on with the user file that now has its number in RefDB, or the default one.
    void Delete();
    /// Fills the default user file from one of version 3, 4 or 5, and goes on with it.
    bool Import(const QString& path, int version);

private:
    std::optional<QString> AskUserfileName() const;
    /// Writes the list under `name`, with `replacement` for one entry, and loads it again.
    bool Write(const QString& name, int replaced = 0, const ReferencePattern* replacement = nullptr);
    bool Replace(int entry, ReferencePattern pattern);
    void Append(CardEntry card);

    QString m_name;
    NumberedList<CardEntry> m_entries;
    QSet<int> m_fileKeys; // of the cards that the file held when the list was taken from it
    bool m_changed = false;
    int m_sortKey = 1;
};

} // namespace kelo
