#pragma once

#include "engine/core/changes.h"
#include "engine/model/mainlayout.h"
#include "gui/kit/lists/listcontent.h"

#include <QWidget>

namespace kelo {

/// The list beside the overview pane. It shows the content that is registered for ListMode, and notifies
/// Changed::Layout when it needs another place.
class SideListBox : public QWidget {
public:
    SideListBox();

    /// Whether it wants the whole row.
    bool Maximised() const { return m_maximised; }
    /// In pixels: the width at which all its columns show.
    int WantedWidth() const;

private:
    void FollowListMode();
    void LeaveList();
    ListContent ContentOf(SideList kind);
    void FlipListMaximised();
    /// Columns sized anew, to rows that the list was filled with again, may want another place.
    void FollowColumns();

    TableView& m_list;
    SideList m_shown = SideList::None;
    bool m_maximised = false;
    bool m_columnsPending = false;
    int m_wantedWidth = 0; ///< When the list last asked for a place.
    Subscription m_modeChanges;
};

} // namespace kelo
