/*
 * Frames a list with a row of buttons and routes erasing, printing and docking to it. The list
 * lies in a panel of its own so that the roll-up button can act on it while the buttons stay.
 * Erasing by button or by key ends in EraseSelected.
 */
#include "gui/kit/lists/listwindow.h"

#include "engine/services/view/listentries.h"
#include "gui/kit/strings.h"

#include <QGuiApplication>

namespace kelo {
namespace {

constexpr int Margin = 4;

} // namespace

// m_erase is declared before m_list, so OnDelete is copied before the content is moved into the
// list. Swapping the members would copy from a moved-from content.
ListWindow::ListWindow(WindowId id, LiveText title, int place, ListContent content, SideList dock)
    : ToolWindow(id, std::move(title), place), m_erase(content.OnDelete), m_list(ListView("pList", std::move(content))),
      m_dock(dock)
{
    Sizable(720, 380);
    Key("Ctrl+G", ToggleResultOption);
}

void ListWindow::SetButtons(std::vector<Item> buttons, Item footer, Item header)
{
    auto& body = Panel("Body", Tight(Column{header, Grow(m_list), footer}, Margin));
    auto& flip = RollUpButton(body);
    if (m_dock != SideList::None) {
        // OnChange runs on plain clicks too, so the modifier is tested to tell a Ctrl+click.
        flip.Tip(Str::RollOrSendTip).OnRightClick([this] { SendListToMain(); }).OnChange([this] {
            if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
                SendListToMain();
        });
    }
    buttons.insert(buttons.end(), {Stretch{}, flip});
    SetLayout(Tight(Column{Tight(Wrap(buttons), 2), Grow(body)}, Margin), Margin);
    m_list.setFocus();
}

PushButton& ListWindow::PrintButton(const std::function<void(bool)>& print, const QString& name)
{
    // The lambdas copy `print`, as they outlive the referenced argument.
    return Button(name, Str::Print, [print] { print(false); })
        .OnRightClick([print] { print(true); })
        .Tip(Str::SetupPrinterTip);
}

PushButton& ListWindow::EraseButton(const QString& name)
{
    return Button(name, Str::Erase, [this] { EraseSelected(); }).EnabledIf([this] {
        return !m_list.SelectedRows().isEmpty();
    });
}

void ListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        Handler([this] { EraseSelected(); }).Run();
    else
        ToolWindow::keyPressEvent(event);
}

void ListWindow::SendListToMain()
{
    ShowInSideList(m_dock);
    reject();
}

void ListWindow::EraseSelected()
{
    if (const QList<int> rows = m_list.SelectedRows(); m_erase && !rows.isEmpty())
        m_erase(rows);
}

} // namespace kelo
