#pragma once

#include "engine/workspace/files/sidefiles.h"
#include "gui/kit/layout.h"
#include "gui/kit/lists/listcontent.h"

namespace kelo {

class FolderBox;
class TableView;

/// One list of the file side bar, under a line with its folder and its buttons.
class FileList : public ControlOf<FileList, QWidget> {
public:
    const QString& Folder() const { return m_folder; }

    /// Of the selected file; empty when there is none.
    QString SelectedPath() const;

    /// Colours the files of the current pattern's type, if one is loaded, while the open dialog's option asks for
    /// the files of one type.
    void HighlightCurrentType();

protected:
    /// `number` is 0 for the upper list and 1 for the lower one. `order` is a SideFileOrder.
    FileList(int number, const QString& listName, int& order);

    /// Lays it out, with further buttons beside its own.
    void Build(ResText folderTip, const std::vector<Item>& moreButtons = {});

    /// The folder that it returns to whenever that changes, or another pattern is loaded.
    virtual QString HomeFolder() const = 0;
    virtual std::vector<SideFile> ListFolder(const QString& folder) = 0;
    virtual void Select(const QString& path) = 0;
    virtual void Open(const QString& path) = 0;
    virtual void FolderButtonClicked();

    /// Whether only the files of one type are listed.
    virtual Bound<bool> Typed() = 0;

    /// "*" and the extension of the selected file.
    QString SelectedMask() const;

    void ShowFolder(const QString& folder);
    void Refill();
    /// The pattern list's selection goes back to the current pattern's file.
    void SelectPattern();
    TableView& View() const { return *m_view; }
    QString PathOf(int row) const { return m_folder + m_files.at(size_t(row - 1)).Name; }

    void ShowValue() override;
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    ListContent Content();
    Table Rows() const;
    void Sort(int column);
    void Delete(int row);
    void DragSelection();
    void ShowFolderBox(bool show);
    void FitColumns();

    int m_number;
    int& m_order;
    TableView* m_view;
    FolderBox* m_folderBox = nullptr; ///< Made when it is first wanted.
    QString m_folder;
    QString m_listed; ///< The folder whose files the list holds.
    QString m_home;
    QString m_pattern; ///< The current pattern's file when the list last followed it.
    /// The extension of the files that it colours: that of the file last read from it, or of the current pattern
    /// when the open dialog hands over.
    QString m_highlighted;
    std::vector<SideFile> m_files;
    bool m_stale = true;
    Subscription m_fileChanges{Changed::Files | Changed::Settings, [this] { m_stale = true; }};
};

} // namespace kelo
