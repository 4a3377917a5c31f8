#pragma once

// What the mouse does in a plot pane. A tool keeps the state of its gesture, and draws its marks from that state.

#include <QPoint>
#include <QString>

namespace kelo {

struct Plot;

/// Places are twips of the pane.
struct PaneMouse {
    QPoint At;
    QPoint Down;                           ///< Where the button was pressed.
    Qt::MouseButton Button = Qt::NoButton; ///< The one that is held, or has just been released.
    Qt::KeyboardModifiers Keys;

    QPoint Travel() const { return At - Down; }
    bool Left() const { return Button == Qt::LeftButton; }
    bool Right() const { return Button == Qt::RightButton; }
};

enum class AfterRelease { Nothing, ShowMenu };

class MouseTool {
public:
    virtual ~MouseTool() = default;

    /// A move without a button.
    virtual void Hover(const PaneMouse&) {}
    virtual void Press(const PaneMouse&) {}
    virtual void Drag(const PaneMouse&) {}
    virtual AfterRelease Release(const PaneMouse&) { return AfterRelease::Nothing; }
    /// Answers whether it took the click; if not, that counts as one more press.
    virtual bool DoubleClick(const PaneMouse&) { return false; }
    /// Answers whether it took the key.
    virtual bool Key(int /*key*/, Qt::KeyboardModifiers) { return false; }

    /// Its marks, over the finished plot.
    virtual void Draw(const Plot&) const {}
    /// The line that explains it; empty when it needs none.
    virtual QString Hint() const { return {}; }

protected:
    /// For the tools that have no use for the right button.
    static AfterRelease MenuIfRight(const PaneMouse& mouse)
    {
        return mouse.Right() ? AfterRelease::ShowMenu : AfterRelease::Nothing;
    }
};

} // namespace kelo
