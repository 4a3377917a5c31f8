// The explorer of pattern files, one window of its kind per "Xplorer" command.

#pragma once

#include "engine/explorer/foldercache.h"
#include "engine/explorer/folderfiles.h"
#include "engine/explorer/typelist.h"
#include "engine/model/colorref.h"
#include "engine/patternio/listing/drives.h"
#include "gui/explorer/folders/cachetree.h"
#include "gui/explorer/folders/picturepreview.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"

#include <QSplitter>
#include <QTimer>

#include <optional>
#include <vector>

namespace kelo {

class xFolder : public ToolWindow {
public:
    xFolder();

protected:
    void Loaded() override;
    bool QueryUnload(bool) override;
    void Unloaded() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListContent TypeList();
    ListContent PlaceList();
    ListContent FileList();

    void Scan();
    void LoadFolderTree();
    void OpenTreeFolder(const QString& folder);
    /// Returns whether it offered a new scan, as it does for a folder of the tree that holds no file of the type.
    bool ListFolder(const QString& folder, const QString& select = {});
    void FillFileList();
    void RowClicked(int row);
    void PlacePreview();
    void StopSlides();
    void NextSlide();
    void ChangeSlideInterval(int direction);
    void SortFiles();
    void SortBy(int column);
    void OpenSelected(bool useProgram);
    void OpenWithProgram(const QString& program, const QString& path);
    void BrowseSelected();
    void ChooseTypeProgram();
    void ChooseBrowseProgram();
    void ShowTypeFields();
    void AddType();
    void RemoveType();
    void FindFile(bool ask);
    void FindNextFile();
    void FlipListColor();
    void ShowListColor();
    void SaveSplitters();
    void DeleteRows(const QList<int>& rows);
    QString RowName(int row) const; ///< The file name of a row, empty for none.
    void Rename(int row, const QString& typed);
    void FlipAllTypes();
    void SwitchDateFilter(bool on);
    void StepFolder(int direction);
    void AddFolder();
    void ListServers();
    void CopyFiles() const;
    QString SelectedPath() const;
    QStringList SelectedPaths() const;
    bool SelectedFileExists();
    void EnsureItemId(int row, bool show = true);
    /// Whether the file of the row has changed since it was listed; its row then takes its size and date, and its
    /// identification is read again.
    bool FollowFileChange(int row);
    /// "3 Files, 12KB [folder]".
    QString ListTotals() const;
    std::optional<DateRange> Range() const;
    static QString CachePath();
    /// The title, with the time and size of the last scan's folder cache.
    static QString Caption();
    static QByteArray ReadCache();
    bool IsPickedType(int type) const { return type >= BuiltInTypes - PictureTypes; }

    QStringList m_rows = BuiltInTypeRows();
    std::vector<QString> m_programs = std::vector<QString>(std::size_t(BuiltInTypes));
    std::vector<bool> m_chosen;
    std::vector<qint32> m_counts;
    QStringList m_places = DriveRoots();
    std::vector<bool> m_placeChosen;
    QStringList m_servers; // after the places in their list; the shares that they have mounted here are scanned
    std::vector<bool> m_serverChosen;
    QStringList m_serverComments;
    FolderFiles m_files;
    std::vector<QString> m_ids;
    QString m_folder;
    QString m_selected;
    QString m_browseProgram;
    QString m_treeTotals;
    int m_treeFolders = 0;
    QString m_panel;
    QString m_typeExt;
    QString m_typeLabel;
    QString m_findText;
    qint64 m_findPos = 0; // in the cache, where the next search starts
    ColorRef m_backColor = SystemColor::WindowBackground;
    int m_sortKey = 1; // 1 name, 3 size, 5 date, 6 ID; negative in reverse
    bool m_placesShown = false;
    bool m_allFiles = false;
    bool m_readIds = false;
    bool m_showThumb = true;
    bool m_scanning = false;
    bool m_skipAsked = false;
    CacheTreeView& m_tree = *new CacheTreeView([this](const QString& folder) { OpenTreeFolder(folder); });
    TableView& m_types = ListView("cList", TypeList());
    TableView& m_placeList = ListView("sList", PlaceList());
    TableView& m_list = ListView("dList", FileList());
    QSplitter* m_columns = nullptr;
    QSplitter* m_panes = nullptr;
    PicturePreview& m_preview = *new PicturePreview;
    QTimer& m_slides = *new QTimer(this);
};

} // namespace kelo
