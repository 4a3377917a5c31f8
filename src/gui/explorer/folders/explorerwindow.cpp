// The explorer of pattern files: a scan of chosen places for chosen file types writes the folder cache, from which
// the folder tree of one type is built and a file is found by name; a folder's files are listed, opened (with the
// program of their type, if the user gave it one), browsed, dragged, renamed and deleted. Each "Xplorer" command opens
// another one; they share the cache.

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
#include "engine/core/windows.h"
#include "engine/explorer/explorersettings.h"
#include "engine/explorer/folderfiles.h"
#include "engine/explorer/folderscan.h"
#include "engine/explorer/typelist.h"
#include "engine/model/openoptions.h"
#include "engine/patternio/listing/drives.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/view/listentries.h"
#include "engine/services/work/patternnotes.h"
#include "engine/services/work/workstate.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/core/inputgate.h"
#include "gui/explorer/folders/cachetree.h"
#include "gui/explorer/folders/datepicker.h"
#include "gui/explorer/folders/picturepreview.h"
#include "gui/explorer/folders/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/thumbnailpicture.h"
#include "gui/kit/icons.h"
#include "gui/kit/lists/filedrag.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "platform/convert.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/programs.h"
#include "platform/registry.h"
#include "platform/restext.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/volumes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace kelo {
namespace {

constexpr int ExplorerPlace = 83;
constexpr int SecondWindowOffset = 20; // pixels right and down of the place of the first
constexpr ColorRef InfoBackground = 0x80000018;

// The columns of the left pane and the lists above the tree, in twips.
constexpr int LeastPaneWidth = 900, MostPaneWidth = 6000, LeastListHeight = 495, LeastTreeHeight = 540;
constexpr int FirstPaneSize = 3000;
constexpr int LeastNameWidth = 900, FirstNameWidth = 1500;

// The slide show's step, in milliseconds.
constexpr int FirstSlideInterval = 1000, ShortestSlideInterval = 250, LongestSlideInterval = 10000;
constexpr int FineSlideStep = 250, CoarseSlideStep = 1000;
constexpr int PreviewMargin = 20; // pixels right of the frame
constexpr int LeastPreviewSide = 60;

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
    void ListFolder(const QString& folder, const QString& select = {});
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
    void Rename(int row, const QString& typed);
    void FlipAllTypes();
    void SwitchDateFilter(bool on);
    void StepFolder(int direction);
    void AddFolder();
    void ListServers();
    void CopyFiles() const;
    void ShowCaption();
    QString SelectedPath() const;
    QStringList SelectedPaths() const;
    bool SelectedFileExists();
    void EnsureItemId(int row, bool show = true);
    std::optional<DateRange> Range() const;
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

xFolder::xFolder() : ToolWindow(WindowId::xFolder, Str::ExplorerTitle, ExplorerPlace)
{
    const ExplorerSettingsRec settings =
        ParseExplorerSettings(QFileInfo::exists(SettingsPath()) ? ReadBytes(SettingsPath()) : QByteArray());
    for (int type = BuiltInTypes - PictureTypes; type < BuiltInTypes; ++type)
        m_programs[std::size_t(type)] = DesktopProgramFor(TypePattern(m_rows[type]).mid(2));
    for (const UserFileType& type : settings.Types) {
        m_rows << type.Row;
        m_programs.push_back(type.Program);
    }
    const QString flags = RegRead("User", "XPX", "\\" + QString(PatternTypes, '1'));
    for (int i = 0; i < m_rows.size(); ++i)
        m_chosen.push_back(flags.mid(i + 1, 1) == "1");
    m_placeChosen.assign(std::size_t(m_places.size()), false);
    for (const ScanPlace& place : settings.Places) {
        if (!m_places.contains(place.Folder)) {
            m_places << place.Folder;
            m_placeChosen.push_back(false);
        }
        m_placeChosen[std::size_t(m_places.indexOf(place.Folder))] = place.Chosen;
    }
    m_browseProgram = settings.BrowseProgram;
    m_backColor = settings.ListBackColor;
    m_counts = CountCachedFiles(ReadCache(), int(m_rows.size()));
    if (OpenOptions.LastFileType < 0 || OpenOptions.LastFileType >= m_rows.size())
        OpenOptions.LastFileType = 0;
    for (QDate& day : OpenOptions.DateRange) {
        if (!day.isValid())
            day = QDate::currentDate();
    }
    ShowTypeFields();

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
    auto& peakToNoise = Label("MaxPN", [this] { return ThumbnailPN(SelectedPath()); }).Tip(Str::PeakToNoiseTip);
    peakToNoise.VisibleIf([this] { return m_showThumb && HasThumbnail(SelectedPath()); });

    auto& open = Button("OpenOK", Str::OpenButton, [this] {
                     OpenSelected(true);
                 }).OnRightClick([this] {
                       ChooseTypeProgram();
                   }).Tip(Str::OpenFileTip);
    open.EnabledIf(hasFiles);
    auto& typeExt = TextBox("txtExt", m_typeExt).MaxLength(3).Width(4).Tip(Str::TypeExtensionTip).EnabledIf(idle);
    typeExt.setFixedWidth(typeExt.minimumWidth());
    auto& typeFields = Panel(
        "TypeFields",
        Tight(Row{
            typeExt,
            Grow(TextBox("txtTag", m_typeLabel).OnEnter([this] { AddType(); }).Tip(Str::TypeLabelTip).EnabledIf(idle)),
            Button("AddOne", "+", [this] { AddType(); }).Tip(Str::AddTypeTip).EnabledIf(idle)}));
    auto& skipPanel =
        Label(
            "HelloBar(3)",
            [this] { return !m_panel.isEmpty() || m_tree.topLevelItemCount() == 0 ? m_panel : QString(Str::TreeTip); })
            .OnClick([this] {
                // Skips the rest of the branch that the scan is in.
                if (m_scanning)
                    m_skipAsked = true;
            })
            .Tip([this] { return m_scanning ? QString(Str::SkipFolderTip) : QString(); });
    KeepUsableWhileBusy(skipPanel);
    auto& colorPanel = Label("HelloBar(2)", "").OnClick([this] { FlipListColor(); }).Tip(Str::ListColorTip);
    colorPanel.setFixedSize(18, 14);
    colorPanel.setFrameShape(QFrame::Box);
    colorPanel.setAutoFillBackground(true);
    // All below the buttons, which rolling the window up hides.
    auto& body = Panel(
        "Body", Column{Split(Qt::Horizontal, Split(Qt::Vertical, Column{m_types, m_placeList, typeFields}, m_tree),
                             Grow(Column{Grow(m_list), Row{thumb, peakToNoise, Stretch{}}}, 2)),
                       Row{Label("HelloBar(1)", [this] { return m_treeTotals; }), colorPanel, Grow(skipPanel)}});
    SetLayout(Column{
        Tight(Row{
            Button("ScanOK", Str::ScanButton, [this] { Scan(); }).Tip(Str::ScanTypesTip).EnabledIf(idle),
            Button("TreeOK", Str::PlacesButton, [this] { m_placesShown = !m_placesShown; })
                .Tip(Str::SelectPlacesTip)
                .EnabledIf(idle)
                .CheckedIf([this] { return m_placesShown; }),
            Button("AddLan", Str::LanButton, [this] { ListServers(); }).Tip(Str::AddServersTip).VisibleIf([this] {
                return m_placesShown;
            }),
            Button("AddNet", "+", [this] { AddFolder(); }).Tip(Str::AddFolderTip).VisibleIf([this] {
                return m_placesShown;
            }),
            Button("FlipOK", Str::All, [this] { FlipAllTypes(); }).Tip(Str::FlipTypesTip).EnabledIf(idle),
            Button("FindOK", Str::FindMenu, [this] { FindFile(true); })
                .OnRightClick([this] { FindFile(false); })
                .Tip(Str::FindFileTip)
                .EnabledIf(hasFolders),
            Button("TVCopy", Str::Copy, [this] { CopyListItems(QStringList{m_treeTotals.trimmed()} + m_tree.Lines()); })
                .Tip(Str::CopyTreeTip)
                .EnabledIf(hasFolders),
            Button("FLCopy", Str::Copy, [this] { CopyFiles(); }).Tip(Str::CopyFilesTip).EnabledIf(hasFiles),
            Tight(Row{IconButton("NextOK(0)", "scroll-left", [this] { StepFolder(-1); })
                          .Tip(Str::NextFolderTip)
                          .EnabledIf(hasFolders),
                      IconButton("NextOK(1)", "scroll-right", [this] { StepFolder(1); })
                          .Tip(Str::NextFolderTip)
                          .EnabledIf(hasFolders)},
                  0),
            open,
            Button("ViewOK", Str::Browse, [this] { BrowseSelected(); })
                .OnRightClick([this] { ChooseBrowseProgram(); })
                .Tip(Str::BrowseFileTip)
                .EnabledIf(hasFiles),
            Button("AutoOK", Str::SlidesButton,
                   [this] {
                       if (m_slides.isActive())
                           m_slides.stop();
                       else
                           m_slides.start();
                   })
                .Tip(Str::SlideShowTip)
                .EnabledIf([this] { return !m_scanning && m_files.Files.size() > 1; })
                .CheckedIf([this] { return m_slides.isActive(); }),
            Check("TrimOK", Str::DateButton,
                  Bound<bool>([] { return OpenOptions.DateFilterOn; }, [this](bool on) { SwitchDateFilter(on); }))
                .Tip(Str::ImposeDateTip)
                .EnabledIf(idle),
            Check("cFiles", Str::AllFiles,
                  Bound<bool>([this] { return m_allFiles; },
                              [this](bool on) {
                                  m_allFiles = on;
                                  ListFolder(m_tree.CurrentKey(), m_findText);
                              }))
                .Tip(Str::ListAllFiles)
                .EnabledIf(idle),
            Check("cRTags", Str::IdButton,
                  Bound<bool>([this] { return m_readIds; },
                              [this](bool on) {
                                  m_readIds = on;
                                  ListFolder(m_tree.CurrentKey(), m_findText);
                              }))
                .Tip(Str::ListFileIds)
                .EnabledIf(idle),
            Check("cImage", Str::ThumbButton, m_showThumb).Tip(Str::ShowThumbnailTip),
            Stretch{},
            HelpButton(),
            CloseButton("ExitOK").Tip(Str::CloseTip),
            RollUpButton(body),
        }),
        Grow(body),
    });
    for (QSplitter* splitter : findChildren<QSplitter*>())
        (splitter->orientation() == Qt::Horizontal ? m_columns : m_panes) = splitter;
    m_columns->setObjectName("Border(0)");
    m_panes->setObjectName("Border(1)");
    // The left column keeps the width, and its lists the height, that the user gave them.
    QWidget& column = *m_columns->widget(0);
    column.setMinimumWidth(ToInt(ToPixels(LeastPaneWidth)));
    column.setMaximumWidth(ToInt(ToPixels(MostPaneWidth)));
    m_panes->widget(0)->setMinimumHeight(ToInt(ToPixels(LeastListHeight)));
    m_panes->widget(1)->setMinimumHeight(ToInt(ToPixels(LeastTreeHeight)));
    if (OpenOptions.ExplorerPaneWidth < 600)
        OpenOptions.ExplorerPaneWidth = FirstPaneSize;
    if (OpenOptions.ExplorerPaneHeight < LeastListHeight)
        OpenOptions.ExplorerPaneHeight = FirstPaneSize;
    // The file names keep the width that the user gave them, in this explorer and the next.
    if (OpenOptions.NameWidth < LeastNameWidth)
        OpenOptions.NameWidth = FirstNameWidth;
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == 0 && m_list.horizontalHeader()->underMouse())
            OpenOptions.NameWidth = ToInt(ToTwips(width));
    });
    connect(m_columns, &QSplitter::splitterMoved, this, [this] { SaveSplitters(); });
    connect(m_panes, &QSplitter::splitterMoved, this, [this] { SaveSplitters(); });
    ShowListColor();
    m_preview.setParent(&m_list);
    m_list.installEventFilter(this);
    m_list.viewport()->installEventFilter(this);
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlacePreview(); });
    m_slides.setInterval(FirstSlideInterval);
    connect(&m_slides, &QTimer::timeout, this, [this] { Handler([this] { NextSlide(); }).Run(); });
    Sizable(1000, 640);
    Key("F3", [this] {
        if (!m_findText.isEmpty() && !m_scanning)
            FindNextFile();
    });
    Key("F4", [this] { StepFolder(1); });
    Key("F5", [this] { StepFolder(-1); });
    Key("Ctrl+G", ToggleResultOption);
    Key("Num++", [this] { ChangeSlideInterval(-1); });
    Key("Num+-", [this] { ChangeSlideInterval(1); });
    ShowCaption();
    LoadFolderTree();
    if (FolderExists(settings.LastFolder) && m_tree.Select(settings.LastFolder, false))
        ListFolder(settings.LastFolder);
}

void xFolder::Loaded()
{
    // Once the window has its size, the splitters can be placed.
    const auto place = [](QSplitter& splitter, int first) {
        const QList<int> sizes = splitter.sizes();
        splitter.setSizes({first, std::max(sizes.value(0) + sizes.value(1) - first, 1)});
    };
    place(*m_columns, ToInt(ToPixels(OpenOptions.ExplorerPaneWidth)));
    place(*m_panes, ToInt(ToPixels(OpenOptions.ExplorerPaneHeight)));
    // The current type in sight, once the list has its height.
    QTimer::singleShot(0, this, [this] {
        m_types.SelectRow(OpenOptions.LastFileType + 1);
        m_list.setColumnWidth(0, ToInt(ToPixels(OpenOptions.NameWidth)));
    });
    const auto explorers = std::ranges::count_if(
        OpenWindows(), [](const Window* window) { return window->Id() == WindowId::xFolder && window->isVisible(); });
    if (explorers > 1)
        move(pos() + QPoint(SecondWindowOffset, SecondWindowOffset));
}

bool xFolder::QueryUnload(bool)
{
    if (m_scanning) {
        RequestStop();
        return false;
    }
    m_slides.stop();
    return true;
}

bool xFolder::eventFilter(QObject* watched, QEvent* event)
{
    // Any press on the list stops the slide show.
    if (watched == m_list.viewport() && event->type() == QEvent::MouseButtonPress)
        StopSlides();
    else if (watched == &m_list && event->type() == QEvent::Resize)
        PlacePreview();
    return ToolWindow::eventFilter(watched, event);
}

void xFolder::Unloaded()
{
    SaveSplitters();
    QString flags = "\\";
    for (const bool chosen : m_chosen)
        flags += chosen ? '1' : '0';
    RegWrite("User", "XPX", flags);
    ExplorerSettingsRec settings{
        .LastFolder = m_folder, .BrowseProgram = m_browseProgram, .ListBackColor = m_backColor};
    for (int i = 0; i < m_places.size(); ++i)
        settings.Places.push_back({m_places[i], m_placeChosen[std::size_t(i)]});
    for (int type = BuiltInTypes; type < m_rows.size(); ++type)
        settings.Types.push_back({m_rows[type], m_programs[std::size_t(type)]});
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
                    ShowTypeFields();
                    LoadFolderTree();
                    ShowStatus(Status::Logged, QString());
                },
            .OnCheck = [this](int row, bool checked) { m_chosen[std::size_t(row - 1)] = checked; },
            .OnKey =
                [this](TableView&, const QKeyEvent& key) {
                    if (key.key() != Qt::Key_Delete)
                        return false;
                    RemoveType();
                    return true;
                }};
}

ListContent xFolder::PlaceList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (int i = 0; i < m_places.size(); ++i)
                        table.AddRow({DriveCaption(m_places[i]) + " [" + m_places[i] + ']'}).Checked =
                            m_placeChosen[std::size_t(i)];
                    for (int i = 0; i < m_servers.size(); ++i)
                        table.AddRow({m_servers[i] + m_serverComments[i]}).Checked = m_serverChosen[std::size_t(i)];
                    return table;
                },
            .OnCheck =
                [this](int row, bool checked) {
                    if (row <= m_places.size())
                        m_placeChosen[std::size_t(row - 1)] = checked;
                    else
                        m_serverChosen.at(std::size_t(row - 1 - m_places.size())) = checked;
                },
            .OnKey =
                [this](TableView& list, const QKeyEvent& key) {
                    const int row = list.SelectedRow();
                    if (key.key() != Qt::Key_Delete || row < 1)
                        return false;
                    // The drives and the servers stay; a folder that the user added goes.
                    if (row > m_places.size() || DriveRoots().contains(m_places[row - 1]))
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
                    Table table{
                        .Columns = {{Str::FileName, Align::Left, true},
                                    {Str::SizeColumn, Align::Right},
                                    {Str::Date, Align::Left},
                                    {m_preview.isVisible() ? QString(Str::ImageColumn) : QString("ID"), Align::Left}}};
                    const QString format = DateFormat(false);
                    for (std::size_t i = 0; i < m_files.Files.size(); ++i) {
                        const FolderFile& file = m_files.Files[i];
                        table.AddRow({file.Name, FileSizeText(file.Size), FormatDate(file.Date, format), m_ids[i]});
                    }
                    return table;
                },
            .MultiSelect = true,
            .OnSelect = [this](int row) { RowClicked(row); },
            .OnDoubleClick = [this](int) { OpenSelected(true); },
            // Dropped on the main window, they open as the open button opens them, though never by a program.
            .OnDrag =
                [this](int) {
                    DragFiles(m_list, SelectedPaths(), [window = QPointer(this)] {
                        if (window)
                            window->OpenSelected(false);
                    });
                },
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
    const std::vector<NetworkShare> shares = m_servers.isEmpty() ? std::vector<NetworkShare>() : MountedNetworkShares();
    for (int i = 0; i < m_servers.size(); ++i) {
        for (const NetworkShare& share : shares) {
            if (m_serverChosen[std::size_t(i)] && SameText(share.Server, m_servers[i]))
                folders << share.Folder;
        }
    }
    for (int i = 0; i < m_places.size(); ++i) {
        if (m_placeChosen[std::size_t(i)])
            folders << m_places[i];
    }
    folders.removeDuplicates(); // a mounted share may also be a drive
    m_scanning = true;
    m_skipAsked = false;
    m_files = {};
    m_ids.clear();
    m_tree.clear();
    FillFileList();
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
                              [this] { return std::exchange(m_skipAsked, false); }};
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
    FillFileList();
    const int type = OpenOptions.LastFileType;
    // A mounted share is a root of its own, as a drive is.
    QStringList roots = DriveRoots();
    for (const NetworkShare& share : MountedNetworkShares())
        roots << share.Folder;
    const CachedFolderTree tree = BuildFolderTree(ReadCache(), type, roots, Range());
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

void xFolder::OpenTreeFolder(const QString& folder)
{
    if (FolderExists(folder)) {
        ShowStatus(Status::Logged, QString());
        ListFolder(folder);
        return;
    }
    ShowMsg(ResTextSub(Str::FolderNotAccessible, folder), Msg::Information);
    m_tree.RemoveCurrent();
    if (!m_tree.CurrentKey().isEmpty())
        ListFolder(m_tree.CurrentKey());
}

void xFolder::ListFolder(const QString& folder, const QString& select)
{
    if (folder.isEmpty())
        return;
    m_folder = folder;
    StopSlides();
    m_preview.hide();
    m_files = ListFolderFiles(folder, m_allFiles ? QString("*.*") : TypePattern(m_rows.value(OpenOptions.LastFileType)),
                              Range());
    m_ids.assign(m_files.Files.size(), QString());
    if (m_readIds) {
        for (int row = 1; row <= int(m_files.Files.size()); ++row)
            EnsureItemId(row, false);
    }
    SortFiles(); // by the identifications too
    // The first row whose name holds the text, else the first.
    const auto named = std::ranges::find_if(m_files.Files, [&](const FolderFile& file) {
        return !select.isEmpty() && file.Name.contains(select, Qt::CaseInsensitive);
    });
    const int row = m_files.Files.empty()          ? 0
                    : named == m_files.Files.end() ? 1
                                                   : int(named - m_files.Files.begin()) + 1;
    m_panel = ResTextNum(Str::FileCount, double(m_files.Files.size())) + ", " + FileSizeText(m_files.TotalBytes) +
              " [" + folder + ']';
    // Several rows only of pattern files, which open as one and its overlays.
    const int type = OpenOptions.LastFileType;
    m_list.setSelectionMode(!m_allFiles && type > 0 && type < PatternTypes ? QAbstractItemView::ExtendedSelection
                                                                           : QAbstractItemView::SingleSelection);
    FillFileList();
    m_list.SelectRow(row);
    RowClicked(row);
    if (m_files.Files.empty() && m_tree.Leaf() && !m_allFiles && AskYesNo(Str::OutdatedTree) == Answer::Yes)
        Scan();
}

void xFolder::FillFileList()
{
    // The other columns fit what they show, which an empty folder does not tell.
    m_list.FillpList();
    m_list.Shown();
    m_list.setColumnWidth(0, ToInt(ToPixels(OpenOptions.NameWidth)));
}

void xFolder::RowClicked(int row)
{
    if (row < 1 || std::size_t(row) > m_files.Files.size()) {
        m_selected.clear();
        return;
    }
    m_selected = m_files.Files[std::size_t(row - 1)].Name;
    const bool wasShown = m_preview.isVisible();
    // A picture is shown, and any other file identified.
    if (PicturePreview::IsPicture(m_selected)) {
        m_preview.Show(m_folder + m_selected);
        PlacePreview();
    } else {
        m_preview.hide();
        EnsureItemId(row);
    }
    if (wasShown != m_preview.isVisible())
        FillFileList(); // the title of the last column
}

void xFolder::PlacePreview()
{
    if (!m_preview.isVisible())
        return;
    // Over the identification, or from the sizes on while the slide show runs, so that the names stay in sight.
    const int column = m_slides.isActive() ? 1 : 3;
    const QRect room = m_list.viewport()->geometry();
    const int left = room.left() + m_list.columnViewportPosition(column) + 1;
    const int width = std::max(room.right() - left - PreviewMargin, LeastPreviewSide);
    const int height = std::max(room.bottom() - room.top(), LeastPreviewSide);
    m_preview.setGeometry(left, room.top(), width, height);
    m_preview.raise();
}

void xFolder::StopSlides()
{
    if (!m_slides.isActive())
        return;
    m_slides.stop();
    PlacePreview();
}

void xFolder::NextSlide()
{
    const int count = int(m_files.Files.size());
    if (count == 0)
        return StopSlides();
    const QList<int> selected = m_list.SelectedRows();
    const int row = selected.isEmpty() || selected.back() >= count ? 1 : selected.back() + 1;
    m_list.SelectRow(row);
    RowClicked(row);
}

void xFolder::ChangeSlideInterval(int direction)
{
    if (!m_slides.isActive())
        return;
    const int now = m_slides.interval();
    // Coarse steps above a second, fine ones below.
    const int step = (direction < 0 ? now > CoarseSlideStep : now >= CoarseSlideStep) ? CoarseSlideStep : FineSlideStep;
    const int wanted = now + direction * step;
    if (wanted < ShortestSlideInterval || wanted > LongestSlideInterval)
        return Beep();
    m_slides.start(wanted);
    ShowStatus(Status::Logged, ResTextNum(Str::SlideShowInterval, wanted / 1000.0));
}

void xFolder::SortBy(int column)
{
    const int key = std::array{1, 3, 5, 6}.at(std::size_t(std::clamp(column, 0, 3)));
    m_sortKey = key == std::abs(m_sortKey) ? -m_sortKey : key;
    SortFiles();
    FillFileList();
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

void xFolder::EnsureItemId(int row, bool show)
{
    QString& id = m_ids.at(std::size_t(row - 1));
    if (!id.isEmpty())
        return;
    const QString path = m_folder + m_files.Files.at(std::size_t(row - 1)).Name;
    id = FileID(path, m_allFiles ? TypeIndexOf(path, TypeMask(m_rows)) : OpenOptions.LastFileType);
    if (show)
        FillFileList();
}

QString xFolder::SelectedPath() const
{
    return m_selected.isEmpty() || m_folder.isEmpty() ? QString() : m_folder + m_selected;
}

QStringList xFolder::SelectedPaths() const
{
    QStringList paths;
    for (const int row : m_list.SelectedRows())
        paths << m_folder + m_files.Files.at(std::size_t(row - 1)).Name;
    return paths;
}

bool xFolder::SelectedFileExists()
{
    if (SelectedPath().isEmpty())
        return false;
    if (FileExists(SelectedPath()))
        return true;
    m_panel = ResTextSub(Str::MissingFile, SelectedPath());
    ShowStatus(Status::Logged, m_panel);
    return false;
}

void xFolder::OpenSelected(bool useProgram)
{
    StopSlides();
    if (!SelectedFileExists())
        return;
    const QString path = SelectedPath();
    const int type = m_allFiles ? TypeIndexOf(path, TypeMask(m_rows)) : OpenOptions.LastFileType;
    const QString program = type >= 0 ? m_programs.at(std::size_t(type)) : QString();
    if (useProgram && !program.isEmpty())
        return OpenWithProgram(program, path);
    if (type == 0) {
        if (ConfirmErase())
            ReadDropFile(path);
    } else if (type > 0 && type < PatternTypes) {
        const bool overlay = CtrlDown();
        if (!overlay && !ConfirmErase())
            return;
        PatternSources files;
        for (const QString& selected : SelectedPaths())
            files.push_back({selected});
        ReadXRDFile(files, overlay ? Placement::Overlay : Placement::Replace);
    } else if (type >= PatternTypes && !IsPickedType(type)) {
        if (!SameText(FileExt(path), "not"))
            ReadDropFile(path);
        else if (ReadNotes(path))
            ShowWindow(WindowId::xNote);
    } else {
        BrowseSelected();
    }
}

void xFolder::OpenWithProgram(const QString& program, const QString& path)
{
    if (const std::optional<Error> error = ErrorOf([&] { StartProgram(program, {path}); })) {
        ShowStatus(Status::Logged, ErrDescText(*error) + SpInBrackets(program));
        ViewFile(path);
    }
}

void xFolder::BrowseSelected()
{
    if (!SelectedFileExists())
        return;
    if (m_browseProgram.isEmpty())
        ViewFile(SelectedPath());
    else
        OpenWithProgram(m_browseProgram, SelectedPath());
}

/// An empty choice takes the program away.
QString ChooseProgram(const QString& program, const QString& title)
{
    const QString folder = FolderPart(program).isEmpty() ? AddSlash(QDir::currentPath()) : FolderPart(program);
    return FileDialog({.Folder = folder, .FileName = FilePart(program), .Title = title}).value_or(QString());
}

void xFolder::ChooseTypeProgram()
{
    const int type = OpenOptions.LastFileType;
    if (!IsPickedType(type))
        return;
    const QString extension = m_rows[type].left(5).trimmed();
    QString& program = m_programs.at(std::size_t(type));
    program = CtrlDown() ? DesktopProgramFor(extension.mid(2))
                         : ChooseProgram(program, ResTextSub(Str::ChooseOpenProgram, extension));
    ShowTypeFields();
}

void xFolder::ChooseBrowseProgram()
{
    m_browseProgram = ChooseProgram(m_browseProgram, Str::ChooseBrowseProgram);
}

void xFolder::ShowTypeFields()
{
    const int type = OpenOptions.LastFileType;
    if (!IsPickedType(type) || type >= m_rows.size()) {
        m_typeExt.clear();
        m_typeLabel.clear();
        return;
    }
    const QString& row = m_rows[type];
    const QString& program = m_programs.at(std::size_t(type));
    m_typeExt = row.mid(2).section('\t', 0, 0).trimmed();
    m_typeLabel =
        row.section('\t', 1).section('(', 0, 0).trimmed() + " <" + (program.isEmpty() ? "kelo" : program) + '>';
}

void xFolder::AddType()
{
    const QString row = UserTypeRow(m_typeExt, m_typeLabel);
    if (row.isEmpty())
        return ShowStatus(Status::Logged, Str::TypeFieldsRequired);
    m_rows << row;
    m_programs.push_back(DesktopProgramFor(m_typeExt.trimmed()));
    m_counts.resize(std::size_t(m_rows.size()), 0);
    m_chosen.push_back(true);
    OpenOptions.LastFileType = int(m_rows.size()) - 1;
    m_types.FillpList();
    m_types.SelectRow(OpenOptions.LastFileType + 1);
    ShowTypeFields();
    LoadFolderTree();
}

void xFolder::RemoveType()
{
    const int type = OpenOptions.LastFileType;
    if (type < BuiltInTypes)
        return Beep();
    const bool cached = std::any_of(m_counts.begin() + type, m_counts.end(), [](qint32 count) { return count > 0; });
    m_rows.removeAt(type);
    m_programs.erase(m_programs.begin() + type);
    m_chosen.erase(m_chosen.begin() + type);
    m_counts.erase(m_counts.begin() + type);
    // The lines of the type go, and those of the types after it move down, so that no other type counts them.
    if (cached)
        Guarded("xpx", [&] { SaveBytes(CachePath(), RenumberCache(ReadCache(), type)); });
    OpenOptions.LastFileType = std::min(type, int(m_rows.size()) - 1);
    ShowStatus(Status::Logged, QString());
    m_types.FillpList();
    ShowTypeFields();
    LoadFolderTree();
}

void xFolder::FindFile(bool ask)
{
    if (ask && !CtrlDown()) {
        const std::optional<QString> typed = InputText(Str::EnterFilenameToFind, {}, 64);
        if (!typed)
            return;
        m_findText = typed->section('.', 0, 0).trimmed();
        m_findPos = 0;
    }
    if (!m_findText.isEmpty())
        FindNextFile();
}

void xFolder::FindNextFile()
{
    if (!QFileInfo::exists(CachePath()))
        return ShowStatus(Status::Logged, ResTextSub(Str::CantFind, m_findText));
    const bool fromStart = m_findPos == 0;
    const CacheFind hit = FindInCache(ReadCache(), OpenOptions.LastFileType, m_findText, m_findPos);
    if (hit.Folder.isEmpty()) {
        m_findPos = 0;
        return ShowStatus(Status::Logged,
                          fromStart ? ResTextSub(Str::NotFoundInTree, m_findText) : QString(Str::EndOfTreeSearch));
    }
    m_findPos = hit.Next;
    m_tree.setFocus();
    if (!m_tree.Select(hit.Folder, false))
        return;
    ListFolder(hit.Folder, m_findText);
    if (!m_files.Files.empty())
        ShowStatus(Status::Logged, Str::FindNextTip);
    else if (!m_tree.Leaf() && AskYesNo(Str::OutdatedTree) == Answer::Yes)
        Scan();
}

void xFolder::FlipListColor()
{
    m_backColor = m_backColor == SystemColor::WindowBackground ? InfoBackground : SystemColor::WindowBackground;
    ShowListColor();
}

void xFolder::ShowListColor()
{
    // The theme's tool tip colour stands for the desktop's information colour.
    const QColor color = m_backColor == InfoBackground ? palette().color(QPalette::ToolTipBase) : ToQColor(m_backColor);
    for (QWidget* widget : {static_cast<QWidget*>(&m_list), findChild<QWidget*>("HelloBar(2)")}) {
        QPalette colors = widget->palette();
        colors.setColor(widget == &m_list ? QPalette::Base : QPalette::Window, color);
        widget->setPalette(colors);
    }
}

void xFolder::SaveSplitters()
{
    OpenOptions.NameWidth = ToInt(ToTwips(m_list.columnWidth(0)));
    OpenOptions.ExplorerPaneWidth = ToInt(ToTwips(m_columns->sizes().value(0)));
    OpenOptions.ExplorerPaneHeight = ToInt(ToTwips(m_panes->sizes().value(0)));
}

void xFolder::SwitchDateFilter(bool on)
{
    if (on == OpenOptions.DateFilterOn)
        return;
    if (on)
        PickDateRange();
    OpenOptions.DateFilterOn = on;
    LoadFolderTree();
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
    FillFileList();
    const int count = int(m_files.Files.size());
    m_list.SelectRow(std::min(sorted.back(), count));
    RowClicked(std::min(sorted.back(), count));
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
    FillFileList();
}

void xFolder::FlipAllTypes()
{
    // The opposite of the first type's check, for all types or, with Ctrl, the pattern files only.
    const std::size_t last = CtrlDown() ? std::size_t(PatternTypes) : m_chosen.size();
    const bool on = !m_chosen.front();
    for (std::size_t i = 0; i < last; ++i)
        m_chosen[i] = on;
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
    const auto folder = FileDialog({.Mode = FileDialogMode::Folder, .Folder = m_folder, .Title = Str::AddFolderTip});
    if (!folder ||
        std::ranges::any_of(m_places, [&](const QString& place) { return SameText(place, AddSlash(*folder)); }))
        return;
    m_places << AddSlash(*folder);
    m_placeChosen.push_back(true);
    m_placeList.FillpList();
    m_placeList.SelectRow(int(m_places.size()));
}

/// "lab (data, scans)": a comment of more than 16 characters ends at its first blank.
QString ShortComment(const QString& comment)
{
    constexpr int LongComment = 16;
    if (comment.size() <= LongComment || !comment.contains(' '))
        return " (" + comment + ')';
    return " (" + comment.section(' ', 0, 0) + "...)";
}

void xFolder::ListServers()
{
    m_servers.clear();
    m_serverChosen.clear();
    m_serverComments.clear();
    // The computers whose folders are mounted here stand for the network: others cannot be scanned.
    const std::vector<NetworkShare> shares = MountedNetworkShares();
    for (const NetworkShare& share : shares) {
        if (std::ranges::any_of(m_servers, [&](const QString& server) { return SameText(server, share.Server); }))
            continue;
        QStringList names;
        for (const NetworkShare& other : shares) {
            if (SameText(other.Server, share.Server))
                names << other.Share;
        }
        m_servers << share.Server;
        m_serverChosen.push_back(false);
        m_serverComments << ShortComment(names.join(", "));
    }
    m_placeList.FillpList();
    if (m_servers.isEmpty())
        ShowMsg(Str::NetworkNotAccessible, Msg::Information);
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
