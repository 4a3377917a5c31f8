/*
 * Edits fitted profiles with the mouse and the arrow keys. Press() stores the picked number in
 * FitSetup.FitControl and a copy of the profile, Drag() moves or reshapes that profile, and
 * Release() passes the click to ZoomFitClick() before it clears the number.
 */
#include "engine/fitting/handles.h"
#include "engine/fitting/profiles.h"
#include "engine/model/fits.h"
#include "engine/services/view/panes.h"
#include "gui/mainwindow/tools/edittools.h"
#include "gui/mainwindow/tools/strings.h"

namespace kelo {

namespace {

ProfileHandle HandleOf(Qt::KeyboardModifiers keys)
{
    // Control is tested first, so Control with Shift changes the width.
    return keys.testFlag(Qt::ControlModifier) ? ProfileHandle::Width
           : keys.testFlag(Qt::ShiftModifier) ? ProfileHandle::Shape
                                              : ProfileHandle::Top;
}

} // namespace

void ProfileEditTool::Press(const PaneMouse& mouse)
{
    // The result of Pick() goes straight into FitControl, so both names for a new item must have
    // the same value.
    static_assert(NewItem == AddingProfiles);
    FitSetup.FitControl = Pick(mouse.At);
    if (FitProfile.Has(FitSetup.FitControl))
        m_before = FitProfile[FitSetup.FitControl];
}

void ProfileEditTool::Drag(const PaneMouse& mouse)
{
    const int number = FitSetup.FitControl;
    if (!mouse.Left() || !FitProfile.Has(number))
        return;
    // Resizing starts from the copy made at the press and takes the whole travel, so repeated
    // moves do not add up. The keys are read at each move.
    if (const ProfileHandle handle = HandleOf(mouse.Keys); handle != ProfileHandle::Top)
        return ResizeProfile(handle, number, m_before, mouse.Travel());
    int x = mouse.At.x();
    // The angle is marked as set by hand only if it changes; a purely vertical drag just sets the
    // top.
    if (const float twoTheta = ClampedPixelAngle(x); twoTheta != FitProfile[number].TwoTheta) {
        MarkSetByHand(FitProfile[number], EsdTwoTheta);
        FitProfile[number].TwoTheta = twoTheta;
    }
    SetProfileTop(number, mouse.At.y());
}

AfterRelease ProfileEditTool::Release(const PaneMouse& mouse)
{
    if (ZoomFitClick(mouse.Button, mouse.Keys, mouse.At))
        SetEdited(FitSetup.FitControl);
    FitSetup.FitControl = 0;
    return AfterRelease::Nothing;
}

QString ProfileEditTool::Hint() const
{
    return Str::ProfileToolHint;
}

int ProfileEditTool::ItemCount() const
{
    return FitCount();
}

QPoint ProfileEditTool::PlaceOf(int item) const
{
    return {FitProfile[item].HandleX, FitProfile[item].HandleY};
}

int ProfileEditTool::Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers keys)
{
    NudgeProfile(arrow, HandleOf(keys), item);
    return item;
}

} // namespace kelo
