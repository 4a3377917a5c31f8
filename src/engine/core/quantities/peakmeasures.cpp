#include "engine/core/quantities/peakmeasures.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

double CountingTime(const PatternRec& scan)
{
    if (!CountsPerSecond || scan.DwellTime == 0)
        return 1;
    return scan.SecondsPerStep();
}

double CountingTime()
{
    return CountingTime(CurrentScan);
}

const Pattern& ScanOfPeak(const PeakRec& peak)
{
    const int scan = peak.Tag + 1;
    return scan >= 2 && scan <= ScanCount() ? PatternRecs(scan) : CurrentScan;
}

float PeakTwoTheta(const PeakRec& peak)
{
    const Pattern& scan = ScanOfPeak(peak);
    return peak.TwoTheta + (&scan != &CurrentScan ? scan.ScanShift : 0);
}

namespace {

/// The anode of the scan that a peak was found in, for a peak of an overlaid scan; none for one of the pattern.
const PatternRec& OwnAnodeOf(const PeakRec& peak)
{
    static const PatternRec chosen;
    const Pattern& scan = ScanOfPeak(peak);
    return &scan == &CurrentScan ? chosen : scan;
}

} // namespace

PeakAnodeInUse::PeakAnodeInUse(const PeakRec& peak) : m_anode(OwnAnodeOf(peak)) {}

float PeakDSpacing(const PeakRec& peak)
{
    const PeakAnodeInUse anode(peak);
    return TwoThetaToD(PeakTwoTheta(peak) + PlotState.ZeroShift);
}

float ScaledArea(int area)
{
    return static_cast<float>(area) * (PeakHeader.OptionBits & PeakOption::NormalizeAreas ? CurrentScan.StepSize : 1);
}

int ReportedHeight(const PeakRec& peak)
{
    return PeakHeader.OptionBits & PeakOption::HeightWithBackground ? peak.Height : peak.NetHeight();
}

float PeakAreaOf(const PeakRec& peak)
{
    return PeakHeader.AreaScaling ? ScaledArea(peak.Area) : static_cast<float>(ReportedHeight(peak));
}

float CountESD(int height, int background)
{
    const double time = CountingTime();
    return static_cast<float>(time * (height - background) / (2 * std::sqrt(time * std::max(height, 1))));
}

bool MeasurePaint(PaintRec& paint, const Pattern& scan)
{
    const int left = scan.PointAt(paint.LeftAngle);
    const int right = scan.PointAt(paint.RightAngle);
    if (right <= left)
        return false;

    double area = 0;
    double height = 0;
    double moment = 0;
    for (int point = std::max(left, 0); point <= std::min(right, scan.NumPoints() - 1); ++point) {
        const double base = std::lerp(paint.LeftCounts, paint.RightCounts, double(point - left) / (right - left));
        const double net = std::nearbyint(scan.Counts[point] - base);
        area += net;
        height = std::max(height, net);
        moment += net * scan.AngleAt(point);
    }
    // A range that lies mostly under its baseline holds no peak: a negative area would give a negative
    // width and a centroid outside the range. So does one whose counts only scatter about the baseline: their small
    // net sum puts the centroid outside the range, where no peak of it can lie.
    const double centroid = moment / area;
    if (height < 1 || area <= 0 || centroid < scan.AngleAt(std::max(left, 0)) ||
        centroid > scan.AngleAt(std::min(right, scan.NumPoints() - 1)))
        return false;

    paint.PaintArea = ClampToInt(area);
    paint.PaintHeight = ClampToInt(height);
    paint.CentroidAngle = static_cast<float>(centroid);
    paint.PaintFwhm = static_cast<float>(Prefs.AreaWidthFactor * scan.StepSize * area / height);
    return true;
}

QString PaintFigure(const PaintRec& paint, const QString& text)
{
    return IsMeasured(paint) ? text : QStringLiteral("---");
}

int PaintedSize(const PaintRec& paint)
{
    return paint.PaintArea > 0 && paint.PaintHeight > 0 ? CrystalliteSize(paint.PaintFwhm, paint.CentroidAngle) : 0;
}

} // namespace kelo
