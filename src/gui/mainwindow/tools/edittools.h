#pragma once

// The tools that change the pattern, and what has been found in it.

#include "gui/mainwindow/tools/itemtool.h"
#include "numlib/fit/fitrecords.h"

#include <QLine>
#include <QRect>

#include <array>
#include <optional>

namespace kelo {

/// Adds, moves and erases peaks.
class PeakEditTool : public ItemTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;
    QString Hint() const override;

protected:
    int ItemCount() const override;
    QPoint PlaceOf(int item) const override;
    int Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers keys) override;
    void AfterDelete() override;
};

/// Adds, moves and erases the points of the background.
class BackgroundEditTool : public ItemTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;
    QString Hint() const override;

protected:
    int ItemCount() const override;
    QPoint PlaceOf(int item) const override;
    double Distance(QPoint place, QPoint mouse) const override;
    void DrawMark(const Plot& plot, QPoint place) const override;
    int Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers keys) override;

private:
    std::array<int, 3> m_pressCounts{}; // of the picked point and its neighbours, as the button went down
};

/// Adds, shapes and erases profiles.
class ProfileEditTool : public ItemTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    QString Hint() const override;

protected:
    int ItemCount() const override;
    QPoint PlaceOf(int item) const override;
    int Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers keys) override;

private:
    FitProfileRec m_before;
};

/// Paints the area above a drawn base line, and moves the boxes of painted areas.
class PaintTool : public MouseTool {
public:
    void Hover(const PaneMouse& mouse) override;
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;
    QString Hint() const override;

private:
    std::optional<QLine> m_baseLine;
    int m_area = 0; ///< The one whose box was pressed.
    QRect m_box;
};

/// Redraws and restores counts: one point by a click, a stretch by a drawn line, or freehand with Shift.
class DataEditTool : public MouseTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;
    QString Hint() const override;

private:
    void Reshape(QPoint place);

    std::optional<QLine> m_line;
    bool m_freehand = false;
    bool m_copied = false; ///< The freehand stroke has taken its undo copy.
};

} // namespace kelo
