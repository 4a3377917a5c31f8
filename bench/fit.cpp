// Times one least-squares fit of many pseudo-Voigt profiles over a linear background.

#include "numlib/fit/calcfit.h"
#include "numlib/fit/mrqfit.h"
#include "platform/error.h"
#include "verb.h"

#include <cstdio>
#include <fstream>
#include <random>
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

FitProfileRec Profile(double twoTheta, double height, double fwhm, double mixing)
{
    return {.ShapeKind = ProfileShape::PseudoVoigt,
            .TwoTheta = float(twoTheta),
            .TopCounts = int(std::lround(height)),
            .Fwhm = float(fwhm),
            .Mixing = float(mixing),
            .Refine = {true, true, true, false, true, false}};
}

constexpr double MadeUpStart = 10, MadeUpStep = 0.02; // degrees

/// With no files: 48 profiles on 5,000 points and noise, and start values somewhat off those that made them.
std::vector<int> MadeUpPattern(std::vector<FitProfileRec>& starts)
{
    constexpr int Points = 5000, Profiles = 48;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> uniform;
    std::vector<FitProfileRec> truth;
    for (int profile = 0; profile < Profiles; ++profile) {
        const double twoTheta = 11 + (profile + 0.2 + 0.6 * uniform(random)) * 98.0 / Profiles;
        truth.push_back(Profile(twoTheta, 100 + 20000 * std::pow(uniform(random), 3), 0.08 + 0.12 * uniform(random),
                                0.2 + 0.6 * uniform(random)));
        starts.push_back(Profile(twoTheta + 0.02 * (uniform(random) - 0.5), truth.back().TopCounts * 0.9,
                                 truth.back().Fwhm * 1.3, 0.5));
    }

    const std::vector<int> flat(Points, 0);
    const FitData data{MadeUpStart, MadeUpStep, flat};
    FitSetupRec setup = WholePattern(data);
    setup.BackCoef = {200};
    return ReplaceByFit(setup, truth, data, [&] { return uniform(random); });
}

int Fit(const QStringList& arguments)
{
    if (!arguments.empty() && arguments.size() != 2)
        throw Error(ErrorNumber::InvalidArgument, "a pattern and a list of start values are needed");
    FitData data;
    std::vector<int> counts;
    std::vector<FitProfileRec> profiles;
    if (arguments.empty()) {
        counts = MadeUpPattern(profiles);
        data = {MadeUpStart, MadeUpStep};
    } else {
        const auto points = ReadRows<2>(arguments[0], 2);
        for (const auto& [angle, count] : points)
            counts.push_back(int(std::lround(count)));
        const double start = points.front()[0];
        data = {start, (points.back()[0] - start) / double(points.size() - 1)};
        for (const auto& [twoTheta, height, fwhm, mixing] : ReadRows<4>(arguments[1], 1))
            profiles.push_back(Profile(twoTheta, height, fwhm, mixing));
    }
    data.Counts = counts;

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

const Verb verb{"fit", "[PATTERN.xy STARTS.tsv]", Fit};

} // namespace

} // namespace kelo
