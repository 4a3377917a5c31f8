#include "gui/kit/windows/window.h"

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/services/files/logfile.h"
#include "gui/kit/application.h"
#include "gui/kit/strings.h"
#include "gui/kit/windows/windowplaces.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>

#include <map>

namespace kelo {
namespace {

constexpr int FirstWindowTopic = 100;

std::vector<Window*> Windows;
std::map<WindowId, std::function<bool()>> Openers;

/// First sizes are chosen for the usual font of 9 points; a larger font asks for room in proportion.
QSize ForFont(QSize size, const QFont& font)
{
    constexpr double UsualPoints = 9;
    return (QSizeF(size) * std::max(1.0, font.pointSizeF() / UsualPoints)).toSize();
}

/// A window opened from a dialog must belong to that dialog, or it could not be used until the dialog closes.
QWidget* Owner()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : FindWindow(WindowId::xMain);
}

const Registration registration{[] {
    HasWindow.Handle([](WindowId id) { return Openers.contains(id); });
    ShowWindow.Handle([](WindowId id) { return Openers.contains(id) && Openers[id](); });
    FormOpen.Handle([](WindowId id) { return FindWindow(id) != nullptr; });
    CloseWindow.Handle([](WindowId id) {
        if (Window* window = FindWindow(id))
            window->reject();
    });
}};

} // namespace

/// Keeps the title bar up to date as if it were one of the window's controls.
class Window::Title : public Control {
public:
    Title(Window& window, LiveText text) : m_window(window), m_text(std::move(text)) {}

    void Refresh() override { m_window.setWindowTitle(m_text.Get()); }
    const QWidget* OwnWindow() const override { return &m_window; }

private:
    Window& m_window;
    LiveText m_text;
};

Window::Window(Kind kind, WindowId id, LiveText title, int place)
    : QDialog(kind == Kind::Frame ? nullptr : Owner(), kind == Kind::Frame ? Qt::Window : Qt::Dialog), m_kind(kind),
      m_id(id), m_place(place), m_helpTopic(place == NoPlace ? 0 : FirstWindowTopic + place),
      m_title(std::make_unique<Title>(*this, std::move(title)))
{
    AddCommonKeys();
}

Window::~Window()
{
    std::erase(Windows, this);
}

bool Window::Open()
{
    // A note still on screen was about what came before this window. The main window leaves it, as it comes to the
    // front for a note of its own, or with the note of a slow start.
    if (m_kind != Kind::Frame && m_id != WindowId::xMsgBox)
        CloseMsgForm();
    if (m_kind == Kind::Modal && !isVisible()) {
        // The dialog belongs to the main window, but the user goes back to the window that he opened it from.
        const QPointer<QWidget> from = QApplication::activeWindow();
        TellSizable();
        const bool accepted = exec() == Accepted;
        if (from && from->isVisible())
            from->activateWindow();
        ShowIdle();
        return accepted;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    if (!testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
    // Before the opener goes on, so that what it puts on the status line next is what stays there.
    TellSizable();
    return true;
}

void Window::TellSizable() const
{
    if (m_kind != Kind::Frame && m_firstSize.isValid())
        ShowStatus(Status::Plain, Str::CanResize);
}

void Window::setVisible(bool visible)
{
    if (visible && !m_loaded)
        Load();
    else if (visible)
        RefreshControls(this);
    QDialog::setVisible(visible);
}

int TitleBarWidth(const QWidget& window, const QString& title)
{
    constexpr int TitleBarButtons = 100; // the icon and the buttons of a title bar, in pixels
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + TitleBarButtons;
}

/// A dialog that takes the size of its controls is made as wide as its title, which the title bar would cut.
void Window::KeepTitleWhole()
{
    auto* column = qobject_cast<QBoxLayout*>(layout());
    if (!column || (column->direction() != QBoxLayout::TopToBottom && column->direction() != QBoxLayout::BottomToTop))
        return;
    column->addStrut(TitleBarWidth(*this, windowTitle()));
}

/// A window as large as its controls that they would make wider than the screen takes the screen's width, where
/// its rows go on in lines below, and the height that they then need.
void Window::KeepWithinScreenWidth()
{
    QLayout* rows = layout();
    if (m_firstSize.isValid() || !rows)
        return;
    const QSize room = WorkAreaRoom(*this);
    const int width = room.width();
    const bool tooWide = rows->totalSizeHint().width() > width && rows->totalMinimumSize().width() <= width;
    rows->setSizeConstraint(tooWide ? QLayout::SetNoConstraint : QLayout::SetFixedSize);
    if (!tooWide)
        return;
    // Once its rows have gone on in lines, the layout tells the height that they need, and how far a list among them
    // may give way to keep the window on the screen.
    if (rows->hasHeightForWidth()) {
        const int wanted = std::min(rows->totalHeightForWidth(width), room.height());
        setFixedSize(width, std::max(wanted, rows->totalMinimumHeightForWidth(width)));
    } else
        setFixedSize(width, height());
}

bool Window::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The layout has taken the request on by now.
    if (event->type() == QEvent::LayoutRequest && m_loaded)
        KeepWithinScreenWidth();
    return handled;
}

void Window::Load()
{
    m_loaded = true;
    Windows.push_back(this);
    RefreshControls(this);
    if (m_firstSize.isValid())
        resize(ForFont(m_firstSize, font()).expandedTo(sizeHint()));
    else if (layout()) {
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        KeepTitleWhole();
    }
    if (layout())
        layout()->activate();
    KeepWithinScreenWidth();
    if (m_place != NoPlace)
        PlaceForm(*this, m_place, m_firstSize.isValid());
    if (m_logsLaunch)
        LogLaunch(windowTitle());
    Notify(Changed::Windows);

    const auto loaded = [this] {
        if (!m_loaded)
            return;
        Loaded();
    };
    QMetaObject::invokeMethod(this, loaded, Qt::QueuedConnection);
}

void Window::done(int result)
{
    if (!m_loaded || m_closing)
        return;
    const QScopedValueRollback closing(m_closing, true);
    if (QWidget* typing = focusWidget())
        typing->clearFocus(); // A field that stores on leaving does so now.
    if (QueryUnload(result == Accepted))
        Unload(result);
}

void Window::Unload(int result)
{
    for (Window* other : std::vector(Windows)) {
        if (other->parent() != this || !other->m_loaded || other->m_closing)
            continue;
        if (Window* main = FindWindow(WindowId::xMain);
            main != this && other->m_id == WindowId::xMsgBox && other->m_kind != Kind::Modal) {
            // A note shown over this window may not have been read yet: it stays where it is, with the main window.
            const QRect place = other->geometry();
            other->setParent(main, other->windowFlags());
            other->show();
            other->setGeometry(place);
        } else {
            other->Unload(Rejected);
        }
    }
    if (m_place != NoPlace)
        SaveFormPlace(*this, m_place, m_unrolledHeight);
    m_loaded = false;
    m_framed = false;
    m_subscriptions.clear();
    std::erase(Windows, this);
    QDialog::done(result);
    if (m_kind != Kind::Modal)
        DeleteWhenIdle(this);
    Unloaded();
    Notify(Changed::Windows);
}

void Window::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The frame comes from the window manager once the window is shown; a window that the user can size and that
    // is taller than the work area with it then becomes shorter.
    if (!m_framed && isVisible() && frameGeometry() != geometry()) {
        m_framed = true;
        if (m_firstSize.isValid())
            FitFrameToWorkArea(*this);
    }
}

void Window::SetLayout(Item content, int margin)
{
    LayOut(*this, content, margin);
}

void Window::Sizable(int width, int height)
{
    m_firstSize = {width, height};
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setWindowFlag(Qt::WindowCloseButtonHint);
    Key("Ctrl+J", [this] { SnapFormSize(*this); });
}

void Window::On(Changes changes, std::function<void()> listener)
{
    m_subscriptions.emplace_back(changes, std::move(listener));
}

void Window::Key(const QString& keys, Handler handler)
{
    // The latest meaning of a key holds, so that a window can take over one of the common keys.
    delete findChild<QShortcut*>(keys, Qt::FindDirectChildrenOnly);
    if (!handler)
        return;
    auto* shortcut = new QShortcut(QKeySequence(keys), this, [handler = std::move(handler)] { handler.Run(); });
    shortcut->setObjectName(keys);
}

void Window::AddCommonKeys()
{
    Key("F1", [this] { Command::OpenHelpTopic(m_helpTopic); });
    Key("Ctrl+Shift+P", [this] { Command::PrintDialogImage(*this); });
    Key("Ctrl+Alt+Left", [this] { MoveToMonitor(*this, {-1, 0}); });
    Key("Ctrl+Alt+Right", [this] { MoveToMonitor(*this, {1, 0}); });
    Key("Ctrl+Alt+Up", [this] { MoveToMonitor(*this, {0, -1}); });
    Key("Ctrl+Alt+Down", [this] { MoveToMonitor(*this, {0, 1}); });
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (!PressDefaultButton(*event) && (m_escapeCloses || !event->matches(QKeySequence::Cancel)))
        QDialog::keyPressEvent(event);
}

/// Enter presses the default button, as in any dialog; but only one of this window's own, where the dialog would also
/// look in the windows that this one owns.
bool Window::PressDefaultButton(const QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const bool keypad = event.key() == Qt::Key_Enter && event.modifiers().testFlag(Qt::KeypadModifier);
    if (!enter || (event.modifiers() != Qt::NoModifier && !keypad))
        return false;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->window() == this && button->isDefault() && button->isVisible()) {
            if (button->isEnabled())
                button->click();
            break;
        }
    }
    return true;
}

PushButton& Window::CloseButton(const QString& name, LiveText caption)
{
    m_escapeCloses = true;
    return Button(name, std::move(caption), [this] { reject(); });
}

PushButton& Window::OkButton(const QString& name, Predicate apply, LiveText caption)
{
    const auto applyAndAccept = [this, apply = std::move(apply)] {
        if (!apply || apply())
            accept();
    };
    return Button(name, std::move(caption), applyAndAccept).Default();
}

PushButton& Window::HelpButton(const QString& name)
{
    return Button(name, Str::Help, [this] { Command::OpenHelpTopic(m_helpTopic); });
}

ToolButton& Window::RollUpButton(QWidget& body)
{
    const auto icon = [this] { return m_unrolledHeight > 0 ? "roll-down" : "roll-up"; };
    return IconButton("FlipWH", icon, [this, &body] { RollUpOrDown(body); }).Tip(Str::RollTip);
}

void Window::RollDown(QWidget& body)
{
    if (m_unrolledHeight > 0)
        RollUpOrDown(body);
}

void Window::RollUpOrDown(QWidget& body)
{
    showNormal();
    const bool rollUp = m_unrolledHeight == 0;
    const int wanted = std::exchange(m_unrolledHeight, rollUp ? height() : 0);
    body.setVisible(!rollUp);
    layout()->activate();
    resize(width(), rollUp ? minimumSizeHint().height() : wanted);
    // The button shows what it will do next, also when something else than a click rolled the window.
    RefreshControls(this);
}

const std::vector<Window*>& OpenWindows()
{
    return Windows;
}

Window* FindWindow(WindowId id)
{
    const auto found = std::ranges::find(Windows, id, &Window::Id);
    return found == Windows.end() ? nullptr : *found;
}

void RegisterWindow(WindowId id, std::function<bool()> open)
{
    Openers[id] = std::move(open);
}

} // namespace kelo
