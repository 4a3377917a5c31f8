#include "engine/model/peaks.h"

#include "engine/model/globals.h"
#include "engine/model/plotstate.h"

namespace kelo {

PeakHeaderRec PeakHeader;
const SettingsData resetPeakHeader{PeakHeader};

NumberedList<PeakRec> PeakList;
NumberedList<PaintRec> PaintList;
const WorkData resetPeaks{PeakList, PaintList};

float ZeroShiftedAngle(const PeakRec& peak)
{
    return peak.TwoTheta + PlotState.ZeroShift;
}

bool PeaksFromFits()
{
    return !PeakList.Empty() && PeakList[1].TwoThetaESD != 0;
}

PeakLocator ListedPeakTops()
{
    return PeaksFromFits() ? PeakLocator::ProfileFit : PeakHeader.PeakLocation;
}

} // namespace kelo
