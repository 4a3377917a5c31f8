/*
 * Keeps the axis unit in PlotState and supplies its texts. CycleXUnit only proposes a unit;
 * SetXUnit stores it, shows it in the status line and announces the change. Both take their limit
 * from LastAllowedUnit.
 */
#include "engine/services/view/axisunits.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/services/view/strings.h"
#include "platform/list.h"

namespace kelo {
namespace {

// Both lists are indexed by the number of the XUnit, so they must keep the order of that enum.
constexpr FixedList<ResText, 7> Titles{Str::TwoThetaTitle,   Str::ThetaTitle,  Str::DSpacingTitle,  Str::InverseDTitle,
                                       Str::TwoPiOverDTitle, Str::EnergyTitle, Str::WavelengthTitle};
constexpr FixedList<ResText, 7> Captions{Str::AxisIsTwoTheta,  Str::AxisIsTheta,      Str::AxisIsDSpacing,
                                         Str::AxisIsInverseD,  Str::AxisIsTwoPiOverD, Str::AxisIsEnergy,
                                         Str::AxisIsWavelength};

XUnit LastAllowedUnit()
{
    // At 2-theta 0 the d-spacing is infinite. A view from 0 to 90 therefore stops at Theta, while
    // one from 5 to 90 allows all units.
    return PlotState.ViewFrom > 0 && PlotState.ViewTo < 180 ? XUnit::Wavelength : XUnit::Theta;
}

} // namespace

XUnit CycleXUnit(StepWay way)
{
    return Cycled(PlotState.XAxisUnit, way, XUnit::TwoTheta, LastAllowedUnit());
}

bool SetXUnit(XUnit unit)
{
    // This relies on the two angles being the first units of the enum.
    if (unit > LastAllowedUnit()) {
        ShowMsg(Str::AxisNeedsRange, Msg::Information);
        return false;
    }
    PlotState.XAxisUnit = unit;
    ShowStatus(Status::Plain, StripAmpersand(XUnitCaption(unit)));
    Notify(Changed::View);
    return true;
}

QString XUnitTitle(bool withDegrees, XUnit unit)
{
    const QString title = Titles[int(unit)];
    return withDegrees && unit == XUnit::TwoTheta ? title + u' ' + GetResText(Str::InDegrees) : title;
}

QString XUnitCaption(XUnit unit)
{
    return Captions[int(unit)];
}

void CycleScaleMode(ScaleMode& scale, StepWay way)
{
    scale = Cycled(scale, way, ScaleMode::Linear, ScaleMode::Logarithmic);
    Notify(Changed::View);
}

} // namespace kelo
