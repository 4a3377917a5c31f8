#pragma once

#include "engine/model/asciidefs.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// The editing of the two current definitions, one at a time, and the saved ones that can take their place.
class AsciiDefEditor {
public:
    explicit AsciiDefEditor(AsciiDirection direction);

    AsciiDirection Direction() const { return m_direction; }
    void Show(AsciiDirection direction) { m_direction = direction; }

    AsciiDefRec& Shown() const { return AsciiDefs.at(m_direction); }
    /// The same, for a change.
    AsciiDefRec& Edited();
    void MarkChanged() { m_changed.at(m_direction) = true; }
    void Reset();

    /// "name.aff <*.txt, 12/26/26 16:05>" for each file, and "Current Settings" while the shown definition has none.
    QStringList Entries() const;
    int Position() const;
    bool HasSaved() const { return !m_files.isEmpty(); }
    /// Whether the shown definition comes from one of the files.
    bool IsSaved() const { return Position() < m_files.size(); }

    void Load(int position);
    /// Asks for a name until one can be written, or the user cancels.
    void SaveAs(const QString& prompt, int helpTopic = 0);
    /// Deletes the shown definition's file if the user agrees, and loads its neighbour.
    void Remove();

    /// Puts the import's mask into use. Edits of the default file, on either tab, are written to it; those of another
    /// last for this run.
    void Finish();

private:
    QString& ShownFile() const;
    void ListSaved();

    AsciiDirection m_direction;
    std::array<bool, 2> m_changed{};
    QStringList m_files;
    QStringList m_entries;
};

/// "*.dat" from "dat", "a.DAT" or "*.dat"; none when the text gives no extension.
std::optional<QString> MaskFromExtension(const QString& typed);

} // namespace kelo
