#pragma once

#include "engine/refdb/retrieval/minerallists.h"
#include "gui/kit/layout.h"
#include "gui/kit/lists/tableview.h"

// The lists that the retrieval window shows beside the cards on request.

namespace kelo {

/// The mineral groups, "gList". Picking one retrieves its members.
class GroupPicker {
public:
    GroupPicker();

    TableView& View() const { return m_view; }
    bool IsShown() const { return m_shown; }
    void Flip();
    void Hide() { m_shown = false; }

private:
    Table Tabulate() const;
    void Pick(int group) const;

    QStringList m_groups;
    bool m_shown = false;
    TableView& m_view;
};

/// The mineral names, "mList". Selecting one draws its lines, and picking it adds its card.
class NamePicker {
public:
    NamePicker();

    TableView& View() const { return m_view; }
    bool IsShown() const { return m_shown; }
    /// Shows the names of NameIndexDB, or hides the list.
    void Flip();
    void AskOwnList();
    /// For when another database serves the names.
    void RefreshNameList();
    /// For when RefDbOptions.RdbPhaseMask has changed.
    void RefreshIfLinked();

private:
    void LoadDbNameList();
    void LoadNameList(const QString& path, std::optional<int> db);
    Table Tabulate() const;
    void SortBy(int column);
    void Pick(int row) const;

    std::vector<MineralName> m_names;
    QString m_path;
    bool m_linked = false;
    bool m_shown = false;
    int m_sortColumn = -1;
    bool m_descending = false;
    TableView& m_view;
};

/// The optional columns with their check boxes, "cList", and the button that clears `shown`.
Item ColumnChooser(bool& shown);

} // namespace kelo
