#pragma once

#include "engine/refdb/retrieval/cardtrimming.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/retrieval/picklists.h"

namespace kelo {

/// The retrieval window: every way of filling PhaseIdList without a search/match. It is modal when another window owns
/// that list (see SearchContext), and is then accepted when the user wants the listed cards searched.
class xICDD : public Window {
public:
    xICDD();

protected:
    void Unloaded() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The controls.
    Item RetrievalBar(QWidget& body);
    Item CardEntryBox();
    Item NameEntryBox();
    Item SubfileBox();
    Item FilterButtons();
    Item ListFileBox();
    Item FlipButton(QWidget& body);
    Item ListBar();

    // The menu of further options.
    void FillMenu(Menu& menu);
    void FillUserfileMenu(Menu& menu);
    /// The structure databases that the structures of the selected cards can go to.
    void FillGcsdMenu(Menu& menu);
    void FillMiscMenu(Menu& menu);

    void SelectAll();
    void SaveList();
    void SaveColWidths() const;
    void DeleteListFile();
    void SearchList();
    /// Closes the window if the list is short enough to be shown in another; else says that it is not.
    bool GiveListAway();

    const bool m_owned;
    QString m_cardEntry;
    QString m_nameEntry;
    TrimMode m_trim = TrimMode::Off;
    QStringList m_listFiles;
    int m_listFile = 0;
    bool m_columnsShown = false;
    TableView& m_list;
    GroupPicker m_groups;
    NamePicker m_names;
};

/// Whether the list is long enough to be trimmed.
bool CanTrimList();

} // namespace kelo
