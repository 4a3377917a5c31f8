/*
 * Keeps the two ends of an angle range, held by reference, within the current pattern. Taking the
 * view overwrites both ends at once, while each field tests a typed end against the other end as
 * it then stands.
 */
#include "gui/processing/rangefields.h"

#include "engine/model/scans.h"
#include "engine/services/view/viewrange.h"

namespace kelo {

namespace {

float WithinPattern(float angle)
{
    return std::clamp(angle, CurrentScan.StartAngle, CurrentScan.EndAngle);
}

} // namespace

void AngleRange::TakeView() const
{
    const auto [from, to] = ViewedDataAngles();
    From = WithinPattern(from);
    To = WithinPattern(to);
}

bool AngleRange::TakeViewIfWide() const
{
    const auto [from, to] = ViewedDataAngles();
    // The width counts after clamping: a view from 5 to 25 on a pattern starting at 20 is 5
    // degrees wide, not 20.
    const bool wide = WithinPattern(to) - WithinPattern(from) >= Narrowest;
    if (wide)
        TakeView();
    return wide;
}

// The lambda copies the struct, but its references still reach the same two floats. With To at 40
// and Narrowest 2, 38 is accepted and 38.5 is not.
NumberField& AngleRange::FromField(const QString& name) const
{
    // Taken when complete: stored as typed, the "12" of "120" would stand for an end beyond the pattern's.
    return Number(name, From).Decimals(1).Width(5).StoreOnLeaving().Accept([*this](float angle) {
        return angle >= CurrentScan.StartAngle && angle <= To - Narrowest;
    });
}

NumberField& AngleRange::ToField(const QString& name) const
{
    return Number(name, To).Decimals(1).Width(5).StoreOnLeaving().Accept(
        [*this](float angle) { return angle >= From + Narrowest && angle <= CurrentScan.EndAngle; });
}

} // namespace kelo
