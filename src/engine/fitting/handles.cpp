/*
 * Turns arrow keys, handle movements and mouse releases in the zoom pane into changes of the
 * profiles in FitProfile. Key strokes on the Shape and Width handles become small movements for
 * ResizeProfile, which computes from a copy of the profile taken before the movement. Its results
 * are limited and then stored through SetValue, which decides how many profiles they reach.
 */
#include "engine/fitting/handles.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/fitting/stripping.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int LeastTopAboveBackground = 150; // twips
constexpr int VerticalStroke = 2 * PanePixel;

double Limited(double value, double lowest, double highest)
{
    if (value < lowest || value > highest)
        Beep();
    return std::max(std::min(value, highest), lowest);
}

/// A profile shaped by hand keeps no figure of the fit that the change makes untrue.
void Reshape(FitProfileRec& profile, float FitProfileRec::*field, EsdIndex value, float wanted)
{
    // Compared before the assignment and as floats, so that a stroke that leaves the value as it
    // was does not mark the profile as set by hand.
    if (profile.*field != wanted)
        MarkSetByHand(profile, value);
    profile.*field = wanted;
}

// A locked value goes to the profiles that are not amorphous and have this Refine flag set; an
// amorphous profile is changed alone even under the lock. Mixing and Exponent share EsdShape.
void SetValue(int number, float FitProfileRec::*field, RefineIndex flag, LockIndex lock, double value)
{
    const EsdIndex changed = flag == RefineFwhm ? EsdFwhm : flag == RefineSkewness ? EsdSkewness : EsdShape;
    if (FitProfile[number].Amorphous || !FitSetup.LockFlags[lock]) {
        Reshape(FitProfile[number], field, changed, float(value));
        return;
    }
    for (FitProfileRec& profile : FitProfile) {
        if (!profile.Amorphous && profile.Refine[flag])
            Reshape(profile, field, changed, float(value));
    }
}

bool NudgeSideways(FitProfileRec& profile, int direction)
{
    const bool hasRoom = direction < 0
                             ? profile.HandleX > 0 && profile.TwoTheta > CurrentScan.StartAngle
                             : profile.HandleX < ZoomBoxSize.width() && profile.TwoTheta < CurrentScan.EndAngle;
    if (!hasRoom) {
        Beep();
        return false;
    }
    profile.HandleX += direction * PanePixel;
    // The angle is read back from the moved handle, so that the two stay together.
    Reshape(profile, &FitProfileRec::TwoTheta, EsdTwoTheta, PointAngle(profile.HandleX));
    Notify(Changed::Fits);
    return true;
}

} // namespace

bool NudgeProfile(Qt::Key key, ProfileHandle handle, int number)
{
    const int across = (key == Qt::Key_Right) - (key == Qt::Key_Left);
    const int down = (key == Qt::Key_Down) - (key == Qt::Key_Up);
    if (across == 0 && down == 0)
        return false;

    // Copied anew at each key, so that successive strokes add up.
    const FitProfileRec before = FitProfile[number];
    switch (handle) {
    case ProfileHandle::Top:
        if (across != 0)
            return NudgeSideways(FitProfile[number], across);
        SetProfileTop(number, before.HandleY + down * VerticalStroke);
        break;
    case ProfileHandle::Shape:
        // Right counts as down here: either key lowers Mixing or raises Exponent.
        ResizeProfile(handle, number, before, {0, (across + down) * VerticalStroke});
        break;
    case ProfileHandle::Width:
        ResizeProfile(handle, number, before, {across * 4 * PanePixel, down * VerticalStroke});
        break;
    }
    return true;
}

void SetProfileTop(int number, int y)
{
    FitProfileRec& profile = FitProfile[number];
    profile.BackCounts = BackgroundAt(profile.GroupNo, profile.TwoTheta);
    // Y grows downwards, so the smaller value is the higher place: with the background at 2000, a
    // wanted 1900 becomes 1850. The background is looked up again first because a sideways nudge
    // changes only the angle.
    profile.HandleY = std::min(y, IntensityToY(profile.BackCounts + CurrentScan.CountOffset) - LeastTopAboveBackground);
    if (const int top = PatternCountsAt(profile.HandleY); top != profile.TopCounts) {
        MarkSetByHand(profile, EsdHeight);
        profile.TopCounts = top;
    }
    Notify(Changed::Fits);
}

void ResizeProfile(ProfileHandle handle, int number, const FitProfileRec& before, QPoint movement)
{
    const double up = -double(movement.y()) / std::max(ZoomBoxSize.height(), 1);
    const double left = -double(movement.x()) / std::max(ZoomBoxSize.width(), 1);
    if (handle == ProfileHandle::Width) {
        // Both branches give 1 at no movement. Up a quarter of the pane gives (1 + 3)^1.5 = 8
        // times the width, down a tenth gives 0.4 times. From a sixth downwards the factor is zero
        // or negative, and the limit of two steps takes over.
        const double factor = up > 0 ? std::pow(1 + 12 * up, 1.5) : 1 + 6 * up;
        SetValue(number, &FitProfileRec::Fwhm, RefineFwhm, LockFwhm,
                 Limited(before.Fwhm * factor, 2 * CurrentScan.StepSize, 50));
        // Added, not scaled, so that a symmetric profile can become skewed: a tenth of the pane to
        // the left adds 0.6.
        SetValue(number, &FitProfileRec::Skewness, RefineSkewness, LockSkewness,
                 Limited(before.Skewness + 6 * left, -0.9, 0.9));
    } else if (before.IsPseudoVoigt()) {
        SetValue(number, &FitProfileRec::Mixing, RefineMixing, LockShape, Limited(before.Mixing * (1 + 4 * up), 0, 1));
    } else {
        // The sign is opposite to that of Mixing: up by a tenth takes an exponent of 2 to 1.2, but
        // a mixing of 0.5 to 0.7.
        SetValue(number, &FitProfileRec::Exponent, RefineExponent, LockShape,
                 Limited(before.Exponent * (1 - 4 * up), 0.5, 5));
    }
    Notify(Changed::Fits);
}

bool ZoomFitClick(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint place)
{
    const int selected = FitSetup.FitControl;
    if (selected == AddingProfiles)
        return AddProfileAtCursor(button == Qt::LeftButton ? ShapeChoice::Chosen : ShapeChoice::Other, keys, place);
    if (!FitProfile.Has(selected))
        return false;

    if (button == Qt::LeftButton) {
        FitProfile[selected].AreaCounts = 0;
        PublishFits();
    } else if (button != Qt::RightButton) {
        return false;
    } else if (keys != Qt::NoModifier && HasRefinedFits()) {
        StripProfile(selected);
    } else {
        EraseFit(selected);
    }
    return true;
}

} // namespace kelo
