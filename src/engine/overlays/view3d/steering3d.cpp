/*
 * Turns drags and keys into changes of View3D. A drag is worked out from the look at its start and
 * the whole travel, so errors do not add up and going back restores the look, whereas a key step
 * builds on the current value. Modifiers are compared for equality, so Shift and Ctrl together act
 * like neither.
 */
#include "engine/overlays/view3d/steering3d.h"

#include "engine/core/status.h"

#include <algorithm>

namespace kelo {
namespace {

struct Limits {
    int Lowest;
    int Highest;
};

// Degrees about x, y and z, both ends included.
constexpr EnumArray<Axis3D, Limits> AngleLimits{{{{5, 45}, {-45, 45}, {-20, 20}}}};
constexpr Limits DraggedOffset{-7199, 7199};
// Narrower than for drags: from an offset of 5000, keys lead only back towards the middle.
constexpr Limits SteppedOffset{-3000, 3000};
constexpr float SmallestScale = 0.2F;
constexpr float LargestScale = 1.5F;
constexpr double StrongestPerspective = 1.5;
constexpr int TwipsPerDegree = 150;
constexpr int OffsetStep = 150;

void SetWithin(int& setting, int value, Limits limits)
{
    // A value out of range is dropped, not clamped, so a fast drag past the limit leaves the last
    // value that fitted.
    if (value >= limits.Lowest && value <= limits.Highest)
        setting = value;
}

void DragAngle(const Look3D& start, Axis3D axis, int twips)
{
    // Whole degrees only, cut towards zero: 149 twips turn nothing, 300 turn two degrees.
    SetWithin(View3D.RotAngle3D[axis], start.RotAngle3D[axis] + twips / TwipsPerDegree, AngleLimits[axis]);
}

EnumArray<Axis3D, float> Scaled(EnumArray<Axis3D, float> scales, float factor)
{
    for (float& scale : scales)
        scale *= factor;
    return scales;
}

void DragScales(const Look3D& start, float factor)
{
    const auto scales = Scaled(start.ViewScale3D, factor);
    // All three scales change or none does, which keeps the proportions of the box.
    if (std::ranges::min(scales) >= SmallestScale && std::ranges::max(scales) <= LargestScale)
        View3D.ViewScale3D = scales;
}

/// The limit is tested first, so the last step may pass it.
void Step(int& setting, int step, Limits limits)
{
    // Two degrees from 44 give 46 with a limit of 45; the next step that way beeps, while steps
    // back still work.
    if (step < 0 ? setting > limits.Lowest : setting < limits.Highest)
        setting += step;
    else
        Beep();
}

void StepAngle(Axis3D axis, int degrees)
{
    Step(View3D.RotAngle3D[axis], degrees, AngleLimits[axis]);
}

void ResetView3D(Qt::KeyboardModifiers modifiers)
{
    // Home restores one group at a time: offsets, scales or angles. The perspective is left alone.
    if (modifiers == Qt::ShiftModifier)
        View3D.OffsetX3D = View3D.OffsetY3D = 0;
    else if (modifiers == Qt::ControlModifier)
        View3D.ViewScale3D = Look3D().ViewScale3D;
    else
        View3D.RotAngle3D = Look3D().RotAngle3D;
}

} // namespace

void DragView3D(const Look3D& start, QPoint travel, Qt::KeyboardModifiers modifiers, double height)
{
    // Upward travel is negative, hence the sign. Half the picture's height upwards gives 0.5,
    // which doubles the scales under Ctrl. The lower bound of 1 avoids a division by zero.
    const double rise = -travel.y() / std::max(height, 1.0);
    if (modifiers == Qt::ShiftModifier) {
        SetWithin(View3D.OffsetX3D, start.OffsetX3D + travel.x(), DraggedOffset);
        SetWithin(View3D.OffsetY3D, start.OffsetY3D + travel.y(), DraggedOffset);
    } else if (modifiers == Qt::ControlModifier) {
        DragAngle(start, Axis3D::Z, travel.x());
        DragScales(start, float(1 + 2 * rise));
    } else if (modifiers == Qt::AltModifier) {
        // Clamped, unlike the other settings: from 0.75, a rise of 0.25 asks for 1.75 and gets
        // 1.5.
        View3D.PerspectiveFactor = float(std::clamp(start.PerspectiveFactor + 4 * rise, 0.0, StrongestPerspective));
    } else {
        DragAngle(start, Axis3D::X, travel.y());
        DragAngle(start, Axis3D::Y, -travel.x());
    }
}

void StepView3D(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Home)
        return ResetView3D(modifiers);

    const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
    const int way = key == Qt::Key_Right || key == Qt::Key_Down ? 1 : -1;
    if (modifiers == Qt::ShiftModifier)
        Step(sideways ? View3D.OffsetX3D : View3D.OffsetY3D, way * OffsetStep, SteppedOffset);
    else if (modifiers == Qt::ControlModifier && sideways)
        StepAngle(Axis3D::Z, -way);
    else if (modifiers == Qt::ControlModifier)
        ScaleStep3D(key == Qt::Key_Up ? Growth::Grow : Growth::Shrink);
    else if (sideways)
        StepAngle(Axis3D::Y, -2 * way);
    else
        StepAngle(Axis3D::X, 2 * way);
}

void ScaleStep3D(Growth growth)
{
    auto& scales = View3D.ViewScale3D;
    // The test precedes the step, so a scale of 1.5 still grows to 1.575 and then stops, without a
    // beep.
    if (growth == Growth::Grow && std::ranges::max(scales) <= LargestScale)
        scales = Scaled(scales, 1.05F);
    else if (growth == Growth::Shrink && std::ranges::min(scales) >= SmallestScale)
        scales = Scaled(scales, 0.95F);
}

} // namespace kelo
