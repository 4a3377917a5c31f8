/*
 * Shows the lines of an EditedList as a table and turns key strokes into changes of them. A key
 * first reaches TakeKey, which edits the current cell, changes whole lines or leaves the key to
 * QTableView. GridModel keeps no copy of the lines but asks the grid for each text through
 * CellText. While a cell is being typed into, m_typing holds its text and the line from before,
 * and it has to be dropped whenever the current cell or the line numbers change.
 */
#include "gui/refdb/editors/linegrid.h"

#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "gui/refdb/editors/strings.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace kelo {
namespace {

constexpr int FieldCount = int(LineField::L) + 1;

// In characters: an index such as -12 just fits, and TakeKey cuts off a fourth character.
int LongestText(LineField field)
{
    return field <= LineField::Intensity ? 8 : 3;
}

class GridModel : public QAbstractTableModel {
public:
    GridModel(LineGrid& grid, const PositionUnit& unit) : QAbstractTableModel(&grid), m_grid(grid), m_unit(unit) {}

    int rowCount(const QModelIndex&) const override { return MaxCardLines; }
    int columnCount(const QModelIndex&) const override { return FieldCount; }

    QVariant data(const QModelIndex& cell, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return role == Qt::DisplayRole ? m_grid.CellText(cell) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation == Qt::Vertical)
            return role == Qt::TextAlignmentRole ? data({}, role)
                                                 : QAbstractTableModel::headerData(section, orientation, role);
        const QString position = m_unit == PositionUnit::TwoTheta ? Str::TwoThetaTitle : DUnitLabel(true);
        // The headings follow the order of LineField, and at() needs one for each of the
        // FieldCount columns.
        return QStringList{position, Str::Intensity, "h", "k", "l"}.at(section);
    }

private:
    const LineGrid& m_grid;
    const PositionUnit& m_unit;
};

} // namespace

LineGrid::LineGrid(EditedList& list, const PositionUnit& unit)
    : ControlOf("Grid"), m_list(list), m_unit(unit), m_corner(new QLabel("L#", this))
{
    m_corner->setObjectName("GridCorner");
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAttribute(Qt::WA_TransparentForMouseEvents);
    setModel(new GridModel(*this, unit));
    setSelectionMode(ContiguousSelection);
    // Tab and Shift+Tab go from cell to cell, and on to the next line after the last cell, as in a spreadsheet.
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    for (int column = 0; column < FieldCount; ++column)
        setColumnWidth(column, (LongestText(LineField(column)) + 5) * fontMetrics().horizontalAdvance('0'));
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &LineGrid::SortByColumn);
    Restart();
}

void LineGrid::Restart()
{
    // currentChanged is not called when the first cell is already the current one, so the typing
    // is dropped here as well.
    m_typing.reset();
    setCurrentIndex(model()->index(0, 0));
    scrollToTop();
}

void LineGrid::EraseSelectedLines()
{
    const QItemSelectionRange range = selectionModel()->selection().value(0, QItemSelectionRange(currentIndex()));
    const int first = range.top() + 1;
    const int last = range.bottom() + 1;
    // Only a range over the whole list asks first: of 10 lines, 1 to 10 asks and 2 to 10 does not.
    if (first > 1 || last < m_list.LineCount() || AskProceed(Str::EraseListQuestion)) {
        ChangeLines([&] { m_list.EraseLines(first, last); });
        setCurrentIndex(model()->index(range.top(), 0));
    }
}

QString LineGrid::CellText(const QModelIndex& cell) const
{
    // The typed text is shown as it stands, so that an unfinished "1." is not replaced by a
    // formatted number.
    if (m_typing && cell == currentIndex())
        return m_typing->Text;
    return LineFieldText(m_list.Line(cell.row() + 1), LineField(cell.column()), m_unit);
}

void LineGrid::ShowValue()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void LineGrid::keyPressEvent(QKeyEvent* event)
{
    if (!TakeKey(*event))
        QTableView::keyPressEvent(event);
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    m_typing.reset();
    QTableView::currentChanged(current, previous);
}

void LineGrid::focusOutEvent(QFocusEvent* event)
{
    m_typing.reset();
    QTableView::focusOutEvent(event);
}

/// The heading goes over the button in the corner, which still selects every cell.
void LineGrid::updateGeometries()
{
    QTableView::updateGeometries();
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    m_corner->raise();
}

// Returns false for a key that QTableView should handle. A typed character is checked for its
// length too, because contains() is also true for the empty text of a key such as Shift.
bool LineGrid::TakeKey(const QKeyEvent& key)
{
    const auto withCtrl = [&](Qt::Key letter) { return key.key() == letter && key.modifiers() == Qt::ControlModifier; };
    const QString shown = CellText(currentIndex());
    // Empty before the first key, so a digit replaces the old value, while Backspace shortens the
    // text that is shown.
    const QString typed = m_typing ? m_typing->Text : QString();

    if (withCtrl(Qt::Key_L) || withCtrl(Qt::Key_X) || withCtrl(Qt::Key_Y))
        ChangeLines([this] { m_list.DeleteLine(CurrentRow()); });
    else if (withCtrl(Qt::Key_V) || key.key() == Qt::Key_Insert)
        ChangeLines([this] { m_list.InsertLine(CurrentRow()); });
    else if (key.key() == Qt::Key_Space || key.key() == Qt::Key_Delete)
        ApplyCellEdit({});
    else if (key.key() == Qt::Key_Backspace)
        ApplyCellEdit(shown.left(shown.size() - 1));
    else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) // the next line, and no button of the window
        setCurrentIndex(moveCursor(MoveDown, Qt::NoModifier));
    else if (key.text().size() == 1 && QStringLiteral("0123456789.-").contains(key.text()))
        ApplyCellEdit((typed + key.text()).left(LongestText(LineField(currentIndex().column()))));
    else
        return false;
    return true;
}

void LineGrid::ApplyCellEdit(const QString& text)
{
    // Each key starts again from the line as it was before typing: 1 and then 2 put 12 into that
    // line, not into one already changed by the 1.
    m_typing = Typing{text, m_typing ? m_typing->Before : m_list.Line(CurrentRow())};
    const LineRec line = WithTypedField(m_typing->Before, LineField(currentIndex().column()), m_unit, text);
    Edit([&] { m_list.SetLine(CurrentRow(), line); });
}

void LineGrid::ChangeLines(const std::function<void()>& change)
{
    // Lines may move under the cell. The next key would otherwise write the remembered line over
    // the one that took its place.
    m_typing.reset();
    Edit(change);
}

// Falling d is rising 2-theta, so the position column sorts the same way in either unit. The h, k
// and l columns do not sort.
void LineGrid::SortByColumn(int column)
{
    const auto field = LineField(column);
    if (field <= LineField::Intensity)
        ChangeLines(
            [&] { m_list.Sort(field == LineField::Position ? LineOrder::FallingD : LineOrder::FallingIntensity); });
}

} // namespace kelo
