#pragma once

// Shaping a profile by its handles in the zoom pane. Places and movements are in twips of that pane.

#include "engine/model/fits.h"

#include <QPoint>

namespace kelo {

enum class ProfileHandle {
    Top,   ///< Position and height
    Shape, ///< Lorentzian fraction or exponent
    Width, ///< FWHM by up and down, skewness by left and right
};

/// Moves a handle of a profile by one stroke of an arrow key. Returns whether the key did anything.
bool NudgeProfile(Qt::Key key, ProfileHandle handle, int number);

/// Sets the height of a profile from a height in the pane, but to no less than a little above its background.
void SetProfileTop(int number, int y);

/// Changes a profile by the movement of its Shape or Width handle since it was `before`. Values that are locked
/// change in all profiles that share them. It beeps at a limit.
void ResizeProfile(ProfileHandle handle, int number, const FitProfileRec& before, QPoint movement);

/// A mouse button released in the zoom pane under the profile tool: it adds a profile, ends the change of the selected
/// one, or erases or strips that. Returns whether the click was used.
bool ZoomFitClick(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint place);

} // namespace kelo
