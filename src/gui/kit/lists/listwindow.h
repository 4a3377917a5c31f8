#pragma once

#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"

namespace kelo {

/// The frame of the result lists: a row of buttons over the list `pList`. It rolls up, can send its list to the main
/// window's side list, and takes Ctrl+G for the grid lines and Delete for the content's OnDelete.
class ListWindow : public ToolWindow {
protected:
    /// `dock` is SideList::None for a list that stays in its window.
    ListWindow(WindowId id, LiveText title, int place, ListContent content, SideList dock = SideList::None);

    TableView& List() const { return m_list; }

    /// Lays the window out: the buttons, the roll-up button, and the list with `footer` below and `header` above it.
    void SetButtons(std::vector<Item> buttons, Item footer = {}, Item header = {});

    /// `print` is told whether to show the printer's dialog first, as a right click asks.
    PushButton& PrintButton(const std::function<void(bool setUpFirst)>& print, const QString& name = "ListPrint");
    /// Erases the selected rows through the content's OnDelete.
    PushButton& EraseButton(const QString& name = "ListErase");

    void keyPressEvent(QKeyEvent* event) override;

private:
    void SendListToMain();
    void EraseSelected();

    decltype(ListContent::OnDelete) m_erase;
    TableView& m_list;
    SideList m_dock;
};

} // namespace kelo
