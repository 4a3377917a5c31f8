// The current pattern and radiation as the data of a refinement.

#include "engine/core/changes.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/companions.h"
#include "engine/wholefit/wholefit.h"
#include "numlib/maths/scalar.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

/// The K-alpha-1 wavelength of the anode that the scan was measured with, in angstrom.
double MeasuredLambda(const Pattern& scan)
{
    const PatternAnodeInUse own(scan);
    return CurrentAnode().KAlpha1;
}

/// An overlaid scan's counts at the points of the current pattern: by its own points where the grids agree, else
/// interpolated; 0 outside the scan. A scan measured with another wavelength is taken where it has the d-spacing of
/// each point, as its lines lie there.
std::vector<double> OnCurrentPoints(const Pattern& scan, const WPFData& data)
{
    std::vector<double> counts(static_cast<std::size_t>(data.Points()), 0);
    const double start = scan.StartAngle + scan.ScanShift;
    const int n = scan.NumPoints();
    if (n == 0 || scan.StepSize <= 0)
        return counts;
    const double lambdaRatio = data.Lambda1 > 0 ? MeasuredLambda(scan) / data.Lambda1 : 1;
    for (int k = 0; k < data.Points(); ++k) {
        double angle = data.TwoTheta(k);
        if (lambdaRatio != 1) {
            angle = Scalar::TwoThetaOfSine(lambdaRatio * std::sin(Scalar::Theta(angle)));
            if (angle >= 180) // the scan's wavelength does not reach that d-spacing
                continue;
        }
        const double x = (angle - start) / scan.StepSize;
        const auto i = static_cast<int>(std::floor(x + 0.01));
        if (i < 0 || i >= n)
            continue;
        double value = scan.Counts[i];
        if (i + 1 < n && x - i > 0.01)
            value += (scan.Counts[i + 1] - scan.Counts[i]) * (x - i);
        counts[static_cast<std::size_t>(k)] = value;
    }
    return counts;
}

/// The weights of a weight file, one a line as the first item of the line; a value that is not positive, and a
/// point beyond the file, keep the weight they had (1 for none).
void LoadPointWeights(WPFData& data, const QString& path)
{
    if (data.Weights.size() != data.Counts.size())
        data.Weights.assign(data.Counts.size(), 1);
    std::replace(data.Weights.begin(), data.Weights.end(), 0.0, 1.0);
    if (!FileExists(path))
        return;
    const QStringList lines = ReadLines(path);
    // The points that the file gives weights for: its lines up to the last that holds anything.
    qsizetype points = lines.size();
    while (points > 0 && lines[points - 1].trimmed().isEmpty())
        --points;
    if (points != data.Points()) {
        data.WeightFile = FilePart(path);
        data.WeightFilePoints = static_cast<int>(points);
    }
    static const QRegularExpression separators(QStringLiteral("[\\t ,|]+"));
    for (int k = 0; k < std::min<qsizetype>(lines.size(), data.Points()); ++k) {
        const QStringList items = lines[k].trimmed().split(separators, Qt::SkipEmptyParts);
        bool ok = false;
        const double w = items.isEmpty() ? 0 : items[0].toDouble(&ok);
        if (ok && w > 0)
            data.Weights[static_cast<std::size_t>(k)] = w;
    }
}

} // namespace

bool PatternHasKa2()
{
    const AnodeRec& anode = CurrentAnode();
    const std::optional<MeasuredCounts> measured = CountsBeforePurge();
    return (measured ? measured->Ka2 : Ka2Present) && anode.KAlpha2 > anode.KAlpha1;
}

void RestoreMeasuredCounts()
{
    if (!CountsBeforePurge())
        return;
    // The undo puts the counts back with their K-alpha-2; the background curve lies under them still.
    const CountArray curve = BackgroundCurve;
    const NumberedList<BackgroundPoint> points = BackgroundPoints;
    AcceptDerived();
    BackgroundCurve = curve;
    BackgroundPoints = points;
    Notify(Changed::Background);
}

WPFData CurrentWPFData()
{
    WPFData data;
    data.Start = CurrentScan.StartAngle;
    data.Step = CurrentScan.StepSize;
    // The fit models the background and K-alpha-2 itself: while their removal is the operation in force, it takes
    // the counts as measured.
    const std::optional<MeasuredCounts> measured = CountsBeforePurge();
    const CountArray& counts = measured ? *measured->Counts : WorkCounts;
    data.Counts.assign(counts.begin(), counts.end());
    data.CountingTime = CountingTime();
    const AnodeRec& anode = CurrentAnode();
    data.Lambda1 = anode.KAlpha1;
    data.Lambda2 = anode.KAlpha2;
    data.Ka2Ratio = anode.Ratio > 0 ? anode.Ratio : 2;
    data.Ka2Lines = WPFKa2On && PatternHasKa2();
    data.UserWavelength = PlotState.AnodeIndex == UserAnode;
    for (const Pattern& scan : OverlaidScans)
        data.Overlays.push_back(OnCurrentPoints(scan, data));
    const List<float>& weights = measured ? *measured->Weights : CurrentScan.Weights;
    data.Weights.assign(weights.begin(), weights.end());
    data.OwnWeights = !data.Weights.empty();
    if (HasBackground() && BackgroundCurve.Count() == CurrentScan.NumPoints())
        data.FixedCurve.assign(BackgroundCurve.begin(), BackgroundCurve.end());
    if (CurrentWPFModel.Global.OptFileWeights)
        LoadPointWeights(data, CompanionFile(QStringLiteral("wgt")));
    else if (data.OwnWeights)
        LoadPointWeights(data, {});
    return data;
}

} // namespace kelo
