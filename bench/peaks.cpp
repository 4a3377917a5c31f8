// Times the peak search on made-up patterns of 10,000 to 1,000,000 points that hold the same peaks, and tells how many
// of them it finds.

#include "engine/model/peaks.h"

#include "engine/processing/peaks/peaksearch.h"
#include "platform/random.h"
#include "verb.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace kelo {
namespace {

constexpr double From = 5, To = 165;    // degrees
constexpr int MadeUpPeaks = 159;        // one at each degree from 5.5 on, of 300 to 20,000 counts
constexpr double Width = 0.12;          // degrees, FWHM
constexpr double Background = 200;      // counts
constexpr double SameAngle = Width / 2; // degrees: a found peak so near a made-up one is that one

Pattern MadeUpPattern(int points)
{
    Pattern scan;
    scan.Anode = 0;
    scan.StartAngle = float(From);
    scan.StepSize = float((To - From) / (points - 1));
    Random random{unsigned(points)};
    const double spread = Width / (2 * std::sqrt(2 * std::numbers::ln2));
    for (int i = 0; i < points; ++i) {
        const double angle = From + i * ((To - From) / (points - 1));
        const double nearest = std::clamp(std::floor(angle - 0.5) + 0.5, From + 0.5, From + MadeUpPeaks - 0.5);
        double counts = Background;
        for (const double top : {nearest - 1, nearest, nearest + 1}) {
            const int place = int(top - From);
            if (place < 0 || place >= MadeUpPeaks)
                continue;
            const double height = 300 + 19700 * std::pow(std::sin(place * 0.7) * 0.5 + 0.5, 3);
            counts += height * std::exp(-(angle - top) * (angle - top) / (2 * spread * spread));
        }
        scan.Counts.push_back(int(std::lround(std::max(0.0, counts + std::sqrt(counts) * random.Gaussian()))));
    }
    scan.UpdateExtent();
    return scan;
}

/// A line for each size: points, peaks found, made-up peaks among them, whether the search stopped at the most peaks
/// that a list holds, and the fewest milliseconds of three runs; then the growth of the time with the points.
int TimePeakSearch(const QStringList&)
{
    std::printf("points\tfound\tof the %d made up\tstopped at the cap\tms\n", MadeUpPeaks);
    double firstMs = 0;
    int firstPoints = 0;
    for (const int points : {10000, 30000, 100000, 300000, 1000000}) {
        const Pattern scan = MadeUpPattern(points);
        std::vector<PeakRec> peaks;
        double fastest = HUGE_VAL;
        for (int run = 0; run < 3; ++run) {
            PeakHeaderRec header;
            fastest = std::min(fastest, Milliseconds([&] { peaks = PeakSearch(header, scan); }));
        }
        int matched = 0;
        for (const PeakRec& peak : peaks) {
            const double offset = std::abs(std::remainder(peak.TwoTheta - 0.5, 1.0));
            matched += offset < SameAngle ? 1 : 0;
        }
        std::printf("%d\t%d\t%d\t%s\t%.2f\n", points, int(peaks.size()), matched,
                    int(peaks.size()) >= MaxPeaks ? "yes" : "no", fastest);
        if (firstPoints == 0) {
            firstMs = fastest;
            firstPoints = points;
        } else {
            std::printf("\ttime grows as the points to the power %.2f\n",
                        std::log(fastest / firstMs) / std::log(double(points) / firstPoints));
        }
    }
    return 0;
}

const Verb verb{"peaks", "", TimePeakSearch};

} // namespace
} // namespace kelo
