#pragma once

// The tools that fit an overlay to the pattern. Each change follows the whole travel of the mouse since the press.

#include "gui/mainwindow/tools/mousetool.h"

namespace kelo {

/// Lifts a scan; with Shift it shifts an overlaid one, and with Ctrl it scales it.
class ScanDragTool : public MouseTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;

private:
    int m_scan = 0;
    int m_offset = 0;
    float m_shift = 0;
    float m_scale = 1;
};

/// Scales a reference overlay; with Shift it shifts it, and with Ctrl it changes its d-spacings.
class StickDragTool : public MouseTool {
public:
    void Press(const PaneMouse& mouse) override;
    void Drag(const PaneMouse& mouse) override;
    AfterRelease Release(const PaneMouse& mouse) override;

private:
    int m_overlay = 0;
    float m_scale = 1;
    float m_shift = 0;
    float m_ratio = 1;
};

} // namespace kelo
