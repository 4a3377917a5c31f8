#pragma once

// Drives windows as a user would, by real key and mouse events, finding controls by their names.
// A control is looked for in the newest open window that has one of that name.

#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"

#include <QAction>
#include <QColor>
#include <QComboBox>

#include <optional>

namespace kelo {

QObject& FindControl(const QString& name);

template <class Kind = QWidget>
Kind& Find(const QString& name)
{
    return dynamic_cast<Kind&>(FindControl(name));
}

/// Lets pending events run, so that controls and lists have followed the data.
void Settle();

void Click(const QString& name, Qt::KeyboardModifiers modifiers = {});
void RightClick(const QString& name);
/// Replaces the text of a field, and leaves it.
void Type(const QString& name, const QString& text);
/// Replaces the text of a field and stays in it, as a user does who clicks next on a control that takes no focus.
void TypeAndStay(const QString& name, const QString& text);
/// Picks the entry with that text in a drop-down or plain list.
void Pick(const QString& name, const QString& entry);
/// Chooses the entry `row` of a drop-down list with the mouse: a click opens it, a click on the entry picks it.
void ClickEntry(const QString& name, int row);
void ClickRow(const QString& list, int row, Qt::MouseButton button = Qt::LeftButton);
/// Clicks the check box of a row of a list, from 1.
void TickRow(const QString& list, int row);
/// Types into a cell of a list as the user does: a click on it, F2, the text and Enter.
void EditCell(const QString& name, int row, int column, const QString& text);
/// Chooses a menu item.
void Choose(const QString& name);
/// Chooses a menu item with the mouse: a click on its menu in the bar of the newest window that has it, on each submenu
/// that leads to it, and on the item.
void ClickMenuItem(const QString& name);
/// In the open file dialog, types a path into its name field and presses its Open or Save button.
void TypeFileName(const QString& path);
/// Presses a key, such as "Ctrl+G", in the window of that control, which gets the focus first.
void Press(const QString& name, const QString& keys);

/// What a field, label, button or drop-down list shows.
QString TextOf(const QString& name);
bool IsEnabled(const QString& name);

/// Drops files on an open window, as a drag from a file manager does.
void DropFiles(WindowId window, const QStringList& paths);

/// Runs `work` in the next modal window that opens. The work must close it; else the test fails.
void InNextDialog(std::function<void()> work);
/// Answers the next colour dialog with the colour, or cancels it where there is none.
void AnswerColor(std::optional<QColor> color);

/// In the next message window, which the program's own message window must be: checks that its timer sign names
/// `answer`, and lets its time run out.
void LetNextMessageCloseByItself(const QString& answer);

/// Whether the drop-down list shows its chosen entry whole.
bool ShowsItsTextWhole(const QComboBox& list);

/// Saves a picture of the newest open window, if KELO_SHOTS names a folder for it.
void Shoot(const QString& name);

/// Closes every window without asking. Runs after each test.
void DiscardWindows();

} // namespace kelo
