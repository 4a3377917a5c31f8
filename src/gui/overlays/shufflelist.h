#pragma once

// What the lists of overlaid scans and of reference overlays share.

#include "gui/kit/lists/listwindow.h"

namespace kelo {

/// A list window whose rows are dragged into order, and whose numbers are edited after a click on their heading.
class ShuffleList : public ListWindow {
protected:
    /// `widths` are where the widths of the first columns are kept, in twips.
    ShuffleList(WindowId id, ResText title, int place, ListContent content, SideList dock, std::vector<int*> widths);

    void Loaded() override;
    void Unloaded() override;

private:
    void EditNumber(int column);

    std::vector<int*> m_widths;
};

/// The content for the main window's side list, where nothing is typed or ticked.
ListContent Docked(ListContent content);

} // namespace kelo
