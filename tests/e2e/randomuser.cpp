/*
 * Uses random controls of a window with clicks, keys and drags, while a timer deals with what
 * opens meanwhile. PlayWith lists the usable controls afresh for each step and hands one to Use,
 * which picks the input by the control's type. That input may open a modal dialog and return only
 * when it closes; DealWithInterruption, run by the timer inside the dialog's event loop, then
 * plays with it through PlayWith and closes it. These calls nest, with m_dialogsInHand as their
 * stack. A step may delete widgets, so controls are held by QPointer.
 */
#include "e2e/randomuser.h"

#include "engine/core/errorhandler.h"
#include "gui/kit/controls/control.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace kelo {
namespace {

// Three nested dialogs are played with; a fourth is closed at once, and no menu item is used while
// three are in hand.
constexpr int DeepestDialog = 3;
constexpr int RememberedSteps = 6;

constexpr std::array TypedTexts{"",   "0",   "1",     "-1",   "2", "0.001", "25.5",
                                "60", "180", "99999", "1e30", "x", "Al2O3", "../a"};
constexpr std::array Keys{Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,
                          Qt::Key_Home,  Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                          Qt::Key_Space, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Return};
// Repeated entries are weights: three draws in five have no modifier, and of the buttons below two
// in three are the left one.
constexpr std::array Modifiers{Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
constexpr std::array Buttons{Qt::LeftButton, Qt::LeftButton, Qt::RightButton};

/// These would lead out of the sandbox, into folders where a test must write nothing.
const QStringList FolderChoosers{"OpenDisk", "OpenDirs",  "OpenNet",   "OpenPath",
                                 "fList",    "Folder(0)", "Folder(1)", "Folder(2)"};

void AddItems(const QList<QAction*>& items, std::vector<QPointer<QObject>>& controls)
{
    for (QAction* item : items) {
        if (!item->isEnabled() || !item->isVisible() || item->isSeparator())
            continue;
        if (QMenu* menu = item->menu()) {
            // Qt sends this signal when a menu opens. Here the menu stays closed, so code that
            // fills or enables its items on opening has to be set off by hand.
            Q_EMIT menu->aboutToShow();
            AddItems(menu->actions(), controls);
        } else {
            controls.emplace_back(item);
        }
    }
}

void SendMouse(QWidget& area, QEvent::Type type, QPoint place, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, place, area.mapToGlobal(place), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
    QApplication::sendEvent(&area, &event);
}

} // namespace

std::vector<QPointer<QObject>> UsableControls(QWidget& window)
{
    std::vector<QPointer<QObject>> controls;
    if (qobject_cast<QMenu*>(&window))
        AddItems(window.actions(), controls);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisible() || !widget->isEnabled() ||
            FolderChoosers.contains(widget->objectName()))
            continue;
        // Tab bars are taken whatever their name, since Qt gives the one in a tab widget a name
        // with qt_, which would shut it out below.
        if (widget->inherits("QMenuBar"))
            AddItems(widget->actions(), controls);
        else if (widget->inherits("QTabBar") ||
                 (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_")))
            controls.emplace_back(widget);
    }
    return controls;
}

RandomUser::RandomUser(int seed) : m_random(seed)
{
    // A timer does not fire again while its own call lasts, and dialogs open within dialogs.
    QObject::connect(
        &m_watch, &QTimer::timeout, &m_watch, [this] { DealWithInterruption(); }, Qt::QueuedConnection);
    m_watch.start(5);
}

void RandomUser::Trace(const QString& step)
{
    if (qEnvironmentVariableIsSet("KELO_TRACE"))
        qInfo().noquote() << step;
    m_steps << step;
    if (m_steps.size() > RememberedSteps)
        m_steps.removeFirst();
}

void RandomUser::Use(QObject& control)
{
    const QWidget* window = WindowOf(&control);
    Trace((window ? window->windowTitle().left(20) + ": " : QString()) + control.objectName());
    User().Files = {Scratch("chosen")};
    User().Texts = {OneOf(TypedTexts)};
    // Straight from the test, and not from an event, an error would pass by the program's handler.
    Guarded("usr", [&] {
        if (auto* item = qobject_cast<QAction*>(&control)) {
            item->trigger();
        } else if (auto* combo = qobject_cast<QComboBox*>(&control); combo && combo->count() > 0) {
            // Qt emits activated for a choice by the user but not for setCurrentIndex, so the
            // signal is sent by hand afterwards.
            combo->setCurrentIndex(Below(combo->count()));
            Q_EMIT combo->activated(combo->currentIndex());
        } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
            // The point lies near the left edge, where check boxes and radio buttons have their
            // mark: a button 24 high is clicked at (8, 12), however wide it is.
            QTest::mouseClick(button, OneOf(Buttons), OneOf(Modifiers), {button->height() / 3, button->height() / 2});
        } else if (control.inherits("QLineEdit") || control.inherits("QAbstractSpinBox")) {
            TypeInto(static_cast<QWidget&>(control));
        } else if (Below(4) == 0) {
            PressKeyIn(static_cast<QWidget&>(control));
        } else {
            auto* scrolled = qobject_cast<QAbstractScrollArea*>(&control);
            PointAt(scrolled ? *scrolled->viewport() : static_cast<QWidget&>(control));
        }
    });
    Settle();
}

void RandomUser::PlayWith(QPointer<QWidget> window, int steps)
{
    for (; steps > 0 && window && window->isVisible(); --steps) {
        // One step can add, disable or delete controls, so the list is made anew. A draw of QuitOK
        // does nothing but still uses up a step, so the loop ends.
        const std::vector<QPointer<QObject>> controls = UsableControls(*window);
        if (controls.empty())
            return;
        // Closing comes last, or little else would be tried.
        if (QObject* control = OneOf(controls); control && control->objectName() != "QuitOK")
            Use(*control);
    }
}

void RandomUser::TypeInto(QWidget& field)
{
    const QPointer alive(&field);
    QApplication::setActiveWindow(field.window());
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, OneOf(TypedTexts));
    // Losing the focus makes a line edit report that editing is finished, so code that waits for
    // that signal runs. The keys may already have deleted the field.
    if (alive)
        field.clearFocus();
}

/// A click, a double click or a drag.
void RandomUser::PointAt(QWidget& area)
{
    // Half the points fall in the top quarter and half anywhere: with a height of 400, y is below
    // 100 in about five cases of eight.
    const auto place = [&] { return QPoint(Below(area.width()), Below(Below(2) ? area.height() : area.height() / 4)); };
    const QPoint from = place();
    const QPoint to = Below(2) ? from : place();
    std::vector<std::pair<QEvent::Type, QPoint>> events{
        {QEvent::MouseButtonPress, from}, {QEvent::MouseMove, to}, {QEvent::MouseButtonRelease, to}};
    if (Below(4) == 0)
        events.insert(events.end(), {{QEvent::MouseButtonDblClick, to}, {QEvent::MouseButtonRelease, to}});
    const QPointer alive(&area);
    const Qt::MouseButton button = OneOf(Buttons);
    const Qt::KeyboardModifier modifier = OneOf(Modifiers);
    for (const auto& [type, point] : events) {
        if (alive)
            SendMouse(area, type, point, button, modifier);
    }
}

void RandomUser::PressKeyIn(QWidget& widget)
{
    QApplication::setActiveWindow(widget.window());
    widget.setFocus();
    QTest::keyClick(&widget, Below(2) ? OneOf(Keys) : Qt::Key(Qt::Key_A + Below(26)), OneOf(Modifiers));
}

void RandomUser::DealWithInterruption()
{
    if (const QPointer menu = QApplication::activePopupWidget()) {
        const std::vector<QPointer<QObject>> items = UsableControls(*menu);
        // The item is drawn while the menu is open but used after it closes, so that the menu is
        // no longer the active popup when the item opens something.
        const QPointer<QObject> item = items.empty() ? nullptr : OneOf(items);
        menu->close();
        if (item && m_dialogsInHand.size() < DeepestDialog)
            Use(*item);
        return;
    }
    const QPointer dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The timer goes on firing while a dialog is being played with; a dialog already in hand
    // belongs to an outer call, which will close it.
    if (!dialog || m_dialogsInHand.contains(dialog))
        return;
    m_dialogsInHand << dialog;
    if (m_dialogsInHand.size() <= DeepestDialog && dynamic_cast<Window*>(dialog.get()))
        PlayWith(dialog.get(), m_stepsInADialog);
    if (dialog && dialog->isVisible())
        dialog->reject();
    // It may have asked about unsaved edits, and been told to stay.
    if (dialog && dialog->isVisible())
        dialog->QDialog::done(QDialog::Rejected);
    // Nested calls end in reverse order, so the last entry is this call's own.
    m_dialogsInHand.removeLast();
}

} // namespace kelo
