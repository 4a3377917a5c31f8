/*
 * Finds controls by object name in the open windows and works them as a user would, mostly by key
 * and mouse events, though a few helpers such as Pick and Choose act on the widget itself. The
 * usual path is a lookup that searches the newest window first, an action on the control found,
 * and a Settle so that the test sees the outcome. A modal dialog blocks the step that opens it, so
 * its handling is queued beforehand with InNextDialog, whose timers wait in WaitingForDialog.
 * DiscardWindows clears that queue and deletes the windows.
 */
#include "support/gui/driver.h"

#include "gui/kit/lists/tableview.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <ranges>
#include <utility>
#include <vector>

namespace kelo {
namespace {

// The timers of InNextDialog calls that have met no dialog yet, oldest first. Only the first may
// take a dialog, so the queued work runs in the order in which it was asked for.
QList<QPointer<QTimer>> WaitingForDialog;
/// The dialogs whose work runs; the events that it lets run may not hand them to the next work.
QList<const QDialog*> DialogsInHand;

/// Brings the tab that holds a control to the front.
QWidget& Reach(const QString& name)
{
    QWidget& control = Find(name);
    // A QTabWidget keeps its pages in an inner stack, so a page's tab widget is its grandparent:
    // `above` is the stack and its parent the tabs. The walk goes on up to the window, so nested
    // tabs are all brought to the front.
    for (QWidget *page = &control, *above = page->parentWidget(); above && !page->isWindow();
         page = above, above = above->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(above->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    Settle();
    // A hidden or disabled control fails the test but is still returned, so the caller's events
    // are sent to it all the same.
    EXPECT_TRUE(control.isVisible() && control.isEnabled()) << name << " is hidden or disabled";
    return control;
}

// The window is made active first, because a widget gets the keyboard focus only in the active
// window.
void Focus(QWidget& control)
{
    QApplication::setActiveWindow(control.window());
    control.setFocus();
}

void ClickWith(const QString& name, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QWidget& control = Reach(name);
    // Near the left edge, since a check box may be wider than its caption.
    QTest::mouseClick(&control, button, modifiers, {std::min(8, control.width() / 2), control.height() / 2});
    Settle();
}

/// The menus from `menu` down to the one that holds `item`, each with the action that opens the next.
bool PathTo(const QAction& item, QMenu& menu, std::vector<std::pair<QMenu*, QAction*>>& path)
{
    Q_EMIT menu.aboutToShow(); // Some menus fill themselves only when they open.
    for (QAction* action : menu.actions()) {
        // A user cannot reach a hidden entry, so neither it nor anything in its submenu counts as
        // found.
        if (!action->isVisible())
            continue;
        // Each entry goes on the path before its submenu is searched and comes off if nothing is
        // found there. On success the path reads from the outermost menu to the item; on failure
        // it is as it was before the call.
        path.emplace_back(&menu, action);
        if (action == &item || (action->menu() && PathTo(item, *action->menu(), path)))
            return true;
        path.pop_back();
    }
    return false;
}

// The pointer moves there before the click, since a menu marks its current entry by mouse
// movement.
void ClickAt(QWidget& widget, const QPoint& point)
{
    QTest::mouseMove(&widget, point);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, point);
    Settle();
}

} // namespace

// Throws when no open window has the name, so callers need no null check. The reference holds only
// as long as the control lives.
QObject& FindControl(const QString& name)
{
    Settle();
    for (const Window* window : OpenWindows() | std::views::reverse) {
        for (QObject* found : window->findChildren<QObject*>(name)) {
            // findChildren also goes down into windows that are children of this one. Their
            // controls are passed over here, and count only when their own window has its turn.
            if (WindowOf(found) == window)
                return *found;
        }
    }
    throw std::runtime_error("No open window has a control named " + name.toStdString());
}

void Settle()
{
    // Handling one event may post others, so several rounds are run. Their number is fixed, so
    // that events which keep posting new ones cannot hold the test up by further rounds.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

void Click(const QString& name, Qt::KeyboardModifiers modifiers)
{
    ClickWith(name, Qt::LeftButton, modifiers);
}

void RightClick(const QString& name)
{
    ClickWith(name, Qt::RightButton, {});
}

void TypeAndStay(const QString& name, const QString& text)
{
    QWidget& field = Reach(name);
    Focus(field);
    // With everything selected, the first key typed replaces the old text.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    // An empty text sends no keys, so the selection has to be deleted explicitly.
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
    Settle();
}

void Type(const QString& name, const QString& text)
{
    TypeAndStay(name, text);
    // Losing the focus is what makes a line edit report that editing has finished. The field is
    // looked up again, because typing may have changed what is open.
    Reach(name).clearFocus();
    Settle();
}

void Pick(const QString& name, const QString& entry)
{
    QWidget& control = Reach(name);
    if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        const int position = combo->findText(entry);
        ASSERT_GE(position, 0) << name << " has no entry " << entry;
        combo->setCurrentIndex(position);
        // setCurrentIndex does not send `activated`, which Qt keeps for a user's choice, so code
        // that listens for it would not run without this.
        Q_EMIT combo->activated(position);
    } else {
        auto& list = dynamic_cast<QListWidget&>(control);
        // value(0) gives null when no item has the text. The list then has no current item, and
        // the next check reports it.
        list.setCurrentItem(list.findItems(entry, Qt::MatchExactly).value(0));
        EXPECT_NE(list.currentItem(), nullptr) << name << " has no entry " << entry;
    }
    Settle();
}

// Here `row` counts from 0, as the model does, whereas ClickRow, TickRow and EditCell count from
// 1. The combo box is not brought to the front, so its tab must already be showing.
void ClickEntry(const QString& name, int row)
{
    auto& combo = Find<QComboBox>(name);
    QAbstractItemView& list = *combo.view();
    const QModelIndex entry = list.model()->index(row, 0);
    ASSERT_TRUE(entry.isValid()) << name << " has no entry " << row;
    const QSignalSpy chosen(&combo, &QComboBox::activated);
    // The open list takes no release of the button that opened it while a double click could still follow, by the
    // clock of its own events: on a busy machine the first click can come too soon, and the list stays open for the
    // next.
    QDeadlineTimer waited(10'000);
    // Each round opens the list only if it is closed. A click on the entry that was ignored leaves
    // it open, and the next round just clicks again, until `activated` has been seen or the time
    // is up.
    while (chosen.isEmpty() && !waited.hasExpired()) {
        if (!list.isVisible()) {
            QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.rect().center());
            Settle();
            ASSERT_TRUE(list.isVisible()) << name << " shows its entries";
        }
        list.scrollTo(entry);
        // Waits just longer than a double click may take: with an interval of 400 ms, 450 ms.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(entry).center());
        Settle();
    }
    ASSERT_FALSE(chosen.isEmpty()) << name << " took no click on its entry " << row;
}

void ClickRow(const QString& list, int row, Qt::MouseButton button)
{
    auto& view = dynamic_cast<TableView&>(Reach(list));
    // Row 1 is index 0 in the model. The click goes to the second column, away from the check box
    // that TickRow hits in the first, unless the list has just one column.
    const QModelIndex cell = view.model()->index(row - 1, std::min(1, view.Shown().ColumnCount() - 1));
    ASSERT_TRUE(cell.isValid()) << list << " has no row " << row;
    view.scrollTo(cell);
    QTest::mouseClick(view.viewport(), button, {}, view.visualRect(cell).center());
    Settle();
}

void TickRow(const QString& list, int row)
{
    auto& view = Find<TableView>(list);
    const QModelIndex cell = view.model()->index(row - 1, 0);
    view.scrollTo(cell);
    const QRect box = view.visualRect(cell);
    // The box is taken to be a square as high as the row, at the left edge of the cell. In a row
    // 20 pixels high that starts at 0, the click lands at x = 10.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, {box.left() + box.height() / 2, box.center().y()});
    Settle();
}

void DropFiles(WindowId window, const QStringList& paths)
{
    QWidget* target = FindWindow(window);
    ASSERT_NE(target, nullptr);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    // A drop is sent only after the window has accepted the enter event. Both events point to
    // `data` without owning it, which holds because sendEvent returns only when the event has been
    // handled.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    Settle();
}

void Choose(const QString& name)
{
    // Earlier pop-up menus, with items of the same names, may not have been deleted yet.
    const QWidget* popUp = QApplication::activePopupWidget();
    QAction* inPopUp = popUp ? popUp->findChild<QAction*>(name) : nullptr;
    auto& item = inPopUp ? *inPopUp : Find<QAction>(name);
    EXPECT_TRUE(item.isEnabled()) << name << " is disabled";
    item.trigger();
    // Unlike a click, trigger() leaves the menu open, and an open menu would catch the mouse
    // events that follow.
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    Settle();
}

void ClickMenuItem(const QString& name)
{
    auto& item = Find<QAction>(name);
    // The menu bar is taken from the item's own window, which need not be the newest one.
    auto* bar = WindowOf(&item)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr) << name << " is in no menu bar";
    std::vector<std::pair<QMenu*, QAction*>> path;
    for (QAction* top : bar->actions()) {
        // A top menu without the item leaves `path` empty for the next one, so an empty path after
        // the loop means that no menu holds it.
        if (top->isVisible() && top->menu() && PathTo(item, *top->menu(), path)) {
            QApplication::setActiveWindow(bar->window());
            ClickAt(*bar, bar->actionGeometry(top).center());
            break;
        }
    }
    ASSERT_FALSE(path.empty()) << name << " is in no menu of the bar";
    // The click on the bar opened the first menu, and each click here opens the menu of the next
    // pair or, at the last, picks the item. For an item in a submenu, the pairs are the top menu
    // with the submenu's entry, then the submenu with the item.
    for (const auto& [menu, action] : path) {
        ASSERT_TRUE(menu->isVisible()) << menu->objectName().toStdString() << " did not open";
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString() << " is disabled";
        ClickAt(*menu, menu->actionGeometry(action).center());
    }
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open after " << name;
}

// Must run while the dialog is open, as in the work given to InNextDialog. It finds the field and
// the buttons by the names that Qt's own file dialog gives them, so a native dialog would not do.
void TypeFileName(const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no file dialog is open";
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_TRUE(field && buttons);
    Focus(*field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, path);
    if (QWidget* popUp = QApplication::activePopupWidget())
        popUp->close(); // The names that the field offers to complete.
    Settle();
    QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                          : QDialogButtonBox::Open);
    ASSERT_TRUE(accept && accept->isEnabled()) << "the file dialog will not take " << path.toStdString();
    QTest::mouseClick(accept, Qt::LeftButton);
    Settle();
}

void Press(const QString& name, const QString& keys)
{
    QWidget& control = Reach(name);
    Focus(control);
    // Only the first combination of the sequence is sent.
    const QKeyCombination key = QKeySequence(keys)[0];
    QTest::keyClick(&control, key.key(), key.keyboardModifiers());
    Settle();
}

QString TextOf(const QString& name)
{
    const QObject& control = FindControl(name);
    // Line edits and labels have "text", combo boxes "currentText", and multi-line editors
    // "plainText". A missing property gives an invalid QVariant, while an empty text is valid and
    // is returned as such.
    for (const char* property : {"text", "currentText", "plainText"}) {
        if (const QVariant text = control.property(property); text.isValid())
            return text.toString();
    }
    throw std::runtime_error(name.toStdString() + " shows no text");
}

bool IsEnabled(const QString& name)
{
    // Reading the property serves widgets and actions alike; an object without it counts as
    // disabled.
    return FindControl(name).property("enabled").toBool();
}

// Returns at once. The timer also fires in the event loop that a modal dialog runs, and that is
// where `work` gets its turn. A dialog already open at the time of the call is remembered as
// `outer` and not taken for the next one.
void InNextDialog(std::function<void()> work)
{
    auto* poll = new QTimer;
    WaitingForDialog << poll;
    QObject::connect(poll, &QTimer::timeout, [poll, work = std::move(work), outer = QApplication::activeModalWidget()] {
        const QPointer dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == outer || DialogsInHand.contains(dialog) || WaitingForDialog.value(0) != poll)
            return;
        // The timer stops and leaves the queue before the work runs, since the work lets events
        // through. Otherwise it could fire again meanwhile, and a dialog opened by the work could
        // not go to the next in the queue.
        poll->stop();
        WaitingForDialog.removeFirst();
        // If the work deletes the dialog, `dialog` turns null and could no longer be found in the
        // list. This plain pointer is only compared, never followed.
        const QDialog* held = dialog;
        DialogsInHand << held;
        EXPECT_NO_THROW(work());
        DialogsInHand.removeOne(held);
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "The dialog \"" << dialog->windowTitle() << "\" was left open";
            // Calls QDialog's own version past any override, which might ask a question or refuse,
            // so that the blocked step can return.
            dialog->QDialog::done(QDialog::Rejected);
        }
        // The timer is still sending the signal that runs this lambda, so it may be deleted only
        // later.
        poll->deleteLater();
    });
    poll->start(1);
}

void AnswerColor(std::optional<QColor> color)
{
    InNextDialog([color] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (!color)
            return dialog->reject();
        // The dialog answers with its current colour when accepted, so the colour has to be set
        // first.
        dialog->setCurrentColor(*color);
        dialog->accept();
    });
}

void LetNextMessageCloseByItself(const QString& answer)
{
    InNextDialog([answer] {
        const QString sign = Find<QToolButton>("ImgTimer").text();
        EXPECT_TRUE(sign.endsWith(" s: " + answer)) << sign.toStdString();
        // With an interval of 0 the timer fires as soon as Settle runs events. Should the message
        // stay open even so, InNextDialog fails the test.
        Find<QTimer>("Timer1").start(0);
        Settle();
    });
}

bool ShowsItsTextWhole(const QComboBox& list)
{
    QStyleOptionComboBox option;
    option.initFrom(&list);
    // The style works out the part left for the text beside the frame and the arrow. A text 90
    // pixels wide in a field of 88 counts as cut off.
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    return field.width() >= list.fontMetrics().horizontalAdvance(list.currentText());
}

void Shoot(const QString& name)
{
    Settle();
    const QString folder = qEnvironmentVariable("KELO_SHOTS");
    if (folder.isEmpty())
        return;
    QWidget* window = OpenWindows().back();
    QPixmap shot = window->grab();
    // The menus open over the window are part of what the user sees, a submenu over the menu that it came from.
    QPainter painter(&shot);
    QList<QMenu*> menus;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            menus << menu;
    // Sorts by the number of menus among a menu's parents: 0 for a top menu, 1 for its submenu.
    // Deeper menus are painted later and so lie on top.
    std::ranges::sort(menus, {}, [](const QMenu* menu) {
        int depth = 0;
        for (const QWidget* from = menu->parentWidget(); from; from = from->parentWidget())
            depth += int(qobject_cast<const QMenu*>(from) != nullptr);
        return depth;
    });
    // Menus are windows of their own, so their place is taken by way of the screen: a menu at
    // (130, 90) over a window at (100, 50) is drawn at (30, 40). What sticks out of the window is
    // cut off.
    for (QMenu* menu : menus)
        painter.drawPixmap(menu->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), menu->grab());
    painter.end();
    shot.save(folder + '/' + name + ".png");
}

void DiscardWindows()
{
    EXPECT_TRUE(WaitingForDialog.isEmpty()) << "An expected dialog never opened";
    qDeleteAll(std::exchange(WaitingForDialog, {}));
    // The newest window goes first, as it may depend on an older one. Hiding sends no close event,
    // so no window can ask or refuse. The loop relies on a deleted window leaving OpenWindows.
    while (!OpenWindows().empty()) {
        OpenWindows().back()->hide();
        delete OpenWindows().back();
    }
    Settle();
    // processEvents does not carry out a deleteLater that was called outside an event loop, so
    // these deletions are forced here, before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Types into a cell of a list as the user does: a click on it, F2, the text and Enter.
void EditCell(const QString& name, int row, int column, const QString& text)
{
    auto& list = Find<TableView>(name);
    const QModelIndex cell = list.model()->index(row - 1, column);
    list.scrollTo(cell);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
    QTest::keyClick(&list, Qt::Key_F2);
    // A list that edits as labels do opens its editor once a double click can no longer follow the click.
    QLineEdit* editor = nullptr;
    QDeadlineTimer waited(QApplication::doubleClickInterval() + 500);
    // The editor takes the focus when it opens, which is how it is recognised.
    while (!(editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) && !waited.hasExpired())
        QTest::qWait(10);
    ASSERT_TRUE(editor) << "no editor in row " << row << ", column " << column;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
}

} // namespace kelo
