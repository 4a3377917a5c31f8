#pragma once

#include "engine/services/view/step.h"
#include "gui/kit/controls/control.h"

#include <QWidget>

namespace kelo {

/// What a splitter does to the part of the window whose size it sets. Sizes are pixels.
struct Splitting {
    std::function<int()> Size;
    std::function<void(int size)> Resize; ///< Holds the size within its limits, and stores it.
    std::function<bool()> PartFollows;    ///< The part lies below the bar, or right of it. Optional, as is the rest.
    std::function<void()> Reset;          ///< By a right click.
    std::function<void(StepWay)> DoubleClick;
};

/// A splitter whose place is a setting. The window follows it through Changed::Layout.
class SplitBar : public ControlOf<SplitBar, QWidget> {
public:
    /// `movement` is the direction in which it is dragged.
    SplitBar(const QString& name, Qt::Orientation movement, Splitting splitting);

    SplitBar& DraggableIf(Predicate predicate) { return With(m_draggable, std::move(predicate)); }
    const Splitting& Behaviour() const { return m_splitting; }

    /// A drag of the bar by a control on it. Places are on the screen. False when the bar cannot be dragged now.
    bool StartDrag(QPoint place);
    void DragTo(QPoint place);
    void EndDrag() { m_sizeAtZero.reset(); }
    bool Dragging() const { return m_sizeAtZero.has_value(); }

protected:
    void ShowValue() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int Position(QPoint place) const;
    void Change(const std::function<void()>& change);

    Qt::Orientation m_movement;
    Splitting m_splitting;
    Predicate m_draggable = [] { return true; };
    std::optional<int> m_sizeAtZero; ///< During a drag: the size that the mouse would give at position 0.
};

} // namespace kelo
