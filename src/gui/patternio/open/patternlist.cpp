/*
 * Shows the browser's listing as a table and turns clicks, keys and drags into calls on the
 * browser or into the dialog's actions. The browser owns the current row: a selection made here is
 * passed to it, and FillList brings the selection back from it after a refill. Column widths are
 * fitted at each fill, and those the user drags are kept in OpenOptions. Two flags, m_filling and
 * m_headingHeld, tell these apart; a third, m_dragging, carries a drag of files from its start to
 * the button's release.
 */
#include "gui/patternio/open/patternlist.h"

#include "engine/core/keystate.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/listing/listingtable.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/filekinds.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/windows/window.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScopedValueRollback>

namespace kelo {
namespace {

constexpr int NarrowestChosenWidth = 900; // twips; a smaller one has not been chosen
constexpr int UsualNameWidth = 1380;      // twips
constexpr int UsualIdWidth = 3000;        // twips
constexpr int ColumnMargin = 12;          // pixels

QString FirstFileOf(const QDropEvent& event)
{
    // Empty when the drag carries no address or one that is not a local file, which dragMoveEvent
    // takes as a refusal.
    return event.mimeData()->urls().value(0).toLocalFile();
}

ListOrder OrderOf(ListColumn column)
{
    switch (column) {
    case ListColumn::Name:
        break;
    case ListColumn::ScanId:
    case ListColumn::ScanParameters:
        return ListOrder::ScanId;
    case ListColumn::Size:
        return ListOrder::Size;
    case ListColumn::Date:
        return ListOrder::Date;
    }
    // Reached for the name column only, where Ctrl held during the click sorts by the number in
    // the name.
    return CtrlDown() ? ListOrder::NumberInName : ListOrder::Name;
}

} // namespace

PatternList::PatternList(PatternBrowser& browser, PatternListActions actions)
    : TableView("OpenList"), m_browser(browser), m_actions(std::move(actions))
{
    SetContent(Content());
    KeepColumnWidths();
    setEditTriggers(SelectedClicked | EditKeyPressed);
    setAcceptDrops(true);
    // A width is the user's choice only while a heading's edge is dragged: the refit after a click on a heading
    // (which sorts on the button's release) and the stretching of the last column are not.
    QWidget& headings = *horizontalHeader()->viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        WatchEvents(headings, type, [this, type](QEvent&) {
            m_headingHeld = type == QEvent::MouseButtonPress;
            return false;
        });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Columns 0 and 1 are names and scan IDs only while scan IDs are shown. Without them
        // another column may be in second place and the names are stretched, so no width is
        // stored. Twips keep the stored width independent of the screen's resolution.
        const bool byUser = !m_filling && m_headingHeld;
        if (byUser && column == 0 && OpenOptions.ShowScanID)
            OpenOptions.NameWidth = ToInt(ToTwips(width));
        else if (byUser && column == 1 && OpenOptions.ShowScanID)
            OpenOptions.IdWidth = ToInt(ToTwips(width));
    });
}

ListContent PatternList::Content()
{
    const auto select = [this](int row) {
        if (m_browser.Select(row))
            FillpList();
        m_actions.CurrentChanged();
    };
    const auto rename = [this](int row, int, const QString& name) {
        // Renaming acts on the browser's current file, so the edited row has to become current
        // first.
        m_browser.Select(row);
        m_browser.RenameCurrent(name);
    };
    const auto browse = [this](int, int) {
        if (m_browser.Current())
            m_actions.BrowseNoteOrHex();
    };
    // Starting a drag merely sets a flag here; mouseMoveEvent and mouseReleaseEvent do the rest.
    return {.Fill = [this] { return ListingTable(m_browser.Listing(), m_browser.Format()); },
            .Follows = Changed::Scans | Changed::Appearance,
            .MultiSelect = true,
            .OnSelect = select,
            .OnDoubleClick = [this](int) { m_actions.Open(); },
            .OnEnter = [this](int) { m_actions.Open(); },
            .OnDrag = [this](int, const QList<int>&) { m_dragging = CanDrag(); },
            .OnDelete = [this](const QList<int>&) { m_browser.DeleteCurrent(); },
            .OnRightClick = browse,
            .OnEdit = rename,
            .OnHeaderClick = [this](int column) { SortBy(column); }};
}

void PatternList::FillList()
{
    // Covers the whole refill, so the widths set by FitColumns are not stored as the user's
    // choice.
    const QScopedValueRollback filling(m_filling, true);
    setSelectionMode(m_browser.ShowsRecent() ? SingleSelection : ExtendedSelection);
    FillpList();
    // Has to follow the refill, since the row is looked up among the new ones.
    SelectRow(m_browser.CurrentIndex());
    FitColumns();
}

void PatternList::FitColumns()
{
    QHeaderView& heads = *horizontalHeader();
    // A stretched column ignores a width set by code, so all stretching is undone before the
    // widths are set and applied again at the end.
    heads.setStretchLastSection(false);
    heads.setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < heads.count(); ++column)
        setColumnWidth(column, std::max(sizeHintForColumn(column), heads.sectionSizeHint(column)) + ColumnMargin);

    // The scan IDs, the longest texts, take the rest of the list; without them, the names take it.
    if (OpenOptions.IdWidth < NarrowestChosenWidth)
        OpenOptions.IdWidth = UsualIdWidth;
    if (OpenOptions.NameWidth >= NarrowestChosenWidth && !PathInNames(m_browser.Listing()))
        setColumnWidth(0, ToInt(ToPixels(OpenOptions.NameWidth)));
    else
        setColumnWidth(0, std::max(std::min(columnWidth(0), RoomForNames()), ToInt(ToPixels(UsualNameWidth))));
    heads.setSectionResizeMode(OpenOptions.ShowScanID ? 1 : 0, QHeaderView::Stretch);
}

/// A long name is cut before it leaves the scan IDs less than the width kept for them.
int PatternList::RoomForNames() const
{
    if (!OpenOptions.ShowScanID)
        return viewport()->width();
    int others = ToInt(ToPixels(OpenOptions.IdWidth));
    // These columns must already be fitted, which is why FitColumns calls this after its loop. In
    // a view of 800 pixels with 200 kept for the IDs and 150 for the others, the names may take
    // 450.
    for (int column = 2; column < horizontalHeader()->count(); ++column)
        others += columnWidth(column);
    return viewport()->width() - others;
}

void PatternList::SortBy(int column)
{
    // The column is a position among those shown, not a ListColumn value; hiding one moves the
    // others, so it is looked up first.
    m_browser.Sort(OrderOf(ShownListColumns().at(std::size_t(column))));
}

void PatternList::FlipSelection()
{
    const int last = model()->rowCount() - 1;
    // The two end rows stand for the whole list, which spares a test of each row. An empty list
    // goes on to selectAll, which then has nothing to select.
    if (selectionModel()->isRowSelected(0) && selectionModel()->isRowSelected(last))
        SelectRow(m_browser.CurrentIndex());
    else
        selectAll();
}

PatternSources PatternList::Chosen()
{
    const QList<int> rows = SelectedRows();
    // With no row selected, the current file stands in.
    return m_browser.SourcesOf(rows.isEmpty() ? QList{m_browser.CurrentIndex()} : rows);
}

void PatternList::keyReleaseEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Waiting for the real release means that running down the list with the key held acts once,
    // at the row where it stops. The keypad modifier is let through because arrow keys can carry
    // it, while Shift or Ctrl with an arrow is left to the table.
    if (arrow && !event->isAutoRepeat() && !(event->modifiers() & ~Qt::KeypadModifier))
        Edit(m_actions.ArrowLoad);
    else
        TableView::keyReleaseEvent(event);
}

bool PatternList::CanDrag() const
{
    return ScanCount() > 0 && !m_browser.ShowsRecent();
}

// The desktop drops nothing on a window that a dialog blocks, so the list follows this drag itself.
bool PatternList::IsOverMainWindow(const QMouseEvent& event) const
{
    const QPoint place = event.globalPosition().toPoint();
    const Window* main = FindWindow(WindowId::xMain);
    // The dialog may lie over the main window, so a point inside both frames counts as the
    // dialog's.
    return main && main->frameGeometry().contains(place) && !window()->frameGeometry().contains(place);
}

void PatternList::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        return viewport()->setCursor(IsOverMainWindow(*event) ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
    // Taken before the table handles the move, because that call may change the selection restored
    // below.
    const QItemSelection selected = selectionModel()->selection();
    TableView::mouseMoveEvent(event);
    if (CanDrag()) // The first pixels of a drag must not undo the selection that is to be dragged.
        selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
}

void PatternList::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared wherever the button is let go, so a drag that ends elsewhere is over
    // too.
    if (std::exchange(m_dragging, false) && IsOverMainWindow(*event))
        Edit(m_actions.DroppedOnMainWindow);
    TableView::mouseReleaseEvent(event);
}

void PatternList::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering is judged like moving; the item view's own handler would go by the data types its
    // model accepts.
    dragMoveEvent(event);
}

void PatternList::dragMoveEvent(QDragMoveEvent* event)
{
    event->setAccepted(!FirstFileOf(*event).isEmpty());
}

void PatternList::dropEvent(QDropEvent* event)
{
    // The path is copied out of the event before the action is handed to Edit.
    Edit([this, path = FirstFileOf(*event)] {
        // The order matters: the browser gets the first try at showing the file in its list, and
        // OpenByKind follows only when it declines. A folder, or a name without extension, does
        // nothing.
        if (FileExists(path) && !FileExt(path).isEmpty() && !m_browser.ShowFile(path))
            OpenByKind(path);
    });
}

} // namespace kelo
