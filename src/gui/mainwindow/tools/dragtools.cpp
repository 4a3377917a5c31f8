/*
 * Changes a scan or a reference overlay by dragging it. A left press picks the target and stores
 * its present values; each move then calculates the new value from those and the whole travel, so
 * rounding does not add up. The modifier keys choose which value changes. A result outside its
 * limits is ignored, which leaves the last accepted one in place. The release forgets the target,
 * and after a right click asks for the menu.
 */
#include "gui/mainwindow/tools/dragtools.h"

#include "engine/graphics/plot/plot.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/scans/scanadjust.h"
#include "engine/workspace/sticks.h"
#include "platform/convert.h"

namespace kelo {

namespace {

// Pixels to the right count as positive, and PixelAngle turns them into an angle.
float AngleTravel(const PaneMouse& mouse)
{
    return float(mouse.Travel().x() * PixelAngle());
}

/// As shares of the pane.
float TravelDown(const PaneMouse& mouse)
{
    return float(mouse.Travel().y()) / float(ZoomBoxSize.height());
}

float TravelRight(const PaneMouse& mouse)
{
    return float(mouse.Travel().x()) / float(ZoomBoxSize.width());
}

// Both limits are excluded.
bool Between(double value, double low, double high)
{
    return value > low && value < high;
}

// A stored factor of 0 counts as 1, so that a drag starts from an unscaled overlay.
float OneIfZero(float factor)
{
    return factor == 0 ? 1 : factor;
}

} // namespace

void ScanDragTool::Press(const PaneMouse& mouse)
{
    // 0 means that no scan is picked. Other buttons pick none, so a right click changes nothing
    // before its menu.
    m_scan = mouse.Left() ? PickScanAt(mouse.At.x(), mouse.At.y()) : 0;
    if (m_scan == 0)
        return;
    const Pattern& scan = PatternRecs(m_scan);
    m_offset = scan.CountOffset;
    m_shift = scan.ScanShift;
    m_scale = scan.ScanScale;
}

void ScanDragTool::Drag(const PaneMouse& mouse)
{
    if (m_scan == 0)
        return;
    const double top = CurrentScan.MaxCount;
    if (!mouse.Keys) {
        // A scan shown alone stands at the lift of the first: its own lift would change out of sight.
        if (!LiftedByOwnOffset(m_scan))
            return;
        // The travel in counts is the difference between the intensities at the two heights. With
        // an offset of 100, a press at 400 counts and the mouse now at 650, the result is 350.
        const double offset = double(m_offset) + ScaleIntensity(mouse.At.y()) - ScaleIntensity(mouse.Down.y());
        // With a top of 1000 and 3 scans, the offset may lie between -500 and 6000.
        if (Between(offset, -top / 2, 2 * top * ScanCount()))
            SetScanOffset(m_scan, ClampToInt(offset));
    } else if (m_scan > 1 && mouse.Keys == Qt::ShiftModifier) {
        // Scan 1 has no shift or scale by dragging; only the scans after it do.
        if (const float shift = m_shift + AngleTravel(mouse); Between(shift, -99, 99))
            SetScanShift(m_scan, shift);
    } else if (m_scan > 1 && mouse.Keys == Qt::ControlModifier) {
        // Half a pane upwards is a travel of -0.5, which doubles the scale. Half a pane downwards
        // gives 0, which the limits refuse.
        const float scale = m_scale * (1 - 2 * TravelDown(mouse));
        if (Between(std::abs(double(scale) * PatternRecs(m_scan).MaxCount), 20, 500 * top))
            SetScanScale(m_scan, scale);
    }
}

AfterRelease ScanDragTool::Release(const PaneMouse& mouse)
{
    // The exchange ends the drag, and the range is updated only if a scan had been picked.
    if (std::exchange(m_scan, 0) != 0)
        UpdateScanRange();
    return MenuIfRight(mouse);
}

void StickDragTool::Press(const PaneMouse& mouse)
{
    m_overlay = mouse.Left() ? PickOverlayAt(mouse.At) : 0;
    if (m_overlay == 0)
        return;
    const OverlayRec& overlay = RefOverlay[m_overlay];
    m_scale = OneIfZero(overlay.IScale);
    m_shift = overlay.Shift2T;
    m_ratio = OneIfZero(overlay.DRatio);
}

void StickDragTool::Drag(const PaneMouse& mouse)
{
    if (!RefOverlay.Has(m_overlay))
        return;
    if (!mouse.Keys) {
        // Added, not multiplied: half a pane upwards turns 1 into 1.5.
        if (const float scale = m_scale - TravelDown(mouse); Between(scale, 0.001, 9))
            SetStickIntensity(m_overlay, StickFactor::Intensity, scale);
    } else if (mouse.Keys == Qt::ShiftModifier) {
        if (const float shift = m_shift + AngleTravel(mouse); Between(shift, -10, 10))
            SetStickShift(m_overlay, shift);
    } else if (mouse.Keys == Qt::ControlModifier) {
        // A quarter of the pane to the right turns 1 into 0.75.
        if (const float ratio = m_ratio - TravelRight(mouse); Between(ratio, 0.5, 2))
            SetStickScale(m_overlay, ratio);
    }
}

AfterRelease StickDragTool::Release(const PaneMouse& mouse)
{
    m_overlay = 0;
    return MenuIfRight(mouse);
}

} // namespace kelo
