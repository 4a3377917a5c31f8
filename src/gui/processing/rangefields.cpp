#include "gui/processing/rangefields.h"

#include "engine/model/plotstate.h"
#include "engine/model/scans.h"

namespace kelo {

namespace {

float WithinPattern(float angle)
{
    return std::clamp(angle, CurrentScan.StartAngle, CurrentScan.EndAngle);
}

} // namespace

void AngleRange::TakeView() const
{
    From = WithinPattern(PlotState.ViewFrom);
    To = WithinPattern(PlotState.ViewTo);
}

bool AngleRange::TakeViewIfWide() const
{
    const bool wide = WithinPattern(PlotState.ViewTo) - WithinPattern(PlotState.ViewFrom) >= Narrowest;
    if (wide)
        TakeView();
    return wide;
}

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
