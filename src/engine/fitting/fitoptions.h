#pragma once

// Carrying a change of the fit options over to the profiles that exist already.

#include "engine/model/fits.h"

#include <QStringList>

namespace kelo {

/// Restores the built-in options. The background model, the fit and its range stay.
void DefaultFitSetup();

/// Chooses the background model. The profiles in view leave their groups and start on the new one.
void SetBackTerms(int terms);

/// Gives the profiles in view their start shape and width again or, when there are none, makes some from the peaks.
void InitializeProfiles();

// Each gives all profiles what FitSetup has for new ones.
void ApplyShapeToProfiles(InitialIndex value);
void ApplyWidthToProfiles();
void ApplyFixToProfiles(InitialIndex value);
/// Only if they all have the other shape now.
void ApplyKindToProfiles();

/// The flag that keeps a start value from being refined.
LockIndex FixFlagOf(InitialIndex value);

/// Gives the profiles in view that share a locked value its mean. `lock` is LockFwhm, LockShape or LockSkewness.
void UnifyProfiles(LockIndex lock);

} // namespace kelo
