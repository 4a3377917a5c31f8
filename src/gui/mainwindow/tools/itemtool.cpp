/*
 * Finds the item nearest to the mouse, marks it, and sends keys to the item edited last. Pick sets
 * m_marked, while SetEdited sets both numbers. Either can outlive its item, so Has tests it before
 * use.
 */
#include "gui/mainwindow/tools/itemtool.h"

#include "engine/processing/editing/peakediting.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/pointer.h"

namespace kelo {

namespace {

constexpr double Reach = 90; // twips

bool IsArrow(int key)
{
    // Qt numbers the arrow keys consecutively: Left, Up, Right, Down.
    return key >= Qt::Key_Left && key <= Qt::Key_Down;
}

} // namespace

void ItemTool::Hover(const PaneMouse& mouse)
{
    if (const int item = Pick(mouse.At); Has(item))
        PointerReadout(PlaceOf(item));
}

bool ItemTool::Key(int key, Qt::KeyboardModifiers keys)
{
    if (!Has(m_edited))
        return false;
    if (IsArrow(key)) {
        SetEdited(Nudge(m_edited, Qt::Key(key), keys));
        return true;
    }
    if (key != Qt::Key_Delete || keys)
        return false;
    if (DeletePickedItem(m_edited))
        AfterDelete();
    m_marked = m_edited;
    return true;
}

void ItemTool::Draw(const Plot& plot) const
{
    // An item with a negative x gets no mark.
    if (Has(m_marked) && PlaceOf(m_marked).x() >= 0)
        DrawMark(plot, PlaceOf(m_marked));
}

double ItemTool::Distance(QPoint place, QPoint mouse) const
{
    return std::abs(place.x() - mouse.x());
}

void ItemTool::DrawMark(const Plot& plot, QPoint place) const
{
    DrawPickMark(plot, place);
}

int ItemTool::Pick(QPoint mouse)
{
    m_marked = NewItem;
    double nearest = Reach;
    for (int item = 1; item <= ItemCount(); ++item) {
        // An item exactly 90 twips away is not picked, and of two equally near ones the lower
        // number wins.
        if (const double distance = Distance(PlaceOf(item), mouse); distance < nearest) {
            nearest = distance;
            m_marked = item;
        }
    }
    return m_marked;
}

} // namespace kelo
