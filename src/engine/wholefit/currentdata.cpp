// The current pattern and radiation as the data of a refinement.

#include "engine/model/anodes.h"
#include "engine/model/scans.h"
#include "engine/wholefit/wholefit.h"

namespace kelo {

WPFData CurrentWPFData()
{
    WPFData data;
    data.Start = CurrentScan.StartAngle;
    data.Step = CurrentScan.StepSize;
    data.Counts.assign(WorkCounts.begin(), WorkCounts.end());
    const AnodeRec& anode = CurrentAnode();
    data.Lambda1 = anode.KAlpha1;
    data.Lambda2 = anode.KAlpha2;
    data.Ka2Ratio = anode.Ratio > 0 ? anode.Ratio : 2;
    data.Ka2Lines = Ka2Present && anode.KAlpha2 > anode.KAlpha1;
    return data;
}

} // namespace kelo
