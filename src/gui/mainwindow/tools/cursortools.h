#pragma once

// The cursors that show where other lines fall, if the line under the mouse is the one that it is taken for.

#include "gui/mainwindow/tools/mousetool.h"

namespace kelo {

/// The K-alpha-2, K-beta and tungsten lines of a K-alpha-1 line.
class Ka2CursorTool : public MouseTool {
public:
    AfterRelease Release(const PaneMouse& mouse) override;
    void Draw(const Plot& plot) const override;
    QString Hint() const override;
};

/// The other lines of a Bravais lattice.
class LatticeCursorTool : public MouseTool {
public:
    void Hover(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;
    bool Key(int key, Qt::KeyboardModifiers keys) override;
    void Draw(const Plot& plot) const override;
    QString Hint() const override;
};

} // namespace kelo
