/*
 * Changes the current counts with the help of the background curve, and drops that curve or closes
 * its window afterwards. Both functions return at once without a background.
 */
#include "engine/processing/purge.h"

#include "engine/core/windows.h"
#include "engine/model/scans.h"
#include "engine/processing/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/paints.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"
#include "platform/random.h"

namespace kelo {

void PurgeBack(bool withBackground)
{
    if (!HasBackground())
        return;
    ClearPaints();
    if (withBackground)
        RemoveBackground();
    else if (!StripKa2Only())
        return;
    CloseWindow(WindowId::xBack);
}

void StripPeaks()
{
    if (!HasBackground())
        return;
    // The copy must be taken before the loop overwrites the counts, or an undo could not bring the
    // peaks back.
    SaveUndoCopy(true);
    for (int i = 0; i < WorkCounts.Count(); ++i) {
        const int count = std::max(WorkCounts[i], 1);
        const double deviation = std::nearbyint(std::sqrt(count));
        // Over a background of 100, a count of 144 has a deviation of 12 and exceeds 124, so it is
        // replaced.
        if (count > BackgroundCurve[i] + 2 * deviation)
            WorkCounts[i] = ClampToInt(BackgroundCurve[i] + (Rnd() - 0.5) * deviation, 0);
    }
    ClearBackground();
    UpdateScanRange(Recount::Yes);
}

} // namespace kelo
