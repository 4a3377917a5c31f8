/*
 * Computes percent scales, noise ratios, nearest peaks and short texts from the global peak list
 * for the reports that share them. Nothing here changes the list, so the functions can be called
 * in any order.
 */
#include "engine/reports/peakfigures.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/processing/operations/combining.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/strings.h"
#include "platform/text.h"

namespace kelo {

PeakScales PeakAreaPct(int tag)
{
    float height = 0;
    float area = 0;
    for (const PeakRec& peak : PeakList) {
        if (peak.Tag == tag) {
            height = std::max(height, float(ReportedHeight(peak)));
            area = std::max(area, ScaledArea(peak.Area));
        }
    }
    // The zero avoids a division by zero and makes the percentages 0. A largest height of 2500
    // gives 0.04, so a height of 500 becomes 20.
    return {height > 0 ? 100 / height : 0, area > 0 ? 100 / area : 0};
}

float MaxP2NRatio(bool ofAllScans)
{
    float largest = 0;
    for (const PeakRec& peak : PeakList) {
        if (ofAllScans || peak.Tag == 0)
            largest = std::max(largest, CountESD(peak.Height, peak.Background));
    }
    return largest;
}

std::optional<ComparePeak> FindComparePeak(int tag, float twoTheta)
{
    std::optional<ComparePeak> nearest;
    for (int number = 1; number <= PeakList.Count(); ++number) {
        if (PeakList[number].Tag != tag)
            continue;
        const float delta = PeakTwoTheta(PeakList[number]) - twoTheta;
        // The window limits the first find, then each find narrows the limit. With a window of 0.2
        // around 30.0, a peak at 30.15 is taken, one at 29.9 replaces it and a later one at 30.12
        // is passed over.
        if (std::abs(delta) <= (nearest ? std::abs(nearest->Delta) : CalibSet.ErrorWindow))
            nearest = {number, delta};
    }
    return nearest;
}

QStringList ComparedScansNotes(int lastScan)
{
    QStringList notes;
    // Scans count from 1 and tags from 0, so the first compared scan, 2, has tag 1.
    for (int scan = 2; scan <= lastScan; ++scan) {
        const Pattern& compared = PatternRecs(scan);
        if (!ScanPeaksKnown(scan - 1))
            notes << ResTextSub(Str::ScanPeaksNotListed, compared.FileName);
        if (const auto warning = AnotherAnodeWarning(CurrentScan.Anode, compared))
            notes << *warning;
    }
    return notes;
}

QString PeakSummaryText(const PeakRec& peak, float twoTheta, float scale)
{
    const QString angle = Format2Theta(twoTheta);
    const QString width = PeakHeader.CompareFWHM ? ", " + FormatFWHM(peak.FWHM) : QString();
    // A blank stands where a minus would, which keeps the digits of both signs in line.
    return (angle.startsWith('-') ? angle : ' ' + angle) +
           AddParen(FormatCounts(scale * PeakAreaOf(peak)) + '%' + width);
}

QString WtPctText(int overlay, int intensity)
{
    return OverlayIntensityText(RefOverlay[overlay], {.Intensity = intensity, .AltIntensity = intensity}) + '%';
}

} // namespace kelo
