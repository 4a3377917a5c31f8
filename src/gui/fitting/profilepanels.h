#pragma once

// The parts of the profile list window above and below its list.

#include "engine/fitting/fitlist.h"
#include "gui/kit/layout.h"

#include <functional>

namespace kelo {

/// Answers which row of the list is selected.
using CurrentFit = std::function<FitRow()>;

/// What the current profile refines and how it is drawn, what all profiles share, and the options of the list.
Item ProfileOptionsPanel(const CurrentFit& current);

/// The assignment of profiles to the reference overlays. It is hidden while there are none.
Item PhasePanel(const CurrentFit& current);

/// The current profile, if it is one of the current pattern: only those can be changed.
inline FitProfileRec* EditableProfile(const CurrentFit& current)
{
    const FitRow row = current();
    return row.Scan == 1 ? row.Find() : nullptr;
}

} // namespace kelo
