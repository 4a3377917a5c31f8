// The files of the explorer's current folder: listed, filtered by date, sorted, previewed and shown in turn, opened,
// browsed, renamed, deleted and copied.

#include "engine/core/clipboard.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/openoptions.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/services/files/textreports.h"
#include "engine/services/work/patternnotes.h"
#include "engine/services/work/workstate.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/explorer/folders/datepicker.h"
#include "gui/explorer/folders/explorerwindow.h"
#include "gui/explorer/folders/strings.h"
#include "gui/kit/lists/filedrag.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/programs.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QItemSelection>
#include <QPointer>

namespace kelo {
namespace {

// The slide show's step, in milliseconds.
constexpr int ShortestSlideInterval = 250, LongestSlideInterval = 10000;
constexpr int FineSlideStep = 250, CoarseSlideStep = 1000;
constexpr int PreviewMargin = 20; // pixels right of the frame
constexpr int LeastPreviewSide = 60;
constexpr int IdColumn = 3;

/// The name column keeps the width that the user gave it.
int NameColumnWidth()
{
    return ToInt(ToPixels(OpenOptions.NameWidth));
}

} // namespace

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
                [this](int, const QList<int>&) {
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

bool xFolder::ListFolder(const QString& folder, const QString& select)
{
    if (folder.isEmpty())
        return false;
    m_folder = folder;
    m_placesShown = false; // the types come back into view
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
    m_panel = ListTotals();
    // Several rows only of pattern files, which open as one and its overlays.
    const int type = OpenOptions.LastFileType;
    m_list.setSelectionMode(!m_allFiles && type > 0 && type < PatternTypes ? QAbstractItemView::ExtendedSelection
                                                                           : QAbstractItemView::SingleSelection);
    // The row that is clicked below is identified first, so that the list is filled once.
    if (row > 0 && !PicturePreview::IsPicture(m_files.Files[std::size_t(row - 1)].Name))
        EnsureItemId(row, false);
    FillFileList();
    m_list.SelectRow(row);
    RowClicked(row);
    if (!m_files.Files.empty() || !m_tree.Leaf() || m_allFiles)
        return false;
    if (AskYesNo(Str::OutdatedTree) == Answer::Yes)
        Scan();
    return true;
}

void xFolder::FillFileList()
{
    // The other columns fit what they show, which an empty folder does not tell.
    m_list.FillpList();
    m_list.Shown();
    m_list.setColumnWidth(0, NameColumnWidth());
}

void xFolder::RowClicked(int row)
{
    if (row < 1 || std::size_t(row) > m_files.Files.size()) {
        m_selected.clear();
        return;
    }
    m_selected = m_files.Files[std::size_t(row - 1)].Name;
    // A file measured again under its name, or changed by another program, since the folder was listed shows what it
    // holds now when it is clicked: its old size, date and scan ID would be taken for the new file's.
    const bool changed = FollowFileChange(row);
    const bool wasShown = m_preview.isVisible();
    // A picture is shown, and any other file identified.
    if (PicturePreview::IsPicture(m_selected)) {
        m_preview.Show(m_folder + m_selected);
        PlacePreview();
    } else {
        m_preview.hide();
        EnsureItemId(row, !changed);
    }
    if (changed || wasShown != m_preview.isVisible())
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
    // The chosen files stay chosen where the sort moves them, the one clicked last the current one: opened, browsed
    // or shown as a thumbnail, the file in a chosen row must be the file that the row names.
    QStringList chosen;
    for (const int row : m_list.SelectedRows())
        chosen << RowName(row);
    SortFiles();
    FillFileList();
    const auto rowOf = [this](const QString& name) {
        const auto file = std::ranges::find(m_files.Files, name, &FolderFile::Name);
        return file == m_files.Files.end() ? 0 : int(file - m_files.Files.begin()) + 1;
    };
    if (const int current = rowOf(m_selected); current > 0)
        m_list.SelectRow(current);
    // Only the files that were chosen: the current one too where it was, and no row for its number alone.
    QItemSelection kept;
    for (const QString& name : std::as_const(chosen)) {
        if (const int row = rowOf(name); row > 0)
            kept.select(m_list.model()->index(row - 1, 0), m_list.model()->index(row - 1, 0));
    }
    m_list.selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    // The size key of a file of 10 GB or more has more digits; the longer key is the larger number.
    const bool bySize = std::abs(m_sortKey) == 3;
    // Each file's key is made once: a date's text, say, costs more than the comparisons that ask for it.
    std::vector<QString> keys(order.size());
    for (const std::size_t i : order)
        keys[i] = keyOf(i);
    const auto before = [&](std::size_t a, std::size_t b) {
        const QString& first = keys[a];
        const QString& second = keys[b];
        return bySize && first.size() != second.size() ? first.size() < second.size() : first < second;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return descending ? before(b, a) : before(a, b); });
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
    // Only its cell has changed: a folder of thousands of files is not listed again for each file clicked.
    if (show) {
        m_list.ShowCell(row, IdColumn, id);
        m_list.setColumnWidth(0, NameColumnWidth());
    }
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
        // Through the main window's loader, which also knows a CIF of a structure from one of a pattern.
        ReadDropFiles(SelectedPaths(), overlay ? Placement::Overlay : Placement::Replace);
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
    // One file goes, the chosen one, which the question names: of several rows chosen to open together, the one
    // clicked last.
    const auto chosen = std::ranges::find_if(rows, [this](int row) { return RowName(row) == m_selected; });
    const int row = chosen == rows.end() ? rows.value(0) : *chosen;
    if (row < 1 || (!CtrlDown() && !ConfirmDelete(RowName(row))))
        return;
    const FolderFile& file = m_files.Files.at(std::size_t(row - 1));
    // A file that could not be deleted keeps its row.
    if (DeleteFolderFile(m_folder + file.Name)) {
        m_files.TotalBytes -= file.Size;
        m_files.Files.erase(m_files.Files.begin() + row - 1);
        m_ids.erase(m_ids.begin() + row - 1);
    }
    FillFileList();
    const int count = int(m_files.Files.size());
    m_list.SelectRow(std::min(row, count));
    RowClicked(std::min(row, count));
    m_panel = ListTotals();
}

QString xFolder::ListTotals() const
{
    return ResTextNum(Str::FileCount, double(m_files.Files.size())) + ", " + FileSizeText(m_files.TotalBytes) + " [" +
           m_folder + ']';
}

bool xFolder::FollowFileChange(int row)
{
    FolderFile& file = m_files.Files.at(std::size_t(row - 1));
    const QFileInfo now(m_folder + file.Name);
    if (!now.isFile() || (now.size() == file.Size && now.lastModified() == file.Date))
        return false;
    m_files.TotalBytes += now.size() - file.Size;
    file.Size = now.size();
    file.Date = now.lastModified();
    m_ids.at(std::size_t(row - 1)).clear();
    m_panel = ListTotals();
    return true;
}

QString xFolder::RowName(int row) const
{
    return row >= 1 && std::size_t(row) <= m_files.Files.size() ? m_files.Files[std::size_t(row - 1)].Name : QString();
}

void xFolder::Rename(int row, const QString& typed)
{
    FolderFile& file = m_files.Files.at(std::size_t(row - 1));
    // The very file listed, also by a name whose bytes are no UTF-8.
    if (kelo::FindFile(m_folder + file.Name) != m_folder + file.Name) {
        ShowStatus(Status::Logged, ResTextSub(Str::MissingFile, m_folder + file.Name));
        return;
    }
    if (const QString renamed = RenameFileInFolder(m_folder, file.Name, typed, TypedExtension::Taken);
        !renamed.isEmpty()) {
        file.Name = renamed;
        m_selected = renamed;
    }
    FillFileList();
}

void xFolder::StepFolder(int direction)
{
    if (m_scanning || m_treeFolders < 2)
        return;
    if (!m_tree.Step(direction))
        ShowStatus(Status::Logged, direction > 0 ? Str::LastFolderOnList : Str::FirstFolderOnList);
}

void xFolder::CopyFiles() const
{
    // Under the totals, the titles of the columns and the rows as the list shows them.
    Table table = m_list.Shown();
    table.Title = m_panel;
    CopyListToClipboard(table, {.Pattern = PatternLines::Without});
}

} // namespace kelo
