/*
 * Shows the list that ListMode names beside a strip of corner buttons, and asks for a new layout
 * when its width or maximised state changes. A change of windows leads to FollowListMode, which
 * swaps the content. Column resizes take one of two ways, parted by SizedByHand: a drag by the
 * user is saved as a kept width, and a resize by code leads to a delayed check of the wanted
 * width.
 */
#include "gui/mainwindow/sidelist/sidelistbox.h"

#include "engine/core/clipboard.h"
#include "engine/core/commands/cards.h"
#include "engine/core/resultlists.h"
#include "engine/services/view/listentries.h"
#include "engine/surface/twips.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/controls/buttons.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/layout.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/mainwindow/sidelist/strings.h"
#include "platform/convert.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace kelo {

namespace {

constexpr int IconPixels = 12;
constexpr int ButtonPixels = 18;
constexpr int ColumnPadding = 6; // what a TableView adds to the width that a column asks for

/// Whether the user is dragging the edge of a column.
bool SizedByHand(const QHeaderView& header)
{
    // Code that sizes columns sends the same signal as a drag. The mouse over the header with only
    // the left button down marks the user's own.
    return header.underMouse() && QGuiApplication::mouseButtons() == Qt::LeftButton;
}

/// The first columns of a movable list have the widths that the user last gave them, here or in its own window.
class SideListView : public TableView {
public:
    SideListView() : TableView("pList")
    {
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
            if (SizedByHand(*horizontalHeader()))
                KeepWidth(column, width);
        });
    }

protected:
    int sizeHintForColumn(int column) const override
    {
        const std::vector<int> kept = KeptListColumns(ListMode);
        const int twips = column < CountOf(kept) ? kept[std::size_t(column)] : 0;
        // A kept width of 0, or none for this column, leaves the choice to TableView. The padding
        // is taken off because TableView adds it again: 60 kept pixels are answered as 54 and
        // shown as 60.
        return twips > 0 ? ToInt(ToPixels(twips)) - ColumnPadding : TableView::sizeHintForColumn(column);
    }

private:
    static void KeepWidth(int column, int pixels)
    {
        std::vector<int> kept = KeptListColumns(ListMode);
        // Only columns that have a place in the kept list are saved; resizing later ones is not
        // remembered.
        if (column < CountOf(kept)) {
            kept[std::size_t(column)] = ToInt(ToTwips(pixels));
            SaveListColumns(ListMode, kept);
        }
    }
};

ToolButton& CornerButton(int index, const char* icon, ResText tip, Handler handler)
{
    ToolButton& button = IconButton(Indexed("fImage", index), icon, std::move(handler)).Tip(tip);
    button.setIconSize({IconPixels, IconPixels});
    button.setFixedSize(ButtonPixels, ButtonPixels);
    // A click on a button leaves the keyboard with the list.
    button.setFocusPolicy(Qt::NoFocus);
    return button;
}

bool MovableListKey(TableView& list, const QKeyEvent& key)
{
    // Copying needs a row above 0. Otherwise the copy key is not taken here and goes to the list's
    // own handler.
    const int row = list.SelectedRow();
    if (row > 0 && key.matches(QKeySequence::Copy))
        ClipText(list.Shown().Row(row).Cells.value(0));
    else if (ListMode == SideList::Overlays && key.key() == Qt::Key_Space && !key.modifiers())
        ToggleStickOverlay(StepWay::Primary);
    else
        return false;
    return true;
}

} // namespace

SideListBox::SideListBox() : m_list(*new SideListView), m_modeChanges(Changed::Windows, [this] { FollowListMode(); })
{
    setObjectName("SideListBox");
    const Column corner{
        CornerButton(4, "close", Str::CloseSideListTip, [] { HideSideList(ListMode); }),
        CornerButton(5, "maximise", Str::MaximiseSideListTip, [this] { FlipListMaximised(); }).VisibleIf([] {
            return IsMovableList(ListMode);
        }),
        Stretch{},
    };
    LayOut(*this, Tight(Row{Tight(corner, 0), Grow(m_list)}, 0));
    // A column that the user sizes by hand leaves the place of the list as it is.
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!SizedByHand(*m_list.horizontalHeader()))
            FollowColumns();
    });
    // The mode may have been chosen before the box could hear of it.
    FollowListMode();
}

int SideListBox::WantedWidth() const
{
    return ButtonPixels + m_list.WidthOfColumns();
}

void SideListBox::FollowListMode()
{
    // Other windows send this change too; without the test each would replace the content of the
    // list.
    if (ListMode == m_shown)
        return;
    // Must come before ContentOf below, since it moves m_shown to the new list.
    LeaveList();
    // Only a movable list stays maximised.
    m_maximised &= IsMovableList(ListMode);
    m_list.SetContent(ContentOf(m_shown));
    Notify(Changed::Layout);
}

void SideListBox::LeaveList()
{
    const SideList left = std::exchange(m_shown, ListMode);
    // Going from one hit list to another keeps the lines.
    if (IsHitList(left) && !IsHitList(ListMode))
        Command::ClearHitLines();
}

ListContent SideListBox::ContentOf(SideList kind)
{
    ListContent content = SideListContent(kind);
    if (IsMovableList(kind)) {
        content.OnRightClick = [this](int, int) { FlipListMaximised(); };
        // The capture takes the list's own handler before the assignment replaces it, so the new
        // one can fall back on it without calling itself. It may be empty, hence the test.
        content.OnKey = [ownKey = content.OnKey](TableView& list, const QKeyEvent& key) {
            return MovableListKey(list, key) || (ownKey && ownKey(list, key));
        };
    }
    return content;
}

void SideListBox::FollowColumns()
{
    // New content can resize many columns in a row. The flag folds these signals into one check,
    // run once control is back in the event loop.
    if (std::exchange(m_columnsPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_columnsPending = false;
        // Only a width that differs from the last is announced, so a layout pass that leaves it
        // alone does not set off another.
        if (const int wanted = WantedWidth(); std::exchange(m_wantedWidth, wanted) != wanted)
            Notify(Changed::Layout);
    });
}

void SideListBox::FlipListMaximised()
{
    m_maximised = !m_maximised;
    Notify(Changed::Layout);
}

} // namespace kelo
