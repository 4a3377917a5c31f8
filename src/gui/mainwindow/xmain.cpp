/*
 * Builds the main window from its bars, side bar and panes, routes keys and drops, and decides
 * whether the program may end. Layout and settings changes lead to ResizeKelo(), which moves the
 * side bar and overlay bar. Keys pass through the application-wide event filter, the frame keys or
 * keyPressEvent(). A request to close goes to QueryUnload(), which first stops running work and
 * then settles what happens to unsaved work, unless Quit() was called.
 */
#include "gui/mainwindow/xmain.h"

#include "engine/core/commands/mainframe.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/core/shutdown.h"
#include "engine/model/formplaces.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/phaselists.h"
#include "engine/services/view/blink.h"
#include "engine/services/work/workstate.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/cardentry.h"
#include "engine/workspace/reinitialize.h"
#include "gui/mainwindow/bars/maintoolbar.h"
#include "gui/mainwindow/bars/overlaybar.h"
#include "gui/mainwindow/bars/scanline.h"
#include "gui/mainwindow/bars/statusbar.h"
#include "gui/mainwindow/drops.h"
#include "gui/mainwindow/files/filesidebar.h"
#include "gui/mainwindow/framekeys.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/panearea.h"
#include "gui/mainwindow/strings.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

namespace kelo {
namespace {

constexpr int MainPlace = 0;
constexpr QSize FirstSize{1280, 800};
constexpr QSize LeastSize{720, 400};

void FlipControls(bool enabled)
{
    FrameState.Locked = !enabled;
    RefreshControls();
    LetEventsRun();
}

/// Turns a request to close into one to stop. Returns whether anything was running.
bool StopRunningWork()
{
    if (ProgressRunning()) {
        RequestStop();
        return true;
    }
    // Clears the macro's flag while testing it, so the request that finds a macro running is also
    // the one that ends it.
    if (std::exchange(MacroRunning, 0) != 0)
        return true;
    if (IndexingBusy)
        CloseWindow(WindowId::xIndex);
    // Read again after the window was told to close: if that ended the indexing, the program may
    // go on closing.
    return IndexingBusy;
}

void FillSmallScreenAtFirst(const QWidget& window)
{
    FormPlace& place = FormPlaces.at(MainPlace);
    const QSize room = window.screen()->availableSize();
    // A width of 0 stands for a place not yet stored. One tight dimension is enough: room of 1280
    // by 1024 starts maximized, 1920 by 1080 does not.
    if (place.Width == 0 && (room.width() <= FirstSize.width() || room.height() <= FirstSize.height()))
        place.WindowState = PlaceState::Maximized;
}

void FocusZoomPane()
{
    const Window* main = FindWindow(WindowId::xMain);
    if (!main || !main->isVisible() || !main->isEnabled())
        return;
    if (auto* zoom = main->findChild<QWidget*>("wZoom"))
        zoom->setFocus();
}

const Registration registration{[] {
    RegisterWindow<xMain>(WindowId::xMain);
    Command::FlipControls.Handle(FlipControls);
    Command::FocusZoomPane.Handle(FocusZoomPane);
}};

/// The keys with which a text box edits its text on the desktop: typing, and the clipboard, undo and word keys.
bool IsTextEditingKey(const QKeyEvent& key)
{
    // Without the keypad flag, digits of the keypad count as typing. Every key with no modifier or
    // only Shift returns true, even one that types nothing, such as F5.
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier || held == Qt::ShiftModifier)
        return true;
    using enum QKeySequence::StandardKey;
    return std::ranges::any_of(
        std::initializer_list<QKeySequence::StandardKey>{
            Copy, Cut, Paste, Undo, Redo, SelectAll, MoveToNextWord, MoveToPreviousWord, SelectNextWord,
            SelectPreviousWord, DeleteStartOfWord, DeleteEndOfWord, MoveToStartOfDocument, MoveToEndOfDocument,
            SelectStartOfDocument, SelectEndOfDocument},
        [&key](QKeySequence::StandardKey standard) { return key.matches(standard); });
}

/// Whether an item of the window's menus has that key.
bool IsMenuKey(const QWidget& window, const QKeyEvent& key)
{
    // An action counts only if a menu holds it; one that sits on a toolbar alone does not.
    const QKeySequence pressed(key.keyCombination());
    return std::ranges::any_of(window.findChildren<QAction*>(), [&](const QAction* action) {
        return action->shortcuts().contains(pressed) &&
               std::ranges::any_of(action->associatedObjects(),
                                   [](const QObject* owner) { return qobject_cast<const QMenu*>(owner); });
    });
}

} // namespace

// Members are initialized in the order of their declaration, and PaneArea takes both bars by
// reference. The bars must therefore stay declared before m_panes.
xMain::xMain()
    : Window(Kind::Frame, WindowId::xMain, PlotCaption, MainPlace), m_toolbar(new MainToolbar),
      m_overlayBar(new OverlayBar(FullPaneSplitting(*this))), m_panes(new PaneArea(*m_toolbar, *m_overlayBar)),
      m_sideBar(new FileSideBar)
{
    FrameState = {};
    CardHistory = LoadCardEntryList();

    const Item body = Tight(Row{m_sideBar, m_sideBar->MakeEdge(), Grow(m_panes)}, 0);
    SetLayout(Tight(Column{m_toolbar, MakeScanLine(), Grow(body), MakeStatusBar()}, 0), 0);
    // ResizeKelo() rearranges these two layouts, so they must be set before its first call below.
    // The casts rely on Row and Column making box layouts.
    m_body = static_cast<QBoxLayout*>(body.Layout);
    m_rows = static_cast<QBoxLayout*>(layout());

    QMenuBar* menus = MakeMenuBar();
    menus->setCornerWidget(&MakeShutDownSwitch());
    m_rows->setMenuBar(menus);

    Sizable(FirstSize.width(), FirstSize.height());
    setMinimumSize(LeastSize);
    FillSmallScreenAtFirst(*this);
    AddKeys();
    // Installed on the application, the filter sees the events of all windows, which is why
    // eventFilter() tests for controls of this one.
    qApp->installEventFilter(this);
    ResizeKelo();
    On(Changed::Layout | Changed::Settings, [this] { ResizeKelo(); });
    setAcceptDrops(true);
}

/// Gives the parts that can move their places. Each part shows, hides and arranges itself.
void xMain::ResizeKelo()
{
    const bool sideBarRight = MainLayout.SideBarSide == SideBarPlace::Right;
    m_body->setDirection(sideBarRight ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);

    // Taken out first, so that the positions are counted without it. The toolbar is then at 0, the
    // scan line at 1 and the body at 2, which puts the bar at 1 for the top and at 3, above the
    // status bar, for the bottom. Otherwise it belongs to the panes, and its parent is set only if
    // it differs, since Qt hides a widget when its parent is set.
    m_rows->removeWidget(m_overlayBar);
    if (OverlayBarMode() == OverlayBarPlace::Top)
        m_rows->insertWidget(m_rows->indexOf(m_toolbar) + 1, m_overlayBar);
    else if (OverlayBarMode() == OverlayBarPlace::Bottom)
        m_rows->insertWidget(m_rows->indexOf(m_body) + 1, m_overlayBar);
    else if (m_overlayBar->parentWidget() != m_panes)
        m_overlayBar->setParent(m_panes);
}

void xMain::AddKeys()
{
    for (const FrameKey& key : FrameKeys()) {
        // The test runs at each key press, not when the key is registered.
        Key(key.Keys, [run = key.Run] {
            if (CanWorkOnPattern())
                run();
        });
    }
}

bool xMain::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, because the filter also gets events of objects that are
    // not widgets.
    const bool ownControl = watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == this;
    if (event->type() == QEvent::ShortcutOverride && ownControl) {
        auto& key = static_cast<QKeyEvent&>(*event);
        if (!IsTextEditingKey(key) && IsMenuKey(*this, key)) {
            key.ignore(); // so that the item's shortcut runs
            return true;
        }
    }
    // A wheel turned on the way to the panes must not choose another anode or pattern file in passing.
    if (event->type() == QEvent::Wheel && ownControl && qobject_cast<const QComboBox*>(watched) &&
        !static_cast<const QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier))
        return true;
    return Window::eventFilter(watched, event);
}

void xMain::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers held = event->modifiers();
    // The Delete key is tried only if the arrow keys did not take the event, and what neither
    // takes goes to the base class.
    if (!CanWorkOnPattern() || !(ArrowKeyBlink(key, held) || DeleteKeyErase(key, held)))
        Window::keyPressEvent(event);
}

/// A card may also be dropped beside the panes.
void xMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (DropsCard(*event) || DropsStructureEntry(*event))
        event->acceptProposedAction();
}

void xMain::dropEvent(QDropEvent* event)
{
    TakeDrop(*event, *this, Placement::Overlay);
}

void xMain::Loaded()
{
    m_panes->FocusZoomPane();
}

void xMain::Quit()
{
    // Must be set before reject(), because QueryUnload() and Unloaded() act on it.
    m_quitting = true;
    reject();
}

bool xMain::QueryUnload(bool)
{
    // Running work is stopped first, even for Quit(), and the user is not asked about saving while
    // something runs.
    const bool closes = !StopRunningWork() && (m_quitting || KeepWorkForNextStart());
    // A refused close also cancels the quitting, so that a later ordinary close asks about the
    // work again.
    m_quitting = m_quitting && closes;
    return closes;
}

/// Saves the work, or does not, as the user wants. Returns whether the program may end: not after a failed save.
bool xMain::KeepWorkForNextStart() const
{
    if (!WorkModified(WorkCheck::SameFile)) {
        if (Prefs.SaveWorkOnExit)
            LastPattern.clear();
        return true;
    }
    // Shift or the preference saves without a question, and the result of the save decides whether
    // the program may end.
    if (ShiftDown() || Prefs.SaveWorkOnExit)
        return SaveExitWork();
    // An automatic shutdown does not wait for an answer. This comes after the test above, so the
    // preference to save still holds.
    if (ShutdownMode != Shutdown::None)
        return true;

    const Answer answer = AskYesNo(Str::SaveBeforeExit, Msg::YesNoCancel | Msg::Question);
    if (answer == Answer::No)
        LastPattern.clear();
    // Cancel keeps the program open, and so does Yes when the save fails.
    return answer == Answer::No || (answer == Answer::Yes && SaveExitWork());
}

/// By now all windows have closed, and have stored their places.
void xMain::Unloaded()
{
    if (!m_quitting)
        GHideSave();
}

} // namespace kelo
