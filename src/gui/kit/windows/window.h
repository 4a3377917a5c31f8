#pragma once

// The base of every window: one instance, a remembered place, the common keys, help and rolling up.

#include "engine/core/windows.h"
#include "gui/kit/controls.h"

#include <QDialog>

namespace kelo {

/// The place number of a window that is not remembered. Any other indexes FormPlaces.
constexpr int NoPlace = -1;

/// The width in pixels that a title bar needs to show `title` whole, beside its icon and buttons.
int TitleBarWidth(const QWidget& window, const QString& title);

class Window : public QDialog {
public:
    ~Window() override;

    WindowId Id() const { return m_id; }
    /// 100 + its place number, unless the window has set another.
    int HelpTopic() const { return m_helpTopic; }

    /// Shows it, or brings it to the front. A modal window has closed on return; the answer is whether it was accepted.
    bool Open();

    /// Closes it, unless QueryUnload() refuses. accept(), reject() and close() all come here.
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    enum class Kind { Frame, Tool, Modal };
    Window(Kind kind, WindowId id, LiveText title, int place);

    /// A margin below 0 is the style's own.
    void SetLayout(Item content, int margin = -1);
    /// Lets the user size it, and gives its first size in pixels. Otherwise it is as large as its contents.
    void Sizable(int width, int height);
    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    /// Writes "Launch" and the window's caption to the activity log each time it opens.
    void LogsLaunch() { m_logsLaunch = true; }

    /// Calls `listener` at each such notice while the window is open. Controls and lists need none: they follow by
    /// themselves.
    void On(Changes changes, std::function<void()> listener);
    /// A key of the whole window, as Qt writes it: "Ctrl+G", "Del".
    void Key(const QString& keys, Handler handler);

    /// Closes the window without accepting it. So does the Esc key, in a window that has one of these two.
    PushButton& CloseButton(const QString& name = "QuitOK", LiveText caption = Str::Close);
    PushButton& CancelButton(const QString& name) { return CloseButton(name, Str::Cancel); }
    /// The default button: accepts the window, unless `apply` answers false.
    PushButton& OkButton(const QString& name, Predicate apply = {}, LiveText caption = Str::OK);
    PushButton& HelpButton(const QString& name = "HelpOK");
    /// Hides and shows `body`, and shrinks the window to what is left.
    ToolButton& RollUpButton(QWidget& body);
    /// Shows `body` again when the roll-up button has hidden it.
    void RollDown(QWidget& body);

    /// The window has come on the screen for the first time.
    virtual void Loaded() {}
    /// Whether it may close now; `accepted` tells OK from any other way of closing.
    virtual bool QueryUnload([[maybe_unused]] bool accepted) { return true; }
    /// It has closed.
    virtual void Unloaded() {}

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class Title;

    /// A window that the user can size says so on the status line.
    void TellSizable() const;
    void AddCommonKeys();
    bool PressDefaultButton(const QKeyEvent& event);
    void RollUpOrDown(QWidget& body);
    void Load();
    void KeepTitleWhole();
    void KeepWithinScreenWidth();
    void Unload(int result);

    Kind m_kind;
    WindowId m_id;
    int m_place;
    int m_helpTopic;
    QSize m_firstSize;
    int m_unrolledHeight = 0;
    bool m_escapeCloses = false;
    bool m_logsLaunch = false;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_framed = false; // the window manager's frame is known
    std::unique_ptr<Title> m_title;
    std::vector<Subscription> m_subscriptions;
};

/// A window that stays above the main window while the user works on. It is made with `new`, and deletes itself.
class ToolWindow : public Window {
protected:
    ToolWindow(WindowId id, LiveText title, int place) : Window(Kind::Tool, id, std::move(title), place) {}
};

/// A window that the user must close before going on. Whoever makes it owns it:
///
///     if (xAnode dialog; dialog.Open()) ...
class Dialog : public Window {
protected:
    Dialog(WindowId id, LiveText title, int place = NoPlace) : Window(Kind::Modal, id, std::move(title), place) {}
};

/// The windows that are open, oldest first.
const std::vector<Window*>& OpenWindows();
Window* FindWindow(WindowId id);

template <std::derived_from<Window> W>
W* FindWindow()
{
    for (Window* window : OpenWindows()) {
        if (auto* found = dynamic_cast<W*>(window))
            return found;
    }
    return nullptr;
}

/// Opens the one instance of a window, made with `arguments` unless it is open already. Answers as Open() does.
template <std::derived_from<Window> W, class... Arguments>
bool OpenWindow(Arguments&&... arguments)
{
    if (W* window = FindWindow<W>())
        return window->Open();
    if constexpr (std::derived_from<W, Dialog>)
        return W(std::forward<Arguments>(arguments)...).Open();
    else
        return (new W(std::forward<Arguments>(arguments)...))->Open();
}

/// Tells ShowWindow() how to open a window; `open` may first check that there is something to show.
void RegisterWindow(WindowId id, std::function<bool()> open);

template <std::derived_from<Window> W>
void RegisterWindow(WindowId id)
{
    RegisterWindow(id, [] { return OpenWindow<W>(); });
}

namespace Command {

inline Action<int> OpenHelpTopic{"OpenHelpTopic"};
inline Action<QWidget&> PrintDialogImage{"PrintDialogImage"};

} // namespace Command

} // namespace kelo
