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

#include <QKeyEvent>

namespace kelo {

namespace {

constexpr int IconPixels = 12;
constexpr int ButtonPixels = 18;
constexpr int RememberedColumns = 3;

ToolButton& CornerButton(int index, const char* icon, ResText tip, Handler handler)
{
    ToolButton& button = IconButton(Indexed("fImage", index), icon, std::move(handler)).Tip(tip);
    button.setIconSize({IconPixels, IconPixels});
    button.setFixedSize(ButtonPixels, ButtonPixels);
    button.setFocusPolicy(Qt::NoFocus);
    return button;
}

bool MovableListKey(TableView& list, const QKeyEvent& key)
{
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

SideListBox::SideListBox()
    : m_list(ListView("pList", {})), m_modeChanges(Changed::Windows, [this] { FollowListMode(); })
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
    FollowListMode();
}

int SideListBox::WantedWidth() const
{
    return ButtonPixels + m_list.WidthOfColumns();
}

void SideListBox::FollowListMode()
{
    if (ListMode == m_shown)
        return;
    LeaveList();
    m_maximised &= IsMovableList(ListMode);
    m_list.SetContent(ContentOf(m_shown));
    Notify(Changed::Layout);
}

void SideListBox::LeaveList()
{
    const SideList left = std::exchange(m_shown, ListMode);
    if (IsMovableList(left)) {
        std::array<int, RememberedColumns> widths{};
        for (int column = 0; column < RememberedColumns; ++column)
            widths[std::size_t(column)] = int(ToTwips(m_list.columnWidth(column)));
        SaveListColumns(left, widths);
    }
    if (IsHitList(left) && !IsHitList(ListMode))
        Command::ClearHitLines();
}

ListContent SideListBox::ContentOf(SideList kind)
{
    ListContent content = SideListContent(kind);
    if (IsMovableList(kind)) {
        content.OnRightClick = [this](int, int) { FlipListMaximised(); };
        content.OnKey = [ownKey = content.OnKey](TableView& list, const QKeyEvent& key) {
            return MovableListKey(list, key) || (ownKey && ownKey(list, key));
        };
    }
    return content;
}

void SideListBox::FlipListMaximised()
{
    m_maximised = !m_maximised;
    Notify(Changed::Layout);
}

} // namespace kelo
