// The window that copies the files of the current pattern to another folder or volume.

#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/filetypes.h"
#include "engine/model/openoptions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/patterncopy.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/copy/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QSplitter>

namespace kelo {
namespace {

constexpr int CopyPlace = 69;
// Below this the button under the target list adds the free space to its text; at 1024 KB or more
// it leaves it out.
constexpr qint64 LowFreeSpaceKB = 1024;
constexpr int NarrowestList = 900; // twips; the split width that the user chose is above it
const QString SourceMime = QStringLiteral("application/x-kelo-copy-source");

enum class ListSide { Source, Target };

// The tab parts the name from the size and date in brackets, all within the one column of the
// list.
QString EntryText(const QString& path)
{
    return FilePart(path) + "\t" + AddParen(FileSizeText(SafeFileLen(path)) + ", " + FileDateText(path));
}

/// What a file holds, by its extension: a pattern of a readable format, or what the program keeps in it.
QString FileKind(const QString& name)
{
    // A name without a dot gives -1, and the whole name is then taken as the extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = (dot < 0 ? name : name.mid(dot + 1)).toLower();
    // Both masks are cut or padded to five characters before they are compared, so only the first
    // three letters of an extension count: "xrdml" becomes "*.xrd", and "gz" becomes "*.gz" with
    // one space. Without a match the full extension goes to FileKindText.
    const QString mask = QString("*." + ext).left(5).leftJustified(5);
    for (std::size_t i = 1; i < FileTypes.size(); ++i)
        if (FileTypes[i].Mask.left(5).leftJustified(5).compare(mask, Qt::CaseInsensitive) == 0)
            return Str::SamplePatternFiles;
    return FileKindText(ext);
}

// Works on two lists whose rows count from 1, with 0 for no row, while the vectors behind them
// count from 0; hence the row - 1 at each lookup. ListFiles reads the folders, Select notes the
// row and side last picked, and SelectedPath turns these into the path that viewing and deleting
// use.
class xCopy : public Dialog {
public:
    xCopy();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void Loaded() override;

private:
    QSplitter& Lists();
    ListContent Sources();
    ListContent Targets();
    void ListFiles(bool sourcesToo);
    QString Caption() const;
    QString TargetInfo() const;
    QString SelectedPath() const;
    void CopyChecked();
    void CopyOne(std::size_t source);
    void Delete();
    void CheckAll();
    void ChooseDestination();
    void Select(ListSide side, int row);

    bool CanCopy() const { return !m_sources.empty() && m_targetReadable; }

    std::vector<CopySource> m_sources;
    // Runs parallel to m_sources: whatever adds or removes a source must do the same here, or the
    // ticks move to other files.
    std::vector<bool> m_checked;
    std::vector<QString> m_targets;
    // Set by ListFiles from whether the destination folder exists. While it is false, copying and
    // dragging are off.
    bool m_targetReadable = false;
    // The list that SelectedPath and Delete act on; it changes with each selection, and returns to
    // Source when the sources are listed anew.
    ListSide m_active = ListSide::Source;
    int m_sourceRow = 0;
    int m_targetRow = 0;
    QString m_kind;
    // The lists stand below the vectors and rows that their callbacks read, because members are
    // initialised in the order of declaration.
    TableView& m_sourceList = ListView("cList", Sources()).WithoutHeader();
    TableView& m_targetList = ListView("fList", Targets()).WithoutHeader();
    QSplitter* m_split = nullptr;
};

/// Ends with a slash, as the names of its files are appended to it, also when the settings file named it without one.
QString Destination()
{
    // The repaired folder is stored back in the options, so the home folder becomes the copy
    // folder when none was set.
    OpenOptions.CopyFolder = AddSlash(OpenOptions.CopyFolder.isEmpty() ? QDir::homePath() : OpenOptions.CopyFolder);
    return OpenOptions.CopyFolder;
}

xCopy::xCopy()
    : Dialog(
          WindowId::xCopy, [this] { return Caption(); }, CopyPlace)
{
    const Predicate hasFiles = [this] { return !m_sources.empty() || !m_targets.empty(); };
    const Predicate canCopy = [this] { return CanCopy(); };
    auto& status = Label("HelloBar", [this] { return m_kind; });
    auto& target = Button(
        "TargetInfo", [this] { return TargetInfo(); }, [this] { ListFiles(false); });
    // The button looks like a status text, but a click on it lists the target folder again and
    // leaves the sources and their ticks alone.
    target.setFlat(true);
    SetLayout(Column{
        Tight(Row{CloseButton("QuitOK"), Button("CopyOK", Str::Copy, [this] { CopyChecked(); }).EnabledIf(canCopy),
                  Button("TagAll", Str::SelectAll, [this] { CheckAll(); }).EnabledIf(canCopy),
                  Button("ViewOK", Str::Browse, [this] { ViewFile(SelectedPath()); }).EnabledIf(hasFiles),
                  Button("KillOK", Str::Delete, [this] { Delete(); }).EnabledIf(hasFiles),
                  Button("NewDir", Str::SelectDestination, [this] { ChooseDestination(); }), Stretch{}, HelpButton()}),
        Grow(Lists()),
        Row{Grow(status), target},
    });
    Sizable(900, 420);
    m_targetList.setAcceptDrops(true);
    m_targetList.viewport()->setAcceptDrops(true);
    // An item view receives its drag and drop events on the viewport, so the filter has to sit
    // there and not on the list itself.
    m_targetList.viewport()->installEventFilter(this);
    Key("Del", [this] { Delete(); });
    ListFiles(true);
}

/// The two lists, split where the user last put the bar; neither becomes narrower than NarrowestList.
QSplitter& xCopy::Lists()
{
    const Split split(Qt::Horizontal, m_sourceList, m_targetList);
    m_split = &dynamic_cast<QSplitter&>(*split.Widget);
    m_split->setChildrenCollapsible(false);
    // The extra pixel keeps the left pane above NarrowestList when its width is turned back into
    // twips. Loaded would otherwise take a bar pushed fully to the left for a width that was never
    // chosen.
    for (QWidget* list : {static_cast<QWidget*>(&m_sourceList), static_cast<QWidget*>(&m_targetList)})
        list->setMinimumWidth(ToInt(ToPixels(NarrowestList)) + 1);
    connect(m_split, &QSplitter::splitterMoved, this,
            [](int position) { OpenOptions.CopySplitWidth = ToInt(ToTwips(position)); });
    return *m_split;
}

void xCopy::Loaded()
{
    // The handle belongs to neither pane, so its width comes off first. With a splitter of 1004
    // pixels, a handle of 4 and no stored width, each list gets 500.
    const int width = m_split->width() - m_split->handleWidth();
    const int left =
        OpenOptions.CopySplitWidth > NarrowestList ? ToInt(ToPixels(OpenOptions.CopySplitWidth)) : width / 2;
    m_split->setSizes({left, width - left});
}

ListContent xCopy::Sources()
{
    // Fill adds the rows in the order of m_sources, so row 1 shows element 0. OnCheck and the drop
    // rely on this order.
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (std::size_t i = 0; i < m_sources.size(); ++i)
                        table.AddRow({EntryText(m_sources[i].Path())}).Checked = m_checked[i];
                    return table;
                },
            .CurrentRow = [this] { return m_sourceRow; },
            .OnSelect = [this](int row) { Select(ListSide::Source, row); },
            .OnEnter = [this](int) { ViewFile(SelectedPath()); },
            .OnDrag =
                [this](int row, const QList<int>&) {
                    if (!CanCopy())
                        return;
                    m_sourceRow = row;
                    auto* data = new QMimeData;
                    // Only the row number travels, as decimal text; the drop looks the file up in
                    // m_sources. The private MIME type keeps the target list from taking other
                    // drags.
                    data->setData(SourceMime, QByteArray::number(row));
                    auto* drag = new QDrag(&m_sourceList);
                    drag->setMimeData(data);
                    drag->exec(Qt::CopyAction);
                },
            .OnCheck =
                [this](int row, bool checked) {
                    // The row is tested before it is used as an index, since row 0 would wrap
                    // round to a huge std::size_t.
                    if (row >= 1 && std::size_t(row) <= m_checked.size())
                        m_checked[std::size_t(row - 1)] = checked;
                }};
}

ListContent xCopy::Targets()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (const QString& name : m_targets)
                        table.AddRow({EntryText(Destination() + name)});
                    return table;
                },
            .CurrentRow = [this] { return m_targetRow; },
            .OnSelect = [this](int row) { Select(ListSide::Target, row); },
            .OnDoubleClick = [this](int) { ViewFile(SelectedPath()); },
            .OnEnter = [this](int) { ViewFile(SelectedPath()); }};
}

// Takes the drags that carry SourceMime and passes all other events on to Dialog.
bool xCopy::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event types.
        // Both have to be accepted for the drop to be allowed.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasFormat(SourceMime)) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(SourceMime)) {
            // Data that is no number gives 0, which the range test below turns away.
            const int row = drop->mimeData()->data(SourceMime).toInt();
            drop->acceptProposedAction();
            if (row >= 1 && std::size_t(row) <= m_sources.size())
                Handler([this, row] { CopyOne(std::size_t(row - 1)); }).Run();
            return true;
        }
    }
    return Dialog::eventFilter(receiver, event);
}

// Fills the target list, and before it the source list if sourcesToo is set. That also ticks every
// source again, so calls that must keep the user's ticks pass false.
void xCopy::ListFiles(bool sourcesToo)
{
    if (sourcesToo) {
        m_active = ListSide::Source;
        m_sources = ListCopySources(Destination());
        m_checked.assign(m_sources.size(), true);
        m_sourceRow = m_sources.empty() ? 0 : 1;
        m_sourceList.FillpList();
    }
    ShowBusy(Status::Plain, GetResText(Str::Accessing) + SpInBrackets(Destination()));
    m_targetReadable = FolderExists(Destination());
    m_targets = m_targetReadable ? ListFolderFiles(Destination()) : std::vector<QString>();
    // Keeps the row within the new list: row 5 becomes 3 when three files are left, row 0 becomes
    // 1, and an empty folder gives 0.
    m_targetRow = std::min(std::max(m_targetRow, 1), int(m_targets.size()));
    m_targetList.FillpList();
    ShowIdle();
}

QString xCopy::Caption() const
{
    // Counts the ticks and not the rows, so the caption falls as files are unticked; TotalKB gets
    // the same ticks.
    const auto checked = std::ranges::count(m_checked, true);
    return GetResText(Str::CopyTitle) +
           SpInBrackets(ResTextSub(Str::FilesToCopy, NumText(checked), NumText(TotalKB(m_sources, m_checked))));
}

QString xCopy::TargetInfo() const
{
    if (!m_targetReadable)
        return GetResText(Str::UnableToAccess) + SpInBrackets(Destination());
    QString info = ResTextSub(Str::FilesInFolders, NumText(CountOf(m_targets)), "1") + SpInBrackets(Destination());
    if (const qint64 free = DiskFreeKB(Destination()); free < LowFreeSpaceKB)
        info += ", " + GetResText(Str::FreeSpace) + NumText(free) + "KB";
    return info;
}

QString xCopy::SelectedPath() const
{
    // Without a valid target row the result is the bare folder, which ends with a slash. Select
    // and Delete test for that slash to tell it from a file; a source side without a row gives an
    // empty string instead.
    if (m_active == ListSide::Target)
        return Destination() +
               (m_targetRow >= 1 && m_targetRow <= CountOf(m_targets) ? m_targets[m_targetRow - 1] : "");
    return m_sourceRow >= 1 && m_sourceRow <= CountOf(m_sources) ? m_sources[std::size_t(m_sourceRow - 1)].Path()
                                                                 : QString();
}

void xCopy::Select(ListSide side, int row)
{
    m_active = side;
    (side == ListSide::Source ? m_sourceRow : m_targetRow) = row;
    // If no file is selected, m_kind keeps its last text.
    if (const QString path = SelectedPath(); !path.isEmpty() && !path.endsWith(u'/'))
        m_kind = GetResText(Str::DragToCopy) + FileKind(FilePart(path));
}

void xCopy::CopyChecked()
{
    // The indices stay valid through the loop because CopyOne lists only the target folder again
    // and leaves m_sources as it is.
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (m_checked[i])
            CopyOne(i);
}

void xCopy::CopyOne(std::size_t source)
{
    // The window takes no clicks or keys until the file is copied and the target list shows it.
    setEnabled(false);
    CopyToFolder(m_sources[source], Destination());
    ListFiles(false);
    setEnabled(true);
}

void xCopy::Delete()
{
    const QString path = SelectedPath();
    // The tests run from left to right, so DeleteListedFile gets only the path of a file, never
    // the bare folder. Past this line the selected row is valid, and the lists are changed only
    // once the deletion has succeeded.
    if (path.isEmpty() || path.endsWith(u'/') || !DeleteListedFile(path))
        return;
    if (m_active == ListSide::Target) {
        m_targets.erase(m_targets.begin() + (m_targetRow - 1));
        // The selection stays at the same place or moves up: after row 3 of 3 is deleted it is row
        // 2, and after the last file it is 0.
        m_targetRow = std::min(m_targetRow, int(m_targets.size()));
        m_targetList.FillpList();
    } else {
        const auto index = std::size_t(m_sourceRow - 1);
        m_sources.erase(m_sources.begin() + std::ptrdiff_t(index));
        m_checked.erase(m_checked.begin() + std::ptrdiff_t(index));
        m_sourceRow = std::min(m_sourceRow, int(m_sources.size()));
        m_sourceList.FillpList();
    }
}

void xCopy::CheckAll()
{
    // The first file decides for all: if it is ticked, every tick is cleared, otherwise every file
    // is ticked. With the ticks on, off, off, the button clears them all.
    const bool state = m_checked.empty() || !m_checked.front();
    m_checked.assign(m_checked.size(), state);
    m_sourceList.FillpList();
}

void xCopy::ChooseDestination()
{
    // The button text serves as the dialog's title, where its ampersand would show as a character.
    const QString folder =
        QFileDialog::getExistingDirectory(this, GetResText(Str::SelectDestination).remove(u'&'), Destination());
    if (folder.isEmpty())
        return;
    OpenOptions.CopyFolder = AddSlash(folder);
    // The sources are listed again as well, because ListCopySources takes the destination into
    // account.
    ListFiles(true);
}

const Registration registration{[] { RegisterWindow<xCopy>(WindowId::xCopy); }};

} // namespace
} // namespace kelo
