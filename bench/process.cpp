/*
 * Times the processing operations one by one on a single made-up scan of the greatest length and
 * prints a line for each. The operations work largely on shared state, such as the current scan,
 * its background and the K-alpha-2 flag, and some of them take no arguments at all. Each run
 * therefore first installs the scan again and samples its background anew, outside the timed call,
 * so that no operation starts from what another left behind.
 */
#include "engine/model/background.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/filters/spikes.h"
#include "engine/processing/operations/combining.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"
#include "platform/random.h"
#include "verb.h"

#include <QHash>

#include <cstdio>

namespace kelo {
namespace {

/// The most points that a scan can have, with counting noise and a peak at every degree.
Pattern LongestScan()
{
    Pattern scan;
    scan.Anode = 0;
    scan.StartAngle = 5;
    scan.StepSize = 0.005F;
    // The fixed seed gives the same noise in each run of the program, so that times can be
    // compared between runs.
    Random random(1);
    for (int i = 0; i < MaxScanPoints; ++i) {
        // The signed distance to the nearest whole degree, from -0.5 to 0.5: 25.8° gives -0.2. A
        // peak's top thus has 5200 counts, and 0.1° beside it there are about 877.
        const double distance = std::remainder(scan.AngleAt(i), 1);
        const double counts = 200 + 5000 * std::exp(-200 * distance * distance);
        scan.Counts.push_back(ToInt(counts + std::sqrt(counts) * random.Gaussian()));
    }
    scan.UpdateExtent();
    return scan;
}

/// A line for each operation, with the fewest milliseconds of five runs. `--hashed` times each as the program meets
/// it: after a hash of a short text, as any lookup of a name or a setting makes, which leaves the wide vector
/// registers in use.
int TimeOperations(const QStringList& arguments)
{
    const bool hashed = arguments.contains("--hashed");
    const auto smooth = [](SmoothKind mode) {
        // The mode is captured by value because the returned closure outlives this call; the
        // counts and the background are looked up only when it runs.
        return [mode] { SmoothPattern({.SmoothWidth = 47, .SmoothMode = mode}, WorkCounts, BackgroundCurve); };
    };
    // Shared by the first two operations: the spike repair gets the header as the last run of the
    // peak search left it, so their order matters.
    PeakHeaderRec header;
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"peak search", [&] { PeakSearch(header = {}, CurrentScan); }},
        {"spikes", [&] { RepairSpikes(CurrentScan, header); }},
        {"smooth, 99 points", smooth(SmoothKind::WholePattern)},
        {"smooth, preserving peaks", smooth(SmoothKind::PreservePeaks)},
        {"smooth background", smooth(SmoothKind::BackgroundOnly)},
        {"second derivative", smooth(SmoothKind::SecondDerivative)},
        {"background", [] { AutoBackground({}, CurrentScan); }},
        {"amorphous background", [] { AutoBackground({.SamplingWidth = 0}, CurrentScan); }},
        {"remove background and K-alpha-2", RemoveBackground},
        {"calibration curve",
         [] {
             ApplyCalibrationCurve({.PolyOrder = 2, .Coef{0.1F, 1e-4F, 1e-6F}}, CurrentScan);
         }},
        {"displacement", [] { DisplacedCounts(CurrentScan, 0.1F); }},
        {"slit", [] { SlitConvert(SlitConversion::VariableToFixed); }},
        {"LP", LPCorrection},
        {"dead time", [] { DeadTimeCorrected(CurrentScan, 5); }},
        {"radiation", [] { ConvertRadiation(CurrentScan, 1, true, BackgroundCurve); }},
        {"step size", [] { InterpolateScan(CurrentScan, 0.007F); }},
        {"merge",
         [] {
             MergedScan(CurrentScan, {&CurrentScan, 1}, MergeRule::Average);
         }},
        {"Fourier filter",
         [] {
             // The transform is made within the timed call, so the time covers both it and the
             // filtering.
             FilteredCounts(CurrentScan, TransformRange(CurrentScan, {0, 4095}, FFTSpace::InverseDSquared),
                            {1, 500, 1});
         }},
    };
    const Pattern scan = LongestScan();
    for (const auto& [name, operation] : operations) {
        double fastest = HUGE_VAL;
        for (int run = 0; run < 5; ++run) {
            InstallPattern(scan, ScanOrigin::Derived);
            Ka2Present = true;
            BackSet = {};
            SampleBackground(Sampling::Quiet);
            // Comes after the set-up, right before the timed call, so that no other work lies
            // between the hash and the operation. Each hash is the seed of the next.
            if (hashed) {
                static std::size_t hashes = 0;
                hashes += qHash(QStringLiteral("SmoothWidth"), hashes + 1);
            }
            // Interruptions only lengthen a run, so the shortest is the nearest to the operation's
            // own cost.
            fastest = std::min(fastest, Milliseconds(operation));
        }
        std::printf("%s\t%.2f\n", name, fastest);
    }
    return 0;
}

const Verb verb{"process", "[--hashed]", TimeOperations};

} // namespace
} // namespace kelo
