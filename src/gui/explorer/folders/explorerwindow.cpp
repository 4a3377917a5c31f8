// The explorer of pattern files: a scan of chosen places for chosen file types writes the folder cache, from which
// the folder tree of one type is built; a folder's files are listed, opened, browsed, renamed and deleted. Each
// "Xplorer" command opens another one; they share the cache.

#include "engine/core/clipboard.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/explorer/explorersettings.h"
#include "engine/explorer/folderfiles.h"
#include "engine/explorer/folderscan.h"
#include "engine/explorer/typelist.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/model/openoptions.h"
#include "engine/patternio/listing/drives.h"
#include "engine/patternio/scanid.h"
#include "engine/services/files/thumbnails.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/explorer/folders/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/thumbnailpicture.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/restext.h"
#include "platform/safesave.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace kelo {
namespace {

constexpr int ExplorerPlace = 83;
constexpr int KeyRole = Qt::UserRole;
constexpr int HoldsFilesRole = Qt::UserRole + 1;

QString CachePath()
{
    return ProgFileName("xpx");
}

QString SettingsPath()
{
    return ProgFileName("fxp");
}

QByteArray ReadCache()
{
    return QFileInfo::exists(CachePath()) ? ReadBytes(CachePath()) : QByteArray();
}

/// The folder tree of the current type, from the cache; choosing a folder lists it.
class CacheTreeView : public ControlOf<CacheTreeView, QTreeWidget> {
public:
    explicit CacheTreeView(std::function<void(const QString&)> open) : ControlOf("fList"), m_open(std::move(open))
    {
        setHeaderHidden(true);
        setUniformRowHeights(true);
        connect(this, &QTreeWidget::currentItemChanged, this, [this](const QTreeWidgetItem* node) {
            if (!m_filling && node)
                Edit([&] { m_open(node->data(0, KeyRole).toString()); });
        });
    }

    void Show(const CachedFolderTree& tree)
    {
        const QScopedValueRollback filling(m_filling, true);
        clear();
        std::vector<QTreeWidgetItem*> items;
        for (const CachedFolder& folder : tree.Nodes) {
            auto* item =
                folder.Parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items[std::size_t(folder.Parent)]);
            item->setText(0, folder.Text);
            item->setData(0, KeyRole, folder.Key);
            item->setToolTip(0, folder.Key);
            item->setData(0, HoldsFilesRole, folder.HasFiles);
            QFont font = item->font(0);
            font.setBold(folder.HasFiles);
            item->setFont(0, font);
            items.push_back(item);
        }
        if (!items.empty()) {
            setCurrentItem(items.front());
            if (tree.Roots == 1)
                items.front()->setExpanded(true);
        }
    }

    /// Returns whether the tree has that folder.
    bool Select(const QString& key)
    {
        for (QTreeWidgetItemIterator it(this); *it; ++it) {
            if ((*it)->data(0, KeyRole).toString() == key) {
                setCurrentItem(*it);
                scrollToItem(*it);
                return true;
            }
        }
        return false;
    }

    /// Selects the next or the previous folder that holds files of the type; returns whether there is one.
    bool Step(int direction)
    {
        std::vector<QTreeWidgetItem*> nodes;
        int at = -1;
        for (QTreeWidgetItemIterator it(this); *it; ++it) {
            if (*it == currentItem())
                at = int(nodes.size());
            nodes.push_back(*it);
        }
        for (int i = at + direction; i >= 0 && i < int(nodes.size()); i += direction) {
            if (nodes[std::size_t(i)]->data(0, HoldsFilesRole).toBool()) {
                setCurrentItem(nodes[std::size_t(i)]);
                scrollToItem(nodes[std::size_t(i)]);
                return true;
            }
        }
        return false;
    }

    QString CurrentKey() const { return currentItem() ? currentItem()->data(0, KeyRole).toString() : QString(); }
    bool Leaf() const { return currentItem() && currentItem()->childCount() == 0; }

    /// Each node indented under its parent, for the clipboard.
    QStringList Lines() const
    {
        QStringList lines;
        std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item, int depth) {
            lines << QString(depth * 2, ' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                add(item->child(i), depth + 1);
        };
        for (int i = 0; i < topLevelItemCount(); ++i)
            add(topLevelItem(i), 0);
        return lines;
    }

private:
    std::function<void(const QString&)> m_open;
    bool m_filling = false;
};

/// The stored thumbnail of the selected pattern.
class ThumbBox : public ControlOf<ThumbBox, QWidget> {
public:
    explicit ThumbBox(std::function<QString()> path) : ControlOf("Frame1"), m_path(std::move(path))
    {
        setFixedSize(ThumbWidth + 4, ThumbHeight + 4);
    }

protected:
    void ShowValue() override { m_picture.Follow(m_path(), *this); }
    void paintEvent(QPaintEvent*) override { m_picture.Paint(*this); }

private:
    std::function<QString()> m_path;
    ThumbnailPicture m_picture;
};

class xFolder : public ToolWindow {
public:
    xFolder();

protected:
    bool QueryUnload(bool) override;
    void Unloaded() override;

private:
    ListContent TypeList();
    ListContent PlaceList();
    ListContent FileList();

    void Scan();
    void LoadFolderTree();
    void ListFolder(const QString& folder);
    void SortFiles();
    void SortBy(int column);
    void OpenSelected();
    void BrowseSelected();
    void DeleteRows(const QList<int>& rows);
    void Rename(int row, const QString& typed);
    void FlipAllTypes();
    void StepFolder(int direction);
    void AddFolder();
    void CopyFiles() const;
    void ShowCaption();
    QString SelectedPath() const;
    void EnsureItemId(int row);
    std::optional<DateRange> Range() const;

    QStringList m_rows = BuiltInTypeRows();
    std::vector<bool> m_chosen;
    std::vector<qint32> m_counts;
    QStringList m_places = DriveRoots();
    std::vector<bool> m_placeChosen;
    FolderFiles m_files;
    std::vector<QString> m_ids;
    QString m_folder;
    QString m_selected;
    QString m_browseProgram;
    QString m_treeTotals;
    int m_treeFolders = 0;
    QString m_panel;
    int m_sortKey = 1; // 1 name, 3 size, 5 date, 6 ID; negative in reverse
    bool m_placesShown = false;
    bool m_allFiles = false;
    bool m_readIds = false;
    bool m_showThumb = true;
    bool m_scanning = false;
    CacheTreeView& m_tree = *new CacheTreeView([this](const QString& folder) { ListFolder(folder); });
    TableView& m_types = ListView("cList", TypeList());
    TableView& m_placeList = ListView("sList", PlaceList());
    TableView& m_list = ListView("dList", FileList());
};

xFolder::xFolder() : ToolWindow(WindowId::xFolder, Str::ExplorerTitle, ExplorerPlace)
{
    const QString flags = RegRead("User", "XPX", "\\" + QString(22, '1'));
    for (int i = 0; i < m_rows.size(); ++i)
        m_chosen.push_back(flags.mid(i + 1, 1) == "1");
    m_placeChosen.assign(std::size_t(m_places.size()), false);
    const ExplorerSettingsRec settings =
        ParseExplorerSettings(QFileInfo::exists(SettingsPath()) ? ReadBytes(SettingsPath()) : QByteArray());
    for (const ScanPlace& place : settings.Places) {
        if (!m_places.contains(place.Folder)) {
            m_places << place.Folder;
            m_placeChosen.push_back(false);
        }
        m_placeChosen[std::size_t(m_places.indexOf(place.Folder))] = place.Chosen;
    }
    m_browseProgram = settings.BrowseProgram;
    m_counts = CountCachedFiles(ReadCache(), int(m_rows.size()));
    if (OpenOptions.LastFileType < 0 || OpenOptions.LastFileType >= m_rows.size())
        OpenOptions.LastFileType = 0;
    for (QDate& day : OpenOptions.DateRange) {
        if (!day.isValid())
            day = QDate::currentDate();
    }

    const Predicate idle = [this] { return !m_scanning; };
    const Predicate hasFolders = [this] { return !m_scanning && m_treeFolders > 1; };
    const Predicate hasFiles = [this] { return !m_scanning && !m_files.Files.empty(); };
    m_types.WithoutHeader();
    m_placeList.WithoutHeader();
    m_types.VisibleIf([this] { return !m_placesShown; }).EnabledIf(idle).Tip(Str::SelectTypesTip);
    m_placeList.VisibleIf([this] { return m_placesShown; });
    m_list.EnabledIf(idle);
    m_tree.EnabledIf(idle);
    auto& thumb = *new ThumbBox([this] { return m_showThumb ? SelectedPath() : QString(); });
    thumb.VisibleIf([this] { return m_showThumb && HasThumbnail(SelectedPath()); });
    auto& peakToNoise = Label("MaxPN", [this] { return ThumbnailPN(SelectedPath()); });
    peakToNoise.VisibleIf([this] { return m_showThumb && HasThumbnail(SelectedPath()); });

    auto& open = Button("OpenOK", Str::OpenButton, [this] { OpenSelected(); }).Tip(Str::OpenFileTip);
    open.EnabledIf(hasFiles);
    SetLayout(Column{
        Tight(Row{
            Button("ScanOK", Str::ScanButton, [this] { Scan(); }).Tip(Str::ScanTypesTip).EnabledIf(idle),
            Button("TreeOK", Str::PlacesButton, [this] { m_placesShown = !m_placesShown; })
                .Tip(Str::SelectPlacesTip)
                .EnabledIf(idle)
                .CheckedIf([this] { return m_placesShown; }),
            Button("AddNet", "+", [this] { AddFolder(); }).Tip(Str::AddFolderTip).VisibleIf([this] {
                return m_placesShown;
            }),
            Button("FlipOK", Str::All, [this] { FlipAllTypes(); }).Tip(Str::FlipTypesTip).EnabledIf(idle),
            Button("TVCopy", Str::Copy, [this] { CopyListItems(m_tree.Lines()); })
                .Tip(Str::CopyTreeTip)
                .EnabledIf([this] { return !m_scanning && m_tree.topLevelItemCount() > 0; }),
            Button("FLCopy", Str::Copy, [this] { CopyFiles(); }).Tip(Str::CopyFilesTip).EnabledIf(hasFiles),
            Button("NextOK(0)", "<", [this] { StepFolder(-1); }).Tip(Str::NextFolderTip).EnabledIf(hasFolders),
            Button("NextOK(1)", ">", [this] { StepFolder(1); }).Tip(Str::NextFolderTip).EnabledIf(hasFolders),
            open,
            Button("ViewOK", Str::Browse, [this] { BrowseSelected(); }).Tip(Str::BrowseFileTip).EnabledIf(hasFiles),
            Check("TrimOK", Str::DateButton,
                  Bound<bool>([] { return OpenOptions.DateFilterOn; },
                              [this](bool on) {
                                  OpenOptions.DateFilterOn = on;
                                  LoadFolderTree();
                              }))
                .Tip(Str::ImposeDateTip)
                .EnabledIf(idle),
            Check("cFiles", Str::AllFiles,
                  Bound<bool>([this] { return m_allFiles; },
                              [this](bool on) {
                                  m_allFiles = on;
                                  ListFolder(m_tree.CurrentKey());
                              }))
                .Tip(Str::ListAllFiles)
                .EnabledIf(idle),
            Check("cRTags", Str::IdButton,
                  Bound<bool>([this] { return m_readIds; },
                              [this](bool on) {
                                  m_readIds = on;
                                  ListFolder(m_tree.CurrentKey());
                              }))
                .Tip(Str::ListFileIds)
                .EnabledIf(idle),
            Check("cImage", Str::ThumbButton, m_showThumb).Tip(Str::ShowThumbnailTip),
            Stretch{},
            HelpButton(),
            CloseButton("ExitOK").Tip(Str::CloseTip),
        }),
        Grow(Row{Column{m_types, m_placeList, Grow(m_tree)},
                 Grow(Column{Grow(m_list), Row{thumb, peakToNoise, Stretch{}}}, 2)}),
        Row{Label("HelloBar(1)", [this] { return m_treeTotals; }),
            Grow(Label("HelloBar(3)",
                       [this] {
                           return !m_panel.isEmpty() || m_tree.topLevelItemCount() == 0 ? m_panel
                                                                                        : QString(Str::TreeTip);
                       })
                     .Tip([this] { return m_scanning ? QString(Str::SkipFolderTip) : QString(); }))},
    });
    Sizable(1000, 640);
    Key("Del", [this] { DeleteRows(m_list.SelectedRows()); });
    Key("F4", [this] { StepFolder(1); });
    Key("F5", [this] { StepFolder(-1); });
    ShowCaption();
    LoadFolderTree();
    if (FolderExists(settings.LastFolder) && m_tree.Select(settings.LastFolder))
        ListFolder(settings.LastFolder);
}

bool xFolder::QueryUnload(bool)
{
    if (m_scanning) {
        RequestStop();
        return false;
    }
    return true;
}

void xFolder::Unloaded()
{
    QString flags = "\\";
    for (const bool chosen : m_chosen)
        flags += chosen ? '1' : '0';
    RegWrite("User", "XPX", flags);
    ExplorerSettingsRec settings{.LastFolder = m_folder, .BrowseProgram = m_browseProgram};
    for (int i = 0; i < m_places.size(); ++i)
        settings.Places.push_back({m_places[i], m_placeChosen[std::size_t(i)]});
    try {
        SaveBytes(SettingsPath(), ExplorerSettingsText(settings));
    } catch (const Error& error) {
        ErrorHandler("fxp", error);
    }
}

ListContent xFolder::TypeList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (int i = 0; i < m_rows.size(); ++i) {
                        const qint32 count = m_counts.size() > std::size_t(i) ? m_counts[std::size_t(i)] : 0;
                        const QString label = m_rows[i].section('\t', 1).section('(', 0, 0).trimmed();
                        TableRow& row = table.AddRow({m_rows[i].section('\t', 0, 0) + "  " + label +
                                                      (count > 0 ? " (" + QString::number(count) + ')' : QString())});
                        row.Checked = m_chosen[std::size_t(i)];
                        row.Bold = count > 0;
                    }
                    return table;
                },
            .CurrentRow = [] { return OpenOptions.LastFileType + 1; },
            .OnSelect =
                [this](int row) {
                    if (row - 1 == OpenOptions.LastFileType)
                        return;
                    OpenOptions.LastFileType = row - 1;
                    LoadFolderTree();
                },
            .OnCheck = [this](int row, bool checked) { m_chosen[std::size_t(row - 1)] = checked; }};
}

ListContent xFolder::PlaceList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (int i = 0; i < m_places.size(); ++i)
                        table.AddRow({DriveCaption(m_places[i]) + " [" + m_places[i] + ']'}).Checked =
                            m_placeChosen[std::size_t(i)];
                    return table;
                },
            .OnCheck = [this](int row, bool checked) { m_placeChosen[std::size_t(row - 1)] = checked; },
            .OnKey =
                [this](TableView& list, const QKeyEvent& key) {
                    const int row = list.SelectedRow();
                    if (key.key() != Qt::Key_Delete || row < 1)
                        return false;
                    // The drives stay; a folder that the user added goes.
                    if (DriveRoots().contains(m_places[row - 1]))
                        return Beep(), true;
                    m_places.removeAt(row - 1);
                    m_placeChosen.erase(m_placeChosen.begin() + row - 1);
                    list.FillpList();
                    return true;
                }};
}

ListContent xFolder::FileList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{Str::FileName, Align::Left, true},
                                            {Str::SizeColumn, Align::Right},
                                            {Str::Date, Align::Left},
                                            {"ID", Align::Left}}};
                    const QString format = DateFormat(false);
                    for (std::size_t i = 0; i < m_files.Files.size(); ++i) {
                        const FolderFile& file = m_files.Files[i];
                        table.AddRow({file.Name, FileSizeText(file.Size), FormatDate(file.Date, format), m_ids[i]});
                    }
                    return table;
                },
            .MultiSelect = true,
            .OnSelect =
                [this](int row) {
                    if (row < 1 || std::size_t(row) > m_files.Files.size())
                        return;
                    m_selected = m_files.Files[std::size_t(row - 1)].Name;
                    EnsureItemId(row);
                },
            .OnDoubleClick = [this](int) { OpenSelected(); },
            .OnDelete = [this](const QList<int>& rows) { DeleteRows(rows); },
            .OnRightClick =
                [this](int row, int) {
                    if (row > 0)
                        BrowseSelected();
                },
            .OnEdit = [this](int row, int, const QString& text) { Rename(row, text); },
            .OnHeaderClick = [this](int column) { SortBy(column); }};
}

void xFolder::ShowCaption()
{
    const QFileInfo cache(CachePath());
    const QString scan = cache.exists()
                             ? ResTextSub(Str::LastScanAt, FormatDate(cache.lastModified(), DateFormat(true))) + " = " +
                                   FileSizeText(cache.size())
                             : QString("...");
    setWindowTitle(GetResText(Str::ExplorerTitle) + " (" + scan + ')');
}

void xFolder::Scan()
{
    const QString mask = TypeMask(m_rows, m_chosen);
    if (NoTypeChosen(mask))
        return ShowStatus(Status::Logged, Str::NoFileTypeSelected);
    QStringList folders;
    for (int i = 0; i < m_places.size(); ++i) {
        if (m_placeChosen[std::size_t(i)])
            folders << m_places[i];
    }
    m_scanning = true;
    m_files = {};
    m_ids.clear();
    m_tree.clear();
    m_list.FillpList();
    QElapsedTimer shown;
    shown.start();
    ScanTotals totals;
    {
        Progress progress(WorkingText(EscHint::Shown));
        const ScanHooks hooks{[&](const QString& folder) {
                                  if (shown.elapsed() > 200) {
                                      shown.restart();
                                      m_panel = ResTextSub(Str::SearchingIndex, folder);
                                      RefreshControls(this);
                                  }
                                  // The share of the folders met so far: the walk does not know how many lie ahead.
                                  return progress.Update(1.0 - 1.0 / (1.0 + double(totals.Folders++) / 200.0));
                              },
                              {}};
        totals = ScanForTypes(folders, mask, int(m_rows.size()), CachePath(), hooks);
        progress.End();
    }
    m_scanning = false;
    m_panel.clear();
    m_counts = totals.TypeCounts;
    m_placesShown = false;
    ShowStatus(Status::Logged, ScanTotalsText(totals));
    ShowCaption();
    m_types.FillpList();
    LoadFolderTree();
}

void xFolder::LoadFolderTree()
{
    m_files = {};
    m_ids.clear();
    m_folder.clear();
    m_list.FillpList();
    const int type = OpenOptions.LastFileType;
    const CachedFolderTree tree = BuildFolderTree(ReadCache(), type, DriveRoots(), Range());
    m_tree.Show(tree);
    m_treeFolders = tree.Folders;
    m_treeTotals = TreeTotalsText(tree.Folders, m_counts.size() > std::size_t(type) ? m_counts[std::size_t(type)] : 0,
                                  m_rows.value(type));
    if (!tree.Nodes.empty())
        ListFolder(m_tree.CurrentKey());
}

std::optional<DateRange> xFolder::Range() const
{
    if (!OpenOptions.DateFilterOn)
        return std::nullopt;
    return DateRange{OpenOptions.DateRange[0], OpenOptions.DateRange[1]};
}

void xFolder::ListFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    m_folder = folder;
    m_files = ListFolderFiles(folder, m_allFiles ? QString("*.*") : TypePattern(m_rows.value(OpenOptions.LastFileType)),
                              Range());
    m_ids.assign(m_files.Files.size(), QString());
    SortFiles();
    if (m_readIds) {
        for (int row = 1; row <= int(m_files.Files.size()); ++row)
            EnsureItemId(row);
    }
    m_selected = m_files.Files.empty() ? QString() : m_files.Files.front().Name;
    m_panel = ResTextNum(Str::FileCount, double(m_files.Files.size())) + ", " + FileSizeText(m_files.TotalBytes) +
              " [" + folder + ']';
    m_list.FillpList();
    if (!m_files.Files.empty())
        EnsureItemId(1);
    m_list.FillpList();
    m_list.SelectRow(m_files.Files.empty() ? 0 : 1);
    if (m_files.Files.empty() && m_tree.Leaf() && !m_allFiles && AskYesNo(Str::OutdatedTree) == Answer::Yes)
        Scan();
}

void xFolder::SortBy(int column)
{
    const int key = std::array{1, 3, 5, 6}.at(std::size_t(std::clamp(column, 0, 3)));
    m_sortKey = key == std::abs(m_sortKey) ? -m_sortKey : key;
    SortFiles();
    m_list.FillpList();
}

void xFolder::SortFiles()
{
    std::vector<std::size_t> order(m_files.Files.size());
    std::iota(order.begin(), order.end(), 0);
    const auto keyOf = [this](std::size_t i) {
        const FolderFile& file = m_files.Files[i];
        switch (std::abs(m_sortKey)) {
        case 3:
            return file.SizeKey();
        case 5:
            return file.DateKey();
        case 6:
            return m_ids[i].toLower();
        default:
            return file.Name.toLower();
        }
    };
    // The first click on the date shows the newest first.
    const bool descending = (m_sortKey < 0) != (std::abs(m_sortKey) == 5);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return descending ? keyOf(b) < keyOf(a) : keyOf(a) < keyOf(b);
    });
    FolderFiles sorted{.TotalBytes = m_files.TotalBytes};
    std::vector<QString> ids;
    for (const std::size_t i : order) {
        sorted.Files.push_back(m_files.Files[i]);
        ids.push_back(m_ids[i]);
    }
    m_files = std::move(sorted);
    m_ids = std::move(ids);
}

void xFolder::EnsureItemId(int row)
{
    QString& id = m_ids.at(std::size_t(row - 1));
    if (!id.isEmpty())
        return;
    const QString path = m_folder + m_files.Files.at(std::size_t(row - 1)).Name;
    id = ReadScanID(path);
    if (id.isEmpty())
        id = LeadingText(path);
    m_list.FillpList();
}

QString xFolder::SelectedPath() const
{
    return m_selected.isEmpty() || m_folder.isEmpty() ? QString() : m_folder + m_selected;
}

void xFolder::OpenSelected()
{
    PatternSources files;
    for (const int row : m_list.SelectedRows())
        files.push_back({m_folder + m_files.Files.at(std::size_t(row - 1)).Name});
    if (!files.empty())
        ReadXRDFile(files, Placement::Replace);
}

void xFolder::BrowseSelected()
{
    if (SelectedPath().isEmpty())
        return;
    // The browser that the settings name gets the path as its one argument.
    if (m_browseProgram.isEmpty() || !QProcess::startDetached(m_browseProgram, {SelectedPath()}))
        ViewFile(SelectedPath());
}

void xFolder::DeleteRows(const QList<int>& rows)
{
    if (rows.isEmpty() || (!CtrlDown() && !ConfirmDelete(m_files.Files.at(std::size_t(rows.front() - 1)).Name)))
        return;
    QList<int> sorted = rows;
    std::sort(sorted.rbegin(), sorted.rend());
    for (const int row : sorted) {
        const FolderFile& file = m_files.Files.at(std::size_t(row - 1));
        // A file that could not be deleted keeps its row.
        if (!TrashFolderFile(m_folder + file.Name))
            continue;
        m_files.TotalBytes -= file.Size;
        m_files.Files.erase(m_files.Files.begin() + row - 1);
        m_ids.erase(m_ids.begin() + row - 1);
    }
    m_list.FillpList();
    const int count = int(m_files.Files.size());
    m_list.SelectRow(std::min(sorted.back(), count));
    m_selected = count > 0 ? m_files.Files.at(std::size_t(std::min(sorted.back(), count) - 1)).Name : QString();
    m_panel = ResTextNum(Str::FileCount, count) + ", " + FileSizeText(m_files.TotalBytes) + " [" + m_folder + ']';
}

void xFolder::Rename(int row, const QString& typed)
{
    FolderFile& file = m_files.Files.at(std::size_t(row - 1));
    if (!QFileInfo::exists(m_folder + file.Name)) {
        ShowStatus(Status::Logged, ResTextSub(Str::MissingFile, m_folder + file.Name));
        return;
    }
    if (const QString renamed = RenameFileInFolder(m_folder, file.Name, typed); !renamed.isEmpty()) {
        file.Name = renamed;
        m_selected = renamed;
    }
    m_list.FillpList();
}

void xFolder::FlipAllTypes()
{
    // With Ctrl, the pattern files only.
    const int last = CtrlDown() ? 22 : int(m_chosen.size());
    const bool any = std::any_of(m_chosen.begin(), m_chosen.end(), [](bool on) { return on; });
    for (std::size_t i = 0; i < m_chosen.size(); ++i)
        m_chosen[i] = !any && int(i) < last;
    m_placesShown = false;
    m_types.FillpList();
}

void xFolder::StepFolder(int direction)
{
    if (m_scanning || m_treeFolders < 2)
        return;
    if (!m_tree.Step(direction))
        ShowStatus(Status::Logged, direction > 0 ? Str::LastFolderOnList : Str::FirstFolderOnList);
}

void xFolder::AddFolder()
{
    if (const auto folder = FileDialog({.Mode = FileDialogMode::Folder, .Folder = m_folder})) {
        m_places << AddSlash(*folder);
        m_placeChosen.push_back(true);
        m_placeList.FillpList();
    }
}

void xFolder::CopyFiles() const
{
    QStringList lines{m_panel};
    for (std::size_t i = 0; i < m_files.Files.size(); ++i) {
        const FolderFile& file = m_files.Files[i];
        lines << file.Name + '\t' + FileSizeText(file.Size) + '\t' + FormatDate(file.Date, DateFormat(false)) + '\t' +
                     m_ids[i];
    }
    CopyListItems(lines);
}

const Registration registration{[] {
    // Each command opens another explorer.
    RegisterWindow(WindowId::xFolder, [] { return (new xFolder)->Open(); });
}};

} // namespace
} // namespace kelo
