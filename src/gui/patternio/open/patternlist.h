#pragma once

#include "engine/core/commands/opendialog.h"
#include "gui/kit/lists/tableview.h"

namespace kelo {

class PatternBrowser;

/// What the list leaves to its window.
struct PatternListActions {
    std::function<void()> CurrentChanged;
    std::function<void()> Open;
    std::function<void()> ArrowLoad;
    std::function<void()> BrowseNoteOrHex;
    std::function<void()> DroppedOnMainWindow;
};

/// The file list of the open dialog. It sorts, renames and deletes, and lists the folder of a file dropped on it.
class PatternList : public TableView {
public:
    PatternList(PatternBrowser& browser, PatternListActions actions);

    /// Shows the browser's listing, with its current row alone selected.
    void FillList();
    /// Selects all rows or, when they are, only the current one.
    void FlipSelection();
    /// The selected files; without any, the current one.
    PatternSources Chosen();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ListContent Content();
    void FitColumns();
    int RoomForNames() const;
    void SortBy(int column);
    bool CanDrag() const;
    bool IsOverMainWindow(const QMouseEvent& event) const;

    PatternBrowser& m_browser;
    PatternListActions m_actions;
    bool m_filling = false;
    bool m_dragging = false;
    bool m_headingHeld = false;
};

} // namespace kelo
