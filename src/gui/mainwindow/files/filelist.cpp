/*
 * Fills a list with the files of one folder and keeps it in step with the current pattern and the
 * sort order. User actions arrive through the callbacks that Content() gives the view, and the
 * derived lists say in Select() and Open() what they do. ShowValue() decides whether the folder
 * has to change or be read again; Refill() then reads and sorts m_files before the view fetches
 * its rows from Rows(). Row 0 stands for no file, so row n shows m_files[n - 1].
 */
#include "gui/mainwindow/files/filelist.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/colortables.h"
#include "engine/model/mainlayout.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/reportlines.h"
#include "gui/kit/lists/filedrag.h"
#include "gui/kit/lists/tableview.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/files/folderbox.h"
#include "gui/mainwindow/files/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace kelo {
namespace {

constexpr int NameColumn = 0;
constexpr int DateColumn = 1;
constexpr int LeastDateWidth = 900; // twips
constexpr int LeastNameWidth = 300; // twips

bool CheckExists(const QString& path)
{
    const bool exists = FileExists(path);
    if (!exists)
        ShowStatus(Status::Plain, ResTextSub(Str::MissingFile, path));
    return exists;
}

} // namespace

FileList::FileList(int number, const QString& listName, int& order)
    : ControlOf(Indexed("Frames", number)), m_number(number), m_order(order), m_view(new TableView(listName))
{
    m_view->SetContent(Content());
    m_view->KeepColumnWidths();
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->viewport()->installEventFilter(this);
    // Qt sends this for widths that FitColumns() sets too. A width is stored just when the mouse
    // is on the heading and the dates are shown; otherwise the stretched name column would replace
    // the width that the user chose.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == NameColumn && m_view->horizontalHeader()->underMouse() && !m_view->isColumnHidden(DateColumn))
            MainLayout.FileColumnWidth = std::max(TextTwips(*this, width), LeastNameWidth);
    });
}

// Called from the derived constructors, not from the base one: Typed() is pure virtual and has no
// body to run until the derived class is being constructed.
void FileList::Build(ResText folderTip, const std::vector<Item>& moreButtons)
{
    const Bound<bool> typed = Typed();
    const auto flipTyped = [this, typed] {
        typed.Set(!typed.Get());
        Refill();
    };
    const auto chooseFolder = [this] { FolderButtonClicked(); };
    const auto goHome = [this] { ShowFolder(HomeFolder()); };

    // The numbers keep the control names apart: list 0 takes fImage 0 and 2, list 1 takes 1 and 3.
    std::vector<Item> heading{
        BarButton(Indexed("fImage", m_number), "folder", folderTip, chooseFolder, IconSide::Tiny)
            .OnRightClick(goHome)
            .CheckedIf([this] { return m_folderBox && !m_folderBox->isHidden(); }),
        Grow(BarText(
                 Indexed("FolderName", m_number), [this] { return QDir(m_folder).dirName(); }, chooseFolder)
                 .Elided()
                 .OnRightClick(goHome)
                 .Tip([this] { return m_folder; })),
        BarButton(Indexed("fImage", m_number + 2), "filter", Str::FileTypeTip, flipTyped, IconSide::Tiny)
            .CheckedIf(typed.Get),
    };
    heading.insert(heading.end(), moreButtons.begin(), moreButtons.end());
    LayOut(*this, Tight(Column{Tight(Row(heading), 0), Grow(m_view)}, 1));
}

ListContent FileList::Content()
{
    const auto open = [this](int row) {
        if (const QString path = PathOf(row); CheckExists(path)) {
            Open(path);
            m_highlighted = FileExt(path);
            m_view->FillpList();
        }
    };
    const auto viewOnSpace = [this](TableView&, const QKeyEvent& key) {
        const bool wanted = key.key() == Qt::Key_Space && !m_files.empty();
        if (wanted)
            ViewFile(SelectedPath());
        return wanted;
    };
    return {
        .Fill = [this] { return Rows(); },
        .Follows = Changed::Appearance,
        .MultiSelect = m_number == 0,
        .OnSelect =
            [this](int row) {
                ShowFolderBox(false);
                if (CheckExists(PathOf(row)))
                    Select(PathOf(row));
            },
        .OnDoubleClick = open,
        .OnEnter = open,
        .OnDrag = [this](int, const QList<int>&) { DragSelection(); },
        .OnDelete = [this](const QList<int>&) { Delete(m_view->SelectedRow()); },
        .OnRightClick =
            [this](int row, int) {
                // Row 0 has no file, and PathOf(0) would throw from at().
                if (row > 0)
                    ViewFile(PathOf(row));
            },
        .OnHeaderClick = [this](int column) { Sort(column); },
        .OnKey = viewOnSpace,
    };
}

void FileList::HighlightCurrentType()
{
    if (ScanCount() == 0)
        return;
    m_highlighted = FileExt(CurrentScan.FileName);
    m_view->FillpList();
}

Table FileList::Rows() const
{
    const auto isOpenedType = [this](const SideFile& file) { return FileExt(file.Name) == m_highlighted; };
    // When the whole list is of the opened type, the colour would tell nothing apart, so it is
    // left off; an empty list counts as such. With a.xy, b.xy and c.raw after opening a.xy, two
    // rows are coloured; without c.raw, none.
    const bool marksType = OpenOptions.ColorSameType && !std::ranges::all_of(m_files, isOpenedType);

    Table table{.Columns = {{ResTextNum(Str::FileCount, int(m_files.size())), Align::Left}, {Str::Date, Align::Left}}};
    for (const SideFile& file : m_files) {
        TableRow& row = table.AddRow({file.Name, DateTimeText(file.Written)});
        row.Tip = row.Cells.join("  ");
        if (marksType && isOpenedType(file))
            row.Color = ToQColor(WindowColors.ListLineColor);
    }
    return table;
}

void FileList::ShowValue()
{
    // m_pattern and m_stale stay as they are while the bar is hidden, so the changes are caught up
    // once it is shown.
    if (MainLayout.SideBarSide == SideBarPlace::Hidden)
        return;
    // With no pattern loaded the last one is kept, which does not count as a change.
    const QString pattern = ScanCount() > 0 && !CurrentScan.Folder.isEmpty() ? PatternFilePath() : m_pattern;
    const bool patternChanged = std::exchange(m_pattern, pattern) != pattern;
    if (patternChanged || m_stale) {
        const QString home = HomeFolder();
        // The exchange stands on the left because the right side may be skipped: m_home has to be
        // updated even when the pattern has changed. If neither changed, the folder that the user
        // browsed to is kept and just read again.
        if (std::exchange(m_home, home) != home || patternChanged)
            m_folder = home;
        Refill();
        // The folder's name and the thumbnail may have had their turn already.
        QTimer::singleShot(0, this, [this] { RefreshControls(window()); });
    }
    if (patternChanged)
        SelectPattern();
    FitColumns();
}

void FileList::SelectPattern()
{
    if (m_number != 0)
        return;
    const auto found = std::ranges::find(m_files, FilePart(m_pattern), &SideFile::Name);
    if (found != m_files.end())
        m_view->SelectRow(int(found - m_files.begin()) + 1);
}

/// A folder that is gone, as one removed since the folder box listed it, is not listed as an empty one: the list stays
/// where it was, and says so.
void FileList::ShowFolder(const QString& folder)
{
    if (FolderExists(folder)) {
        // PathOf() joins folder and name with nothing between them, so m_folder has to end in a
        // slash.
        m_folder = AddSlash(folder);
        Refill();
    } else {
        ShowCantFind(folder);
    }
    if (m_folderBox && !m_folderBox->isHidden())
        m_folderBox->Show(m_folder);
}

/// The selection stays with its file; a file of another folder leaves none.
void FileList::Refill()
{
    // The exchange yields the folder listed before and records the new one in the same step. The
    // selected name has to be read before m_files is replaced, as the row number would then point
    // into the new files.
    const bool sameFolder = SamePath(std::exchange(m_listed, m_folder), m_folder);
    const QString selected = sameFolder ? FilePart(SelectedPath()) : QString();
    m_stale = false;
    m_files = ListFolder(m_folder);
    SortFileList(m_files, SideFileOrder(m_order));
    m_view->FillpList();
    m_view->Shown();
    if (const auto found = std::ranges::find(m_files, selected, &SideFile::Name); found != m_files.end())
        m_view->SelectRow(int(found - m_files.begin()) + 1);
    else if (!sameFolder)
        m_view->SelectRow(0);
    FitColumns();
}

QString FileList::SelectedPath() const
{
    const int row = m_view->SelectedRow();
    return row > 0 && row <= std::ssize(m_files) ? PathOf(row) : QString();
}

QString FileList::SelectedMask() const
{
    const QString ext = FileExt(SelectedPath());
    return ext.isEmpty() ? "*.*" : "*." + ext;
}

void FileList::Sort(int column)
{
    const auto order = SideFileOrder(m_order);
    // m_order refers to a setting of the main layout, so the new order outlasts this list.
    m_order = int(column == NameColumn ? OrderAfterNameClick(order) : OrderAfterDateClick(order));
    Refill();
}

void FileList::Delete(int row)
{
    // The tests run in order: a row with a file, the user's consent, then the deletion. The notice
    // marks the lists stale through m_fileChanges, and a later ShowValue() reads the folder again.
    if (row > 0 && ConfirmDelete(FilePart(PathOf(row))) && KillFile(PathOf(row), Recycle::IfWanted))
        Notify(Changed::Files);
}

void FileList::DragSelection()
{
    QStringList files;
    for (const int row : m_view->SelectedRows())
        files << PathOf(row);
    DragFiles(*m_view, files);
}

void FileList::FolderButtonClicked()
{
    // isHidden() tells whether the box itself was closed, whatever the state of its parents; a box
    // not made yet counts as closed.
    ShowFolderBox(!m_folderBox || m_folderBox->isHidden());
}

void FileList::ShowFolderBox(bool show)
{
    if (show && !m_folderBox) {
        m_folderBox = new FolderBox(Indexed("Folder", m_number), [this](const QString& folder) { ShowFolder(folder); });
        // Index 1 puts the box between the heading and the list. The cast relies on Build() having
        // installed a box layout.
        static_cast<QBoxLayout*>(layout())->insertWidget(1, m_folderBox, 2);
    }
    if (m_folderBox)
        m_folderBox->setVisible(show);
    if (show)
        m_folderBox->Show(m_folder);
}

/// The dates appear when there is room for them beside the names. Without them the names fill the list, so that
/// a long one is shortened in the middle instead of being cut at the edge.
void FileList::FitColumns()
{
    const int names = TextPixels(*this, MainLayout.FileColumnWidth);
    // With 1500 twips for the names, the dates appear once the view is about 2400 twips wide, the
    // 1500 and their own 900.
    const bool withDates = m_view->viewport()->width() >= names + TextPixels(*this, LeastDateWidth);
    m_view->setColumnHidden(DateColumn, !withDates);
    m_view->horizontalHeader()->setSectionResizeMode(NameColumn,
                                                     withDates ? QHeaderView::Interactive : QHeaderView::Stretch);
    // Has to follow the change of resize mode: a stretched section gets its width from the header
    // and ignores one set by code.
    if (withDates)
        m_view->setColumnWidth(NameColumn, names);
}

bool FileList::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        FitColumns();
    return false;
}

} // namespace kelo
