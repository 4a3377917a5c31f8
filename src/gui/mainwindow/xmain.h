#pragma once

#include "gui/kit/windows/window.h"

class QBoxLayout;

namespace kelo {

class FileSideBar;
class MainToolbar;
class OverlayBar;
class PaneArea;

/// The main window. It holds its parts together and decides when the program may end; what its menus and bars do
/// is in engine/workspace.
class xMain : public Window {
public:
    xMain();

    /// Closes it without a question, and without saving the work or the settings.
    void Quit();

protected:
    void Loaded() override;
    bool QueryUnload(bool accepted) override;
    void Unloaded() override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// A key of the menus reaches its item from a text box of the window too, unless the box edits its text with it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResizeKelo();
    void AddKeys();
    bool KeepWorkForNextStart() const;

    MainToolbar* m_toolbar;
    OverlayBar* m_overlayBar;
    PaneArea* m_panes;
    FileSideBar* m_sideBar;
    QBoxLayout* m_rows;
    QBoxLayout* m_body; ///< The side bar, its splitter and the panes.
    bool m_quitting = false;
};

} // namespace kelo
