// Times one least-squares fit of many pseudo-Voigt profiles over a linear background.

#include "numlib/fit/mrqfit.h"
#include "platform/error.h"
#include "verb.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kelo {

namespace {

/// The lines of a file that begin with N numbers.
template <std::size_t N>
std::vector<std::array<double, N>> ReadRows(const QString& path, std::size_t atLeast)
{
    std::vector<std::array<double, N>> rows;
    std::ifstream file(path.toStdString());
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::array<double, N> row{};
        for (double& value : row)
            words >> value;
        if (words)
            rows.push_back(row);
    }
    if (rows.size() < atLeast)
        throw Error(ErrorNumber::InvalidArgument, "too few rows of numbers in " + path);
    return rows;
}

FitSetupRec WholePattern(const FitData& data)
{
    const int points = static_cast<int>(data.Counts.size());
    return {.FitKa2 = false,
            .BackTerms = 2,
            .BackCoef = {float(std::min(data.Counts.front(), data.Counts.back()))},
            .RangeFrom = float(data.StartAngle),
            .RangeTo = float(data.StartAngle + (points - 1) * data.StepSize),
            .FirstPoint = 1,
            .LastPoint = points,
            .MaxCount = std::ranges::max(data.Counts)};
}

int Fit(const QStringList& arguments)
{
    if (arguments.size() != 2)
        throw Error(ErrorNumber::InvalidArgument, "a pattern and a list of start values are needed");
    const auto points = ReadRows<2>(arguments[0], 2);
    std::vector<int> counts;
    for (const auto& [angle, count] : points)
        counts.push_back(int(std::lround(count)));
    const double start = points.front()[0];
    const FitData data{start, (points.back()[0] - start) / double(points.size() - 1), counts};

    std::vector<FitProfileRec> profiles;
    for (const auto& [twoTheta, height, fwhm, mixing] : ReadRows<4>(arguments[1], 1)) {
        profiles.push_back({.ShapeKind = ProfileShape::PseudoVoigt,
                            .TwoTheta = float(twoTheta),
                            .TopCounts = int(std::lround(height)),
                            .Fwhm = float(fwhm),
                            .Mixing = float(mixing),
                            .Refine = {true, true, true, false, true, false}});
    }

    FitSetupRec setup = WholePattern(data);
    FitOutcome outcome;
    const double time = Milliseconds([&] { outcome = MRQFit(setup, profiles, data); });
    if (outcome.Status != FitStatus::Done)
        throw Error(ErrorNumber::InvalidArgument, "the fit failed");

    std::printf("%.3f\n", time);
    for (const FitProfileRec& profile : profiles)
        std::printf("%.5f\t%d\t%.5f\t%.4f\n", profile.TwoTheta, profile.NetHeight(), profile.Fwhm, profile.Mixing);
    return 0;
}

const Verb verb{"fit", "PATTERN.xy STARTS.tsv", Fit};

} // namespace

} // namespace kelo
