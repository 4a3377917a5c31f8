// Times least-squares fits of many pseudo-Voigt profiles over a linear background, and tells how close they come.

#include "numlib/fit/calcfit.h"
#include "numlib/fit/mrqfit.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "verb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string_view>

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
constexpr int MadeUpPoints = 5000;
constexpr double StrongProfile = 500; // counts: such a profile must be found where it is

/// A made-up pattern: the profiles that made it, those that a user would start from, and its counts.
struct MadeUpCase {
    std::vector<FitProfileRec> Truth;
    std::vector<FitProfileRec> Starts;
    std::vector<int> Counts;
    std::array<float, 2> Background{}; // at the start angle, and per degree
};

/// Profiles in overlapping groups of three, 0.7 to 1.2 widths apart, of 100 to 18,000 counts, on a linear
/// background with Poisson noise; started off by up to 0.01 degree, at 0.9 of their heights, 1.3 of their widths
/// and a mixing of 0.5.
MadeUpCase MakeCase(int profiles, unsigned seed, int points = MadeUpPoints)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform;
    MadeUpCase made;
    const int groups = (profiles + 2) / 3;
    const double span = (points - 1) * MadeUpStep - 4;
    for (int group = 0; group < groups; ++group) {
        double twoTheta = MadeUpStart + 2 + (group + 0.3 + 0.4 * uniform(random)) * span / groups;
        for (int member = 0; member < 3 && CountOf(made.Truth) < profiles; ++member) {
            const double fwhm = 0.08 + 0.12 * uniform(random);
            if (member > 0)
                twoTheta += (0.7 + 0.5 * uniform(random)) * 0.5 * (fwhm + made.Truth.back().Fwhm);
            const double height = 100 * std::pow(180.0, uniform(random));
            made.Truth.push_back(Profile(twoTheta, height, fwhm, 0.2 + 0.6 * uniform(random)));
            made.Starts.push_back(Profile(twoTheta + 0.02 * (uniform(random) - 0.5), 0.9 * height, 1.3 * fwhm, 0.5));
        }
    }
    made.Background = {float(150 + 100 * uniform(random)), float(uniform(random) - 0.5)};

    const std::vector<int> flat(std::size_t(points), 0);
    const FitData data{MadeUpStart, MadeUpStep, flat};
    FitSetupRec setup = WholePattern(data);
    setup.BackCoef = {made.Background[0] - made.Background[1] * float(MadeUpStart), made.Background[1]};
    const std::vector<double> pattern = CalcFit(setup, made.Truth, data);
    for (const double mean : pattern)
        made.Counts.push_back(std::poisson_distribution<int>(std::max(mean, 0.0))(random));
    return made;
}

/// 48 profiles about two degrees apart, of 100 to 20,100 counts, over a flat background with counting noise; started
/// off as above.
MadeUpCase MakeEasyCase()
{
    constexpr int Profiles = 48;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> uniform;
    MadeUpCase made;
    for (int profile = 0; profile < Profiles; ++profile) {
        const double twoTheta = 11 + (profile + 0.2 + 0.6 * uniform(random)) * 98.0 / Profiles;
        made.Truth.push_back(Profile(twoTheta, 100 + 20000 * std::pow(uniform(random), 3),
                                     0.08 + 0.12 * uniform(random), 0.2 + 0.6 * uniform(random)));
        made.Starts.push_back(Profile(twoTheta + 0.02 * (uniform(random) - 0.5), made.Truth.back().TopCounts * 0.9,
                                      made.Truth.back().Fwhm * 1.3, 0.5));
    }
    made.Background = {200, 0};
    const std::vector<int> flat(MadeUpPoints, 0);
    const FitData data{MadeUpStart, MadeUpStep, flat};
    FitSetupRec setup = WholePattern(data);
    setup.BackCoef = {200};
    made.Counts = ReplaceByFit(setup, made.Truth, data, [&] { return uniform(random); });
    return made;
}

/// The weighted sum of squares with the weights of the fit.
double WeightedSumSq(FitSetupRec setup, std::span<FitProfileRec> profiles, const FitData& data)
{
    const std::vector<double> pattern = CalcFit(setup, profiles, data);
    const FitWindow window(setup, data);
    double sum = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        sum += (window.Count(i) - pattern[i]) * (window.Count(i) - pattern[i]) / window.Variance(i);
    return sum;
}

/// The data, the weights as standard deviations, and a script that fits the same start values with the same
/// bounds.
void WriteFitykScript(const QString& folder, const QString& name, const MadeUpCase& made, const FitSetupRec& setup,
                      const FitData& data, const char* method)
{
    const FitWindow window(setup, data);
    std::ofstream points((folder + "/" + name + ".dat").toStdString());
    for (std::size_t i = 0; i < window.Size(); ++i)
        points << window.Angle(i) << ' ' << window.Count(i) << ' ' << std::sqrt(window.Variance(i)) << '\n';
    std::ofstream script((folder + "/" + name + ".fit").toStdString());
    const bool bounded = std::string_view(method) == "mpfit";
    script << "@0 < '" << name.toStdString() << ".dat':1:2:3:\n"
           << "set fitting_method = " << method << "\nset max_wssr_evaluations = 100000\n"
           << "define KeloPV(height, center, fwhm, shape) = height*((1-shape)*exp(-0.6931*(2*(x-center)/fwhm)^2)"
              "+shape/(1+(2*(x-center)/fwhm)^2))\n"
           << "F += Linear(a0=~" << setup.BackCoef[0] << ", a1=~0)\n";
    for (const FitProfileRec& start : made.Starts) {
        // That fitter ends after a few evaluations when a height or a width has a bound. Its unbounded
        // Levenberg-Marquardt is quickest with its own profile, the same function of half the width.
        if (bounded)
            script << "F += KeloPV(height=~" << start.NetHeight() << ", center=~" << start.TwoTheta << " ["
                   << start.TwoTheta - 0.1 << ":" << start.TwoTheta + 0.1 << "], fwhm=~" << start.Fwhm << ", shape=~"
                   << start.Mixing << " [0:1])\n";
        else
            script << "F += PseudoVoigt(height=~" << start.NetHeight() << ", center=~" << start.TwoTheta << ", hwhm=~"
                   << start.Fwhm / 2 << ", shape=~" << start.Mixing << ")\n";
    }
    std::ofstream truth((folder + "/" + name + ".truth").toStdString());
    for (const FitProfileRec& profile : made.Truth)
        truth << profile.TwoTheta << ' ' << profile.NetHeight() << ' ' << profile.Fwhm << ' ' << profile.Mixing << '\n';
    // Its listing on the terminal is cut short; the file is whole.
    script << "set ftol_rel = 1e-10\nset xtol_rel = 1e-10\nfit\ninfo peaks > '" << name.toStdString() << ".peaks'\n";
}

/// What the other fitter reached on a script: its weighted sum of squares, CPU seconds and fitted positions.
struct PeerFit {
    double SumOfSquares = NAN;
    double Seconds = NAN;
    std::vector<FitProfileRec> Fitted;
};

std::unique_ptr<QProcess> StartPeer(const QString& folder, const QString& name)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start("cfityk", {"-I", "-n", "-q", name + ".fit"});
    if (!process->waitForStarted())
        throw Error(ErrorNumber::InvalidArgument, "cfityk cannot be started; install Debian's fityk");
    return process;
}

PeerFit FinishPeer(QProcess& process, const QString& peaks, const MadeUpCase& made)
{
    process.waitForFinished(-1);
    QString output = QString::fromLocal8Bit(process.readAll());
    QFile listing(peaks);
    if (listing.open(QIODevice::ReadOnly))
        output += "\n" + QString::fromLocal8Bit(listing.readAll());
    PeerFit peer;
    peer.Fitted = made.Starts;
    std::size_t next = 0;
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.simplified().split(' ');
        if (line.startsWith("WSSR:") && words.size() > 1)
            peer.SumOfSquares = words[1].toDouble();
        else if (line.contains(" evaluations, ") && line.contains(" s. of CPU"))
            peer.Seconds = words[words.indexOf("s.") - 1].toDouble();
        else if (words.size() > 2 && (words[1] == "KeloPV" || words[1] == "PseudoVoigt") && next < peer.Fitted.size())
            peer.Fitted[next++].TwoTheta = words[2].toFloat();
    }
    if (std::isnan(peer.SumOfSquares) || next != made.Starts.size())
        throw Error(ErrorNumber::InvalidArgument, "cfityk gave no fit:\n" + output.right(2000));
    return peer;
}

struct Score {
    double WorstError = 0; // degrees, over the strong profiles
    int Lost = 0;          // strong profiles further than 0.05 degree from where they are
};

Score Compare(std::span<const FitProfileRec> truth, std::span<const FitProfileRec> fitted)
{
    Score score;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        if (truth[i].NetHeight() < StrongProfile)
            continue;
        const double error = std::abs(double(fitted[i].TwoTheta) - truth[i].TwoTheta);
        score.WorstError = std::max(score.WorstError, error);
        score.Lost += error > 0.05 ? 1 : 0;
    }
    return score;
}

struct BenchCase {
    QString Name;
    MadeUpCase Made;
    const char* PeerMethod;  // of the other fitter: Levenberg-Marquardt to its own end, or the bounded one; none
    double SumOfSquares = 0; // of our fit
    double Milliseconds = 0; // median
};

// The cases whose points grow with their profiles, so that the work of each profile stays the same: as many profiles
// to the points as fit-100 has.
constexpr int PointsPerProfile = MadeUpPoints / 100;

int MadeUpCases(QStringList arguments)
{
    // Another seed makes other patterns of the same kinds, for judging a change on more than one.
    unsigned seed = 1000;
    if (const qsizetype at = arguments.indexOf("--seed"); at >= 0 && at + 1 < arguments.size()) {
        seed = arguments[at + 1].toUInt();
        arguments.remove(at, 2);
    }
    const bool withPeer = !arguments.empty() && arguments[0] == "--fityk";
    QTemporaryDir temporary;
    const QString folder = arguments.size() == 2 ? arguments[1] : temporary.path();
    if (withPeer)
        QDir().mkpath(folder);
    std::vector<BenchCase> cases{{"easy-48", MakeEasyCase(), "levenberg_marquardt"}};
    for (const int profiles : {10, 48, 100})
        cases.push_back({QString("fit-%1").arg(profiles), MakeCase(profiles, seed + unsigned(profiles)), "mpfit"});
    for (const int profiles : {48, 96, 192}) {
        const int points = profiles * PointsPerProfile;
        cases.push_back({QString("fit-%1/%2").arg(profiles).arg(points),
                         MakeCase(profiles, seed + 7 * unsigned(profiles), points), nullptr});
    }

    std::printf("case\tprofiles\tweighted sum of squares\tat the truth\tworst position error\tlost\tvanished\t"
                "time (ms)\ton one core (ms)\n");
    for (BenchCase& one : cases) {
        MadeUpCase& made = one.Made;
        FitData data{MadeUpStart, MadeUpStep, made.Counts};
        FitSetupRec setup = WholePattern(data);
        if (withPeer && one.PeerMethod)
            WriteFitykScript(folder, one.Name, made, setup, data, one.PeerMethod);
        std::vector<FitProfileRec> fitted;
        FitOutcome outcome;
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run) {
            setup = WholePattern(data);
            fitted = made.Starts;
            runs.push_back(Milliseconds([&] { outcome = MRQFit(setup, fitted, data); }));
        }
        std::ranges::sort(runs);
        std::vector<double> alone;
        for (int run = 0; run < 3; ++run) {
            FitSetupRec single = WholePattern(data);
            std::vector<FitProfileRec> own = made.Starts;
            alone.push_back(Milliseconds([&] { MRQFit(single, own, data, {.Threads = 1}); }));
        }
        std::ranges::sort(alone);
        if (outcome.Status != FitStatus::Done)
            throw Error(ErrorNumber::InvalidArgument, "the fit failed");
        FitSetupRec truthSetup = setup;
        truthSetup.BackCoef = {made.Background[0] - made.Background[1] * float(MadeUpStart), made.Background[1]};
        const Score score = Compare(made.Truth, fitted);
        one.SumOfSquares = WeightedSumSq(setup, fitted, data);
        one.Milliseconds = runs[runs.size() / 2];
        std::printf("%s\t%d\t%.1f\t%.1f\t%.4f\t%d\t%d\t%.1f\t%.1f\n", qPrintable(one.Name), CountOf(made.Truth),
                    one.SumOfSquares, WeightedSumSq(truthSetup, made.Truth, data), score.WorstError, score.Lost,
                    CountOf(outcome.Vanished), one.Milliseconds, alone[1]);
    }
    if (!withPeer)
        return 0;

    // The other fitter runs the cases side by side, once ours are timed; it reports its own CPU time.
    std::erase_if(cases, [](const BenchCase& one) { return !one.PeerMethod; });
    std::vector<std::unique_ptr<QProcess>> peers; // ended if the bench fails
    for (const BenchCase& one : cases)
        peers.push_back(StartPeer(folder, one.Name));
    std::printf("\nDebian's fityk on the same data, weights and starts (scripts in %s):\n", qPrintable(folder));
    std::printf("case\tmethod\tits weighted sum of squares\tours / its\tits worst position error\tits time (ms)\t"
                "its time / ours\n");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PeerFit peer = FinishPeer(*peers[i], folder + "/" + cases[i].Name + ".peaks", cases[i].Made);
        std::printf("%s\t%s\t%.1f\t%.3f\t%.4f\t%.0f\t%.1f\n", qPrintable(cases[i].Name), cases[i].PeerMethod,
                    peer.SumOfSquares, cases[i].SumOfSquares / peer.SumOfSquares,
                    Compare(cases[i].Made.Truth, peer.Fitted).WorstError, 1000 * peer.Seconds,
                    1000 * peer.Seconds / cases[i].Milliseconds);
    }
    return 0;
}

int Fit(const QStringList& arguments)
{
    if (arguments.empty() || arguments[0] == "--fityk" || arguments[0] == "--seed")
        return MadeUpCases(arguments);
    if (arguments.size() != 2)
        throw Error(ErrorNumber::InvalidArgument, "a pattern and a list of start values are needed");
    std::vector<int> counts;
    std::vector<FitProfileRec> profiles;
    const auto points = ReadRows<2>(arguments[0], 2);
    for (const auto& [angle, count] : points)
        counts.push_back(int(std::lround(count)));
    const double start = points.front()[0];
    FitData data{start, (points.back()[0] - start) / double(points.size() - 1)};
    for (const auto& [twoTheta, height, fwhm, mixing] : ReadRows<4>(arguments[1], 1))
        profiles.push_back(Profile(twoTheta, height, fwhm, mixing));
    data.Counts = counts;

    FitSetupRec setup = WholePattern(data);
    FitOutcome outcome;
    const double time = Milliseconds([&] { outcome = MRQFit(setup, profiles, data); });
    if (outcome.Status != FitStatus::Done)
        throw Error(ErrorNumber::InvalidArgument, "the fit failed");

    std::printf("%.3f\t%.1f\n", time, WeightedSumSq(setup, profiles, data));
    for (const FitProfileRec& profile : profiles)
        std::printf("%.5f\t%d\t%.5f\t%.4f\n", profile.TwoTheta, profile.NetHeight(), profile.Fwhm, profile.Mixing);
    // What the program says against such a fit.
    if (const MissedSignal missed = MissedCounts(setup, profiles, data); missed.FarBeyondCounting())
        std::printf("doubtful: the profiles miss %.0f%% of the net counts beyond counting noise, at an R %.1f times "
                    "what the counts allow\n",
                    100 * missed.Share(), std::sqrt(missed.NoiseRatio()));
    return 0;
}

const Verb verb{"fit", "[--seed N] [--fityk [FOLDER] | PATTERN.xy STARTS.tsv]", Fit};

} // namespace

} // namespace kelo
