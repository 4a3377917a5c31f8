// The manager of the user's structure databases: the databases of the structure-database folder, the structures of
// the chosen one, and what is done to them. Its frame and rows, its edits of the database, its list, its categories,
// its Find menu and its drag and drop each have a file of their own.
#pragma once

#include "engine/core/errorhandler.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structures/database/gcsd.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/databasefiles.h"
#include "gui/structuredb/icsdchoice.h"
#include "gui/structuredb/structurelist.h"

#include <functional>
#include <vector>

namespace kelo {

class xCData : public ToolWindow {
public:
    xCData();

    /// Adds the structures of those cards that come from a structure database to the current database, and lists it
    /// anew when any was added: what a drop of cards does.
    void DropICSD(const std::vector<CardEntry>& cards);
    /// Makes the database of that name, in the structure-database folder, the current one.
    void SelectGCSD(const QString& name) { ChooseNamed(name); }

protected:
    bool QueryUnload(bool) override
    {
        Guarded("cdm", [this] { m_icsd.Save(); });
        return true;
    }
    /// Brought to the front, the window takes its list back from the structure window's side.
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The frame and its rows.
    Item FileRow();
    Item DatabaseRow();
    Item EditRow();
    /// A handler that changes the database, and then lists it anew: what the list held, with what the change added,
    /// or with `whole` the whole database.
    Handler Changing(std::function<void()> change, bool whole = false);
    /// The database and what the list held of it, before a change.
    struct Listed {
        QString Database;
        int Count = -1; // the records of the database; -1 when it could not be read
        bool Whole = true;
    };
    Listed ListedNow() const;
    /// Reads the folder and the current database anew, keeping the selected record where it can. A list of some of
    /// the database's structures, such as a search found, keeps them, with those that the change added after them;
    /// another database, one whose records the change moved, or with nothing known of before, is listed whole.
    void Refresh(const Listed& before);
    void ChooseDatabase(int position);
    /// Makes the database of that name current, with the folder read anew.
    void ChooseNamed(const QString& name);
    /// The current database among those of the folder; null, and -1, when it is not one of them.
    const DatabaseFile* CurrentFile() const { return FileOf(CurrentGcsd()); }
    /// The file list's item of the database; null when the list lacks it.
    const DatabaseFile* FileOf(const QString& gcsdPath) const;
    int CurrentPosition() const;
    void ChooseIcsd(int position);
    void SendToFit();

    bool Editable() const { return !IsReadOnlyGcsd(CurrentGcsd()); }
    /// The structures of the chosen database; -1 when none is chosen.
    int DatabaseCount() const;
    /// The structure window's structure can be added.
    bool CanAdd() const;
    bool CanReplaceSelected() const;
    bool CanRenumber() const;

    // What is done to the database.
    void NewDatabase();
    void RenameDatabase();
    void DeleteDatabase();
    void AddStructure(bool replace);
    void FlipDeleted();
    void RenumberListed();
    void CompactDatabase();
    void MergeWith(const QString& other);
    void FlipNotice();
    void SaveNotice();
    void BuildCompactSets();

    // The list.
    ListContent Content();
    void Erase(int row);
    void OpenRow(int row);
    void ExportListed();
    void SaveListing();
    void PrintListing(bool setUp);
    void PrintAllStructures();
    void Dock(bool besideStructure);

    // The categories beside the list.
    ListContent CategoryContent();
    void TickCategory(int row, bool ticked);
    void EditCategoryFile();
    void FitCategoryList();
    int TickedCategories() const;

    // The Find menu.
    void FillFindMenu(Menu& menu);
    /// Selects the category of `bit` in the list of categories; nothing for 0, all of them.
    void SelectCategoryRow(int bit);
    void FillCategoryMenu(Menu& menu);
    void CreateUserfile();
    void PlotColumns();

    // Drag and drop.

    std::vector<DatabaseFile> m_files = DatabaseFiles();
    QString m_database; // the path of the database whose structures and notice are shown
    IcsdChoice m_icsd;
    std::vector<StructureCategory> m_categories = ReadCategories(CategoryFile());
    int m_categoryBit = 0; // the category that the searches keep to; 0 for all
    int m_ticked = 0;      // the categories ticked beside the list, those of the selected structure where one is
    TableView& m_list = ListView("pList", Content());
    TableView& m_categoryList = ListView("cList", CategoryContent());
    bool m_categoriesShown = false;
    int m_tallHeight = 0; // the window's height before its list was hidden
    QString m_notice;
    bool m_noticeChanged = false;
    MemoField& m_noticeBox = Memo("txtWho", {[this] { return m_notice; },
                                             [this](const QString& text) {
                                                 m_notice = text;
                                                 m_noticeChanged = true;
                                             }});
    PushButton& m_noticeButton;
};

} // namespace kelo
