/*
 * Shows the tables that a ListContent produces and turns keys, clicks, drags and the wheel into
 * its callbacks. Filling is lazy: a notice sets m_stale, and the table is fetched by a zero timer
 * if the list is visible, when it is shown, on a refresh, or once a method that needs current rows
 * calls FillIfStale. Edits leave through StoreEdit and return with the next fill. Callbacks count
 * rows from 1 and Qt's indexes from 0, hence the +1 and -1 throughout; row 0 means none.
 */
#include "gui/kit/lists/tableview.h"

#include "engine/model/prefs.h"
#include "engine/surface/twips.h"
#include "gui/kit/lists/tablemodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace kelo {
namespace {

constexpr int RowPadding = 4;
constexpr int ColumnPadding = 6;
// Widths are measured from a limited number of rows, so that a long list does not have each of its
// rows measured at every fill.
constexpr int RowsMeasured = 200;
constexpr int WidestColumn = 48; // characters

} // namespace

TableView::TableView(const QString& name, ListContent content) : ControlOf(name), m_model(new TableModel(this))
{
    setModel(m_model);
    setSelectionBehavior(SelectRows);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setHorizontalScrollMode(ScrollPerPixel);
    // With this policy Qt delivers right clicks as plain mouse events, on which mouseReleaseEvent
    // relies for OnRightClick.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lifts the style's minimum, which could otherwise hold rows taller than the font asks.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setResizeContentsPrecision(RowsMeasured);

    // A click on a heading belongs to the content, and selects no column.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Run(m_content.OnHeaderClick, column); });
    m_model->OnEdit = std::bind_front(&TableView::StoreEdit, this);
    SetContent(std::move(content));
}

void TableView::SetContent(ListContent content)
{
    m_content = std::move(content);
    // Replaces the former subscription, so that notices meant for the old content no longer refill
    // the list.
    m_subscription = Subscription(m_content.Follows, [this] { FillpList(); });
    setSelectionMode(m_content.MultiSelect ? ExtendedSelection : SingleSelection);
    // The empty table forces a model reset, so the old content's selection does not carry over to
    // the new rows.
    m_model->Show({});
    FillpList();
}

// True also while the whole window is hidden, so that a window can be filled before it opens. A
// list hidden inside a visible window, as on a closed tab, waits for showEvent.
bool TableView::FillsNow() const
{
    return isVisible() || !window()->isVisible();
}

void TableView::FillpList()
{
    m_stale = true;
    // Several notices in a row cost one fill: the first timer to run clears m_stale and the others
    // find nothing to do. With `this` as context, a timer is dropped if the list is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FillIfStale();
    });
}

void TableView::FillIfStale()
{
    // The flag is cleared before filling, because SelectRow below calls this method again and
    // would recurse. A notice that arrives during the fill marks the list stale anew.
    if (!std::exchange(m_stale, false))
        return;
    // Selection and scroll position are read before Show, as a model reset loses them. The columns
    // are copied because Show replaces the table that holds them.
    const int selected = currentIndex().row() + 1;
    const int scrolled = verticalScrollBar()->value();
    const std::vector<TableColumn> oldColumns = m_model->Shown().Columns;

    m_model->Show(m_content.Fill ? m_content.Fill() : Table());
    const auto& columns = m_model->Shown().Columns;
    // A kept column stays as it is while the list has the same columns, whatever its heading counts.
    const bool changed = m_keptColumns == AllColumns ? columns != oldColumns : columns.size() != oldColumns.size();
    AutoSizeColumns(changed ? 0 : m_keptColumns);

    const int wanted = m_content.CurrentRow ? m_content.CurrentRow() : 0;
    // With row 10 selected and 7 rows left, row becomes 7, or 1 with FirstWhenGone. With nothing
    // selected it starts at 1, and in an empty list it ends at 0, which matches the missing
    // current index and selects nothing.
    int row = wanted > 0 ? wanted : std::max(selected, 1);
    if (row > m_model->rowCount())
        row = m_content.FirstWhenGone ? std::min(1, m_model->rowCount()) : m_model->rowCount();
    if (row != currentIndex().row() + 1) {
        // The scroll bar still has the range from before the new rows were laid out. Without this
        // update it could clamp the restored position.
        updateGeometries();
        verticalScrollBar()->setValue(scrolled);
        SelectRow(row);
    }
}

void TableView::AutoSizeColumns(int first)
{
    const int widest = WidestWidth();
    if (m_stretchedColumn >= 0 && m_stretchedColumn < m_model->columnCount())
        horizontalHeader()->setSectionResizeMode(m_stretchedColumn, QHeaderView::Stretch);
    for (int column = first; column < m_model->columnCount(); ++column) {
        // A column that fills the list keeps the width of the list.
        if (horizontalHeader()->sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        // Limits the width so that one long text cannot push the other columns out of sight.
        setColumnWidth(column, std::min(NeededWidth(column), widest));
    }
    // A column of text at the end takes the room that is left, unless another column was chosen to.
    const auto& columns = m_model->Shown().Columns;
    horizontalHeader()->setStretchLastSection(m_stretchedColumn < 0 && !columns.empty() &&
                                              columns.back().Alignment == Align::Left);
}

void TableView::ShowValue()
{
    setShowGrid(Prefs.ListGridLines);
    // Compared first, so that a refresh without a change of font leaves the row heights alone.
    if (const int height = fontMetrics().height() + RowPadding; height != verticalHeader()->defaultSectionSize())
        verticalHeader()->setDefaultSectionSize(height);
    if (FillsNow())
        FillIfStale();
}

void TableView::showEvent(QShowEvent* event)
{
    // Catches up on notices that came while the list was hidden, whose timers left m_stale set.
    FillIfStale();
    ControlOf::showEvent(event);
}

int TableView::HeightOfRows(int rows) const
{
    // For example, a heading of 24 pixels, 10 rows with a font height of 16 and a frame of 1 give
    // 24 + 10 * 20 + 2 = 226.
    const int heading = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    return heading + rows * (fontMetrics().height() + RowPadding) + 2 * frameWidth();
}

void TableView::ShowCell(int row, int column, const QString& text)
{
    // A list that is to be filled anyway, or that has no such cell, is filled whole.
    if (m_stale || row < 1 || row > m_model->rowCount() || column < 0 || column >= m_model->columnCount()) {
        // Marks the list stale first, since FillIfStale does nothing on a fresh one. The timer
        // that this also starts then finds the work done.
        FillpList();
        FillIfStale();
        return;
    }
    m_model->ShowCell(row, column, text);
    AutoSizeColumns(m_keptColumns);
}

const Table& TableView::Shown()
{
    FillIfStale();
    return m_model->Shown();
}

int TableView::SelectedRow()
{
    FillIfStale();
    return currentIndex().row() + 1;
}

QList<int> TableView::SelectedRows()
{
    FillIfStale();
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row + 1;
    }
    // Ranges come in the order in which they were selected, and may overlap. Rows 5 to 6 chosen
    // before 2 to 3 come out as 2, 3, 5, 6.
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TableView::SelectRow(int row)
{
    FillIfStale();
    // Keeps the current column, so that moving between rows does not scroll sideways to the first
    // one. OnSelect is not run here; a caller that acts for the user, such as wheelEvent, runs it
    // itself.
    const QModelIndex cell = m_model->index(row - 1, std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (isVisible())
        scrollTo(cell);
    else // The window has no size yet.
        QTimer::singleShot(0, this, [this] { scrollTo(currentIndex()); });
}

TableView& TableView::WithoutHeader()
{
    horizontalHeader()->hide();
    return *this;
}

int TableView::WidthOfColumns()
{
    FillIfStale();
    // Sums the uncapped needs of the columns, not their present widths, and reserves room for the
    // scroll bar even when none shows.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_model->columnCount(); ++column)
        width += NeededWidth(column);
    return width;
}

void TableView::SetColumnTwips(int column, int twips)
{
    // The given width is a wish: the column is not made narrower than its heading.
    setColumnWidth(column, std::max(int(ToPixels(twips)), horizontalHeader()->sectionSizeHint(column)));
}

void TableView::FitColumnTwips(int column, int twips)
{
    FillIfStale();
    // If the twips come to 80 pixels and the limit to 336, a need of 120 gives 120, a need of 500
    // gives 336 and a need of 60 gives 80.
    setColumnWidth(column, std::max(int(ToPixels(twips)), std::min(NeededWidth(column), WidestWidth())));
}

int TableView::NeededWidth(int column) const
{
    return std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column)) + ColumnPadding;
}

int TableView::WidestWidth() const
{
    // At an average character width of 7 pixels the limit is 48 * 7 = 336.
    return WidestColumn * fontMetrics().averageCharWidth();
}

void TableView::StoreEdit(const QModelIndex& cell, const QVariant& value, int role)
{
    // The model keeps the old value, so the list must be filled again even if the handler rejects
    // the edit. Being set before the handler runs, the flag also makes reads from within it fetch
    // a new table.
    m_stale = true;
    if (role == Qt::CheckStateRole)
        Run(m_content.OnCheck, cell.row() + 1, value.toInt() == Qt::Checked);
    else
        Run(m_content.OnEdit, cell.row() + 1, cell.column(), value.toString());
}

bool TableView::RunKey(const QKeyEvent& key)
{
    bool taken = false;
    // The function is copied, so it survives a handler that replaces the content while it is
    // running.
    if (const auto onKey = m_content.OnKey)
        Edit([&] { taken = onKey(*this, key); });
    // Read after OnKey, which may have changed the rows or the selection.
    const int row = SelectedRow();
    // While an editor is open, Return, Delete and Space belong to it and not to the row.
    if (taken || row == 0 || state() == EditingState)
        return taken;

    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Run(m_content.OnEnter, row);
    case Qt::Key_Delete: {
        // A Ctrl+click can leave the current row out of the selection, and then there is nothing to erase.
        const QList<int> rows = SelectedRows();
        return !rows.isEmpty() && Run(m_content.OnDelete, rows);
    }
    case Qt::Key_Space:
        // Goes through setData, so that the key ends in OnCheck by way of StoreEdit. The model is
        // not changed here.
        if (const std::optional<bool> checked = Shown().Row(row).Checked)
            return m_model->setData(m_model->index(row - 1, 0), *checked ? Qt::Unchecked : Qt::Checked,
                                    Qt::CheckStateRole);
        return false;
    default:
        return false;
    }
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    if (RunKey(*event))
        return;
    // Taken after RunKey and before Qt moves, so that OnSelect follows just a change of row made
    // by this key. Up on the first row changes nothing and beeps.
    const int before = SelectedRow();
    QTableView::keyPressEvent(event);
    if (const int row = currentIndex().row() + 1; row != before)
        Run(m_content.OnSelect, row);
    else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        QApplication::beep();
    RefreshControls();
}

QModelIndex TableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Rows are chosen whole, so that Home and End go to the first and the last row, as in any list.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    // Must come before the base class handles the press, which changes the selection that is being
    // asked about.
    m_pressedOnSelection = selectionModel()->isRowSelected(RowAt(event->pos()) - 1);
    m_pressedAt = event->pos();
    m_pressedRow = RowAt(m_pressedAt);
    // In a list that chooses one row, a press beside the rows leaves the chosen one shown: it still counts.
    if (m_pressedRow > 0 || m_content.MultiSelect)
        QTableView::mousePressEvent(event);
    // Runs for a press of any button and also on a row already selected, so a right click selects
    // its row before OnRightClick comes on release.
    if (m_pressedRow > 0)
        Run(m_content.OnSelect, m_pressedRow);
    RefreshControls();
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    // Requires the left button alone, a press that began on a row, and Qt's usual drag distance,
    // so that a shaky click starts nothing.
    const bool dragging = event->buttons() == Qt::LeftButton && m_pressedRow > 0 &&
                          (event->pos() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance();
    const bool inside = viewport()->rect().contains(event->pos());
    // Where a list has both OnDrag and OnMove, the pointer inside the list moves the row, and
    // leaving the list turns it into a drag outwards.
    if (dragging && m_content.OnDrag && !(inside && m_content.OnMove)) {
        viewport()->unsetCursor();
        // Clearing m_pressedRow keeps later mouse moves from starting a second drag, and the
        // release from counting as a move as well.
        Run(m_content.OnDrag, std::exchange(m_pressedRow, 0), SelectedRows());
    } else if (dragging && m_content.OnMove) {
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (m_content.MultiSelect && !(m_content.OnDrag && m_pressedRow > 0 && m_pressedOnSelection)) {
        // A press on the selection may begin a drag of all of it, and a little wander of the pointer before the drag
        // begins must not narrow the selection to the row under it.
        QTableView::mouseMoveEvent(event);
    }
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    viewport()->unsetCursor();
    // Cleared whatever the button, so that a press cannot pair with a later release.
    const int pressed = std::exchange(m_pressedRow, 0);
    const int row = RowAt(event->pos());
    // A row let go below the last one goes to the end.
    const int target = row > 0 || !viewport()->rect().contains(event->pos()) ? row : m_model->rowCount();
    if (event->button() == Qt::RightButton)
        Run(m_content.OnRightClick, row, columnAt(event->pos().x()));
    else if (pressed > 0 && target > 0 && target != pressed)
        Run(m_content.OnMove, pressed, target);
    RefreshControls();
}

QRect TableView::TickBoxOf(int row)
{
    const QModelIndex cell = m_model->index(row - 1, 0);
    // The empty rectangle contains no point, so a double click on a row without a tick box passes
    // the test.
    if (!cell.flags().testFlag(Qt::ItemIsUserCheckable))
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(cell);
    option.index = cell;
    // The style lays out room for the box on this hint, so the rectangle depends on it being set.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Found before the base class runs, which may open an editor. The state tested below then
    // keeps OnDoubleClick from running as well.
    const int row = RowAt(event->pos());
    QTableView::mouseDoubleClickEvent(event);
    // Quick clicks on a tick box only tick, and do not open what the row stands for.
    if (event->button() == Qt::LeftButton && row > 0 && state() != EditingState &&
        !TickBoxOf(row).contains(event->pos()))
        Run(m_content.OnDoubleClick, row);
}

void TableView::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        return QTableView::wheelEvent(event);
    const int turn = event->angleDelta().y(); // a turn sideways is none
    if (turn == 0)
        return;
    // Steps one row for each event, however large its delta. Turning up on row 1 gives 0, which
    // fails the range test, so the selection stays and OnSelect does not run.
    const int row = SelectedRow() + (turn > 0 ? -1 : 1);
    if (row >= 1 && row <= m_model->rowCount()) {
        SelectRow(row);
        Run(m_content.OnSelect, row);
    }
}

TableView& ListView(const QString& name, ListContent content)
{
    return *new TableView(name, std::move(content));
}

} // namespace kelo
