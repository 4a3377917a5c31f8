#pragma once

#include "engine/core/changes.h"
#include "engine/model/plotstate.h"

#include <functional>
#include <utility>

namespace kelo {

/// Every notice after which the display's zero shift may stand elsewhere: the box, the arrows, a reset and a fit
/// each announce it in their own way.
constexpr Changes ZeroShiftNotices = Changes(Changed::Everything) ^ Changed::Marks;

/// A listener that runs `follow` only when the display's zero shift has moved since the listener was made or last ran
/// it, so that figures computed with the shift are computed again, and a mere change of the view leaves them be.
inline std::function<void()> WhenZeroShiftMoves(std::function<void()> follow)
{
    return [follow = std::move(follow), shift = PlotState.ZeroShift]() mutable {
        if (std::exchange(shift, PlotState.ZeroShift) != PlotState.ZeroShift)
            follow();
    };
}

} // namespace kelo
