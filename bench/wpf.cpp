// kelo-bench wpf: whole pattern fitting of measured patterns against the structures of their phases.

#include "cases.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/model/overlays.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/index/referencepattern.h"
#include "engine/refdb/overlaystore.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/formula.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/overlayphase.h"
#include "engine/wholefit/refinewarnings.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfsettings.h"
#include "platform/error.h"
#include "verb.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace kelo {
namespace {

/// What is done to each pattern before it is fitted: its counts multiplied, its step divided (the counts in between
/// taken on the straight line between the measured points) and its angles shifted.
struct Variation {
    double Counts = 1;
    int StepParts = 1;
    double Zero = 0;    // degrees
    double Fewer = 1;   // share of the counts kept, each count by chance
    double Hump = 0;    // height of a broad hump on the background, in units of its level
    double Foreign = 0; // height of the strongest line of a phase not in the model, in units of the highest count
};

struct Setup {
    StandardRounds Rounds;
    bool Damp = false;          // "Damp Parameter Shifts"
    bool NegativeScale = false; // "Allow Negative Scale Factor", off by default
    bool PositiveB = false;     // "Allow Negative Isotropic B" off, which is on by default
    bool SqrtWeights = false;   // "LS Weighting in 1 / Sqr(I)"
    bool SizeStrain = false;    // "Fit Size/Strain", and each phase's crystallite size and strain on its line
    Variation Change;
    double Brindley = 0; // particle size in micrometres of the micro-absorption correction; 0 for none
    QMap<QString, std::array<int, 3>> Orientations; // by the CIF's name without extension
    QString Set;                                    // of the cases' table; empty for all
    /// With `--cards REFERENCES.tsv`, each phase is the structureless phase of the first card of its name in the
    /// table, its lines and cell, as the fitting window takes an overlay, in place of its CIF.
    QMap<QString, CardId> Cards; // by the name in lower case
};

/// The structures of the CIFs, with the orientation vectors of the setup.
std::vector<Structure> ReadStructures(const QStringList& cifs, const Setup& setup)
{
    std::vector<Structure> structures;
    for (const QString& cif : cifs) {
        StructureRead read = ReadCif(cif, StructRec{});
        const QString name = QFileInfo(cif).completeBaseName();
        if (read.Value.Name.isEmpty())
            read.Value.Name = name;
        if (const auto vector = setup.Orientations.find(name); vector != setup.Orientations.end())
            read.Value.Header.OrientVector1 = *vector;
        structures.push_back(std::move(read.Value));
    }
    return structures;
}

/// The current pattern with its radiation, varied as the setup asks.
WPFData BenchData(const Setup& setup)
{
    WPFData data = CurrentWPFData();
    const Variation& change = setup.Change;
    const int parts = std::max(change.StepParts, 1);
    if (change.Counts != 1 || parts != 1) {
        std::vector<double> counts;
        for (std::size_t k = 0; k < data.Counts.size(); ++k) {
            const double next = k + 1 < data.Counts.size() ? data.Counts[k + 1] : data.Counts[k];
            for (int part = 0; part < parts && (part == 0 || k + 1 < data.Counts.size()); ++part) {
                const double share = double(part) / parts;
                counts.push_back(std::round(change.Counts * (data.Counts[k] * (1 - share) + next * share)));
            }
        }
        data.Counts = std::move(counts);
        data.Step /= parts;
        // The bench fits the counts alone: no point weights, fixed curve or overlaid scans.
        data.Weights.clear();
        data.FixedCurve.clear();
        data.Overlays.clear();
    }
    data.Start += change.Zero;
    if (change.Fewer != 1 || change.Hump != 0 || change.Foreign != 0) {
        data.Weights.clear();
        data.FixedCurve.clear();
        data.Overlays.clear();
    }
    if (change.Fewer != 1) {
        // Each count kept with the chance given, as a shorter measurement would have counted it.
        std::mt19937 random(20261230);
        for (double& y : data.Counts) {
            std::binomial_distribution<long> kept(static_cast<long>(std::max(0.0, std::round(y))), change.Fewer);
            y = static_cast<double>(kept(random));
        }
    }
    if (change.Hump != 0 && !data.Counts.empty()) {
        // A glass or a holder: a gaussian hump 10 degrees wide at 25 degrees (or a sixth into the range when that
        // lies outside it) on the level below which a fifth of the counts lie.
        std::vector<double> sorted = data.Counts;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 5), sorted.end());
        const double level = sorted[sorted.size() / 5];
        const double centre = 25 > data.Start && 25 < data.End() ? 25 : data.Start + (data.End() - data.Start) / 6;
        const double sigma = 10 / 2.3548;
        for (int k = 0; k < data.Points(); ++k)
            data.Counts[k] +=
                std::round(change.Hump * level * std::exp(-0.5 * std::pow((data.TwoTheta(k) - centre) / sigma, 2)));
    }
    if (change.Foreign != 0 && !data.Counts.empty()) {
        // The six strongest lines of calcite, 0.1 degree wide, none of whose phases the model has.
        constexpr std::array<std::pair<double, double>, 6> lines{
            {{3.035, 100}, {2.285, 18}, {2.095, 18}, {1.913, 17}, {1.875, 17}, {2.495, 14}}};
        const double top = *std::ranges::max_element(data.Counts);
        const double sigma = 0.1 / 2.3548;
        for (const auto& [d, share] : lines) {
            const double sine = data.Lambda1 / (2 * d);
            if (sine >= 1)
                continue;
            const double at = 2 * std::asin(sine) * 180 / std::numbers::pi;
            for (int k = 0; k < data.Points(); ++k)
                if (std::abs(data.TwoTheta(k) - at) < 1)
                    data.Counts[k] += std::round(change.Foreign * top * share / 100 *
                                                 std::exp(-0.5 * std::pow((data.TwoTheta(k) - at) / sigma, 2)));
        }
    }
    return data;
}

/// The weighted profile R with the weights 1/y, over the fitted range.
double ProfileRwp(const WPFData& data, const WPFResult& result)
{
    double residual = 0, total = 0;
    const WPFGlobalRec& g = result.Model.Global;
    for (int k = 0; k < data.Points(); ++k) {
        if (data.TwoTheta(k) < g.From2T || data.TwoTheta(k) > g.To2T)
            continue;
        const double y = std::max(data.Counts[k], 1.0);
        residual += std::pow(y - result.Pattern.Calc[k], 2) / y;
        total += y;
    }
    return std::sqrt(residual / total);
}

/// Takes the options out of the arguments.
Setup TakeSetup(QStringList& args)
{
    Setup setup;
    setup.Rounds.Displacement = args.removeAll(QStringLiteral("--displacement")) > 0;
    setup.Rounds.OverallB = args.removeAll(QStringLiteral("--b")) > 0;
    setup.Damp = args.removeAll(QStringLiteral("--damp")) > 0;
    setup.NegativeScale = args.removeAll(QStringLiteral("--negative-scale")) > 0;
    setup.PositiveB = args.removeAll(QStringLiteral("--positive-b")) > 0;
    setup.SqrtWeights = args.removeAll(QStringLiteral("--sqrt-weights")) > 0;
    setup.SizeStrain = args.removeAll(QStringLiteral("--size-strain")) > 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--set")); at >= 0) {
        setup.Set = args.value(at + 1);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const auto number = [&args](const QString& option, double fallback) {
        const qsizetype at = args.indexOf(option);
        if (at < 0)
            return fallback;
        bool ok = false;
        const double value = args.value(at + 1).toDouble(&ok);
        if (!ok)
            throw Error(ErrorNumber::InvalidArgument, option + " takes a number");
        args.remove(at, 2);
        return value;
    };
    setup.Change.Counts = number(QStringLiteral("--counts"), 1);
    setup.Change.StepParts = static_cast<int>(number(QStringLiteral("--step-parts"), 1));
    setup.Change.Zero = number(QStringLiteral("--zero"), 0);
    setup.Change.Fewer = number(QStringLiteral("--fewer"), 1);
    setup.Change.Hump = number(QStringLiteral("--hump"), 0);
    setup.Change.Foreign = number(QStringLiteral("--foreign"), 0);
    if (setup.Change.Counts <= 0 || setup.Change.StepParts < 1)
        throw Error(ErrorNumber::InvalidArgument, "--counts takes a factor above 0 and --step-parts a count from 1");
    if (setup.Change.Fewer <= 0 || setup.Change.Fewer > 1 || setup.Change.Hump < 0 || setup.Change.Foreign < 0)
        throw Error(ErrorNumber::InvalidArgument,
                    "--fewer takes a share above 0 up to 1, --hump and --foreign a height from 0");
    if (const qsizetype at = args.indexOf(QStringLiteral("--brindley")); at >= 0) {
        bool ok = false;
        setup.Brindley = args.value(at + 1).toDouble(&ok);
        if (!ok || setup.Brindley <= 0)
            throw Error(ErrorNumber::InvalidArgument, "--brindley takes the particle size in micrometres");
        args.remove(at, 2);
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--cards")); at >= 0) {
        const QString table = args.value(at + 1);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
        std::vector<ReferencePattern> patterns = ReadPatternTable(table, 1);
        // The database goes into the run's own profile, as a search's does, not into the folder that the run is
        // started from, where two runs side by side would write over each other's.
        UserNameSetup();
        for (std::size_t i = 0; i < patterns.size(); ++i)
            if (const QString name = patterns[i].Name.toLower(); !setup.Cards.contains(name))
                setup.Cards[name] = {1 + int(i) / ListLimit, 1 + int(i) % ListLimit};
        BuildDatabase(std::move(patterns));
    }
    while (true) {
        const qsizetype at = args.indexOf(QStringLiteral("--orientation"));
        if (at < 0)
            break;
        // NAME:H,K,L
        const QStringList parts = args.value(at + 1).split(u':');
        const QStringList hkl = parts.value(1).split(u',');
        if (parts.size() != 2 || hkl.size() != 3)
            throw Error(ErrorNumber::InvalidArgument, "--orientation takes NAME:H,K,L");
        setup.Orientations[parts[0]] = {hkl[0].toInt(), hkl[1].toInt(), hkl[2].toInt()};
        args.remove(at, 2);
    }
    return setup;
}

/// The phases of the cards of these names as structureless phases of the model, each from its card overlaid on the
/// current pattern; false where a card gives no phase.
bool AddCardPhases(WPFModel& model, const WPFData& data, const QStringList& names, const Setup& setup)
{
    RefOverlay.Clear();
    for (const QString& name : names) {
        CardEntry card{.Id = setup.Cards.value(name.toLower())};
        CellRec cell;
        if (!LoadOverlayCard(card) || !OverlayToCell(OverlayCount(), cell))
            return false;
        const OverlayRec& overlay = RefOverlay[OverlayCount()];
        if (!AddOverlayPhase(model, overlay, cell, CellUnits, data.End(), PDFNumText(overlay.Id)))
            return false;
        // The instrument's terms stay those of the standard rounds, which refine the zero or the displacement alone.
        const bool displacement = model.Global.GlobalParam[Displacement].Flag;
        InitPhaseParams(model, model.LastPhase());
        model.Global.GlobalParam[Displacement].Flag = displacement;
        // The range ends where the phase's lines do, as the window limits it when it takes the overlay.
        InitRange2T(model, SpanOf(data), false);
    }
    return true;
}

WPFResult RefineCurrent(const WPFData& data, const QStringList& cifs, const Setup& setup, double& ms)
{
    WPFModel model =
        StandardRoundsModel(data, ReadStructures(setup.Cards.isEmpty() ? cifs : QStringList{}, setup), setup.Rounds);
    if (!setup.Cards.isEmpty() && !AddCardPhases(model, data, cifs, setup))
        return {};
    model.Global.OptDampShifts = setup.Damp;
    model.Global.OptNegScale = setup.NegativeScale;
    if (setup.PositiveB)
        model.Global.OptNegB = false;
    model.Global.OptWeightSqrt = setup.SqrtWeights;
    if (setup.SizeStrain)
        model.Global.SizeMode = SizeStrainMode::SizeAndStrain;
    if (setup.Brindley > 0) {
        model.Global.Brindley = true;
        model.Global.GlobalParticleSize = static_cast<float>(setup.Brindley);
    }
    WPFResult result;
    ms = Milliseconds([&] { result = RefineWholePattern(model, data, {}); });
    return result;
}

/// How a fit ended: its closing message and, when it halted, the parameters whose last shift exceeded Eps ESDs.
QString EndOf(const WPFResult& result)
{
    QString text = result.Message;
    if (result.End == WPFEnd::Halted && !result.Unconverged.empty()) {
        QStringList labels;
        const int used = CountUsedPhases(result.Model, false);
        for (const WPFUnconverged& param : result.Unconverged)
            labels << ParamLabel(result.Model, param.Desc, used);
        text += " (shift above Eps ESDs: " + labels.join(", ") + ")";
    }
    return text;
}

/// The warning that the fitting window gives after a refinement at its default threshold of lattice drift, on one
/// line; empty when it gives none.
QString WarningOf(const WPFResult& result)
{
    QString text = RefineWarnings(result.Model, WPFWindowOptions{}.LatticeDrift / 100, false);
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("; ")).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', QStringLiteral(", "));
    return text;
}

/// The figures of one set of cases.
struct SetFigures {
    double Squares = 0;
    double Worst = 0;
    QString WorstAt;
    int Phases = 0;
    int Fits = 0;
    int Converged = 0;
    int Doubted = 0;
};

/// The overall temperature factors that were refined, by phase.
QString BValues(const WPFModel& model)
{
    QStringList values;
    for (const WPFPhase& phase : model.Phases)
        if (const WPFParamRec& b = phase.Rec.PhaseParam[OverallB]; b.Flag)
            values << phase.Model.Name + " B=" + QString::number(b.Value, 'f', 2);
    return values.join(", ");
}

/// The crystallite size and strain of each phase by the Williamson-Hall line of its refined widths.
QString SizeStrainOf(const WPFModel& model, const WPFData& data)
{
    QStringList phases;
    for (int p = 0; p <= model.LastPhase(); ++p)
        phases << model.Phases[p].Model.Name + " " + SizeStrainText(model, data, p, {});
    return phases.join("; ");
}

/// The CIF of a phase: its name in lower case without brackets, in the first of the folders that has it.
QString CifOf(const QString& phase, const QStringList& folders)
{
    QString name = phase.toLower();
    name.remove(u'(').remove(u')');
    for (const QString& folder : folders)
        if (const QString path = folder + u'/' + name + QStringLiteral(".cif"); QFileInfo::exists(path))
            return path;
    return folders.value(0) + u'/' + name + QStringLiteral(".cif");
}

/// The mixtures of the table (of its set `--set`) whose phases all have a CIF in the folders and add up to the whole:
/// each case's weight fractions beside the weighed ones and how its fit ended; per set the RMS error of the weight
/// fractions and the number of fits that converged; how many were skipped and why. Non-zero when none was refined.
int RefineCases(const QString& table, const QStringList& folders, const Setup& setup)
{
    QMap<QString, SetFigures> sets;
    QMap<QString, int> skipped; // cases of the set that were not refined, by why
    ForEachCase(table, [&](const CaseField& field) {
        const QStringList names = field("phases").split(u';', Qt::SkipEmptyParts);
        const QStringList weighed = field("wt_pct").split(u';', Qt::SkipEmptyParts);
        QStringList cifs;
        double total = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            cifs << CifOf(names[i], folders);
            total += weighed.value(i).toDouble();
        }
        if (!setup.Set.isEmpty() && field("set") != setup.Set)
            return;
        const QString skip =
            names.isEmpty() || names.size() != weighed.size()
                ? QStringLiteral("without a weighed amount for each phase")
            : std::abs(total - 100) > 1 ? QStringLiteral("whose weighed amounts do not add up to 100 %")
            : setup.Cards.isEmpty() &&
                    !std::ranges::all_of(cifs, [](const QString& cif) { return QFileInfo::exists(cif); })
                ? QStringLiteral("without a CIF for each phase")
            : !setup.Cards.isEmpty() &&
                    !std::ranges::all_of(names,
                                         [&](const QString& name) { return setup.Cards.contains(name.toLower()); })
                ? QStringLiteral("without a card of each phase's name")
                : QString();
        if (!skip.isEmpty()) {
            ++skipped[skip];
            return;
        }
        double ms = 0;
        const WPFData data = BenchData(setup);
        const WPFResult result = RefineCurrent(data, setup.Cards.isEmpty() ? cifs : names, setup, ms);
        if (result.Model.Phases.size() != std::size_t(names.size())) {
            ++skipped[QStringLiteral("whose cards gave no phase")];
            return;
        }
        SetFigures& figures = sets[field("set")];
        ++figures.Fits;
        figures.Converged += result.End == WPFEnd::Converged ? 1 : 0;
        std::printf("%s", qPrintable(field("file")));
        for (qsizetype i = 0; i < names.size(); ++i) {
            const double found = 100 * result.Model.Phases[static_cast<std::size_t>(i)].Rec.WtFraction;
            const double error = found - weighed[i].toDouble();
            figures.Squares += error * error;
            ++figures.Phases;
            if (std::abs(error) > std::abs(figures.Worst)) {
                figures.Worst = error;
                figures.WorstAt = names[i] + " in " + field("file");
            }
            const float variance = result.Model.Phases[static_cast<std::size_t>(i)].Rec.WtVariance;
            std::printf("\t%s %.2f(%.2f) (%s)", qPrintable(names[i]), found, 100 * std::sqrt(std::max(0.0F, variance)),
                        qPrintable(weighed[i]));
        }
        const WPFAgreement& a = result.Pattern.Agreement;
        std::printf("\tRwp=%.2f%% R=%.2f%% E=%.2f%% beyond counting %.1f%%\t%.0f ms\t%s",
                    100 * ProfileRwp(data, result), 100 * a.R, 100 * a.ExpectedR, 100 * a.Excess, ms,
                    qPrintable(EndOf(result)));
        figures.Doubted += result.Doubts.isEmpty() ? 0 : 1;
        if (!result.Doubts.isEmpty())
            std::printf("\tDoubt: %s", qPrintable(result.Doubts.join("; ")));
        std::printf("\t%s\n", qPrintable(BValues(result.Model)));
        if (setup.SizeStrain)
            std::printf("\t%s\n", qPrintable(SizeStrainOf(result.Model, data)));
        if (const QString warning = WarningOf(result); !warning.isEmpty())
            std::printf("\t%s\n", qPrintable(warning));
    });
    for (auto set = sets.cbegin(); set != sets.cend(); ++set) {
        const SetFigures& f = set.value();
        std::printf("%s: %d phases: %.2f wt%% RMS, at worst %+.2f (%s); %d of %d fits converged, %d doubted\n",
                    qPrintable(set.key()), f.Phases, f.Phases > 0 ? std::sqrt(f.Squares / f.Phases) : 0.0, f.Worst,
                    qPrintable(f.WorstAt), f.Converged, f.Fits, f.Doubted);
    }
    for (auto why = skipped.cbegin(); why != skipped.cend(); ++why)
        std::printf("skipped %d cases %s\n", why.value(), qPrintable(why.key()));
    if (sets.isEmpty()) {
        std::fprintf(stderr, "no case%s was refined\n",
                     setup.Set.isEmpty() ? "" : qPrintable(QStringLiteral(" of set ") + setup.Set));
        return 1;
    }
    return 0;
}

int Main(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool single = args.removeAll(QStringLiteral("--single")) > 0;
    const bool cases = args.removeAll(QStringLiteral("--cases")) > 0;
    const Setup setup = TakeSetup(args);
    if (args.size() < (cases ? 2 : 3))
        return 2;
    if (LoadSGTables(true))
        throw Error(ErrorNumber::FileNotFound, QStringLiteral("structure tables"));
    if (cases)
        return RefineCases(args[0], args[1].split(u':', Qt::SkipEmptyParts), setup);
    if (!setup.Cards.isEmpty())
        for (const QString& name : args.mid(2))
            if (!setup.Cards.contains(name.toLower()))
                throw Error(ErrorNumber::InvalidArgument, "the reference table has no card named " + name);
    LoadPattern(args[0]);
    SetRadiation(args[1].toDouble(), !single);
    const WPFData data = BenchData(setup);
    double ms = 0;
    const WPFResult result = RefineCurrent(data, args.mid(2), setup, ms);
    if (result.Model.Phases.size() != std::size_t(args.size() - 2))
        throw Error(ErrorNumber::InvalidArgument, "a card gives no phase of its lines and cell");
    for (const WPFPhase& phase : result.Model.Phases) {
        const WPFPhaseRec& r = phase.Rec;
        auto esd = [](const WPFParamRec& p) { return p.Variance > 0 ? std::sqrt(p.Variance) : 0.0; };
        std::printf("%-24s a=%.5f(%.5f) b=%.5f(%.5f) c=%.5f(%.5f) al=%.3f be=%.3f ga=%.3f  Wt%%=%.2f(%.2f)",
                    qPrintable(phase.Model.Name), r.CellLengths[0].Value, esd(r.CellLengths[0]), r.CellLengths[1].Value,
                    esd(r.CellLengths[1]), r.CellLengths[2].Value, esd(r.CellLengths[2]), r.CellAngles[0].Value,
                    r.CellAngles[1].Value, r.CellAngles[2].Value, 100 * r.WtFraction,
                    100 * std::sqrt(std::max(0.0F, r.WtVariance)));
        if (r.PhaseParam[OverallB].Flag)
            std::printf("  B=%.3f(%.3f)", r.PhaseParam[OverallB].Value, esd(r.PhaseParam[OverallB]));
        if (HasOrientationVector(phase.Model, MarchR1))
            std::printf("  r1=%.4f(%.4f)", r.PhaseParam[MarchR1].Value, esd(r.PhaseParam[MarchR1]));
        std::printf("\n");
    }
    const WPFGlobalRec& g = result.Model.Global;
    std::printf("zero=%.4f displacement=%.4f mixing=%.4f%+.4f*2T skew=%.4f,%.4f\n", g.GlobalParam[ZeroOffset].Value,
                g.GlobalParam[Displacement].Value, g.MixParam[0].Value, g.MixParam[1].Value, g.SkewParam[0].Value,
                g.SkewParam[1].Value);
    std::printf("Rwp=%.2f%% R=%.2f%% E=%.2f%% beyond counting %.1f%% cycles=%d time=%.0f ms  %s\n",
                100 * ProfileRwp(data, result), 100 * result.Pattern.Agreement.R,
                100 * result.Pattern.Agreement.ExpectedR, 100 * result.Pattern.Agreement.Excess, result.Iterations, ms,
                qPrintable(EndOf(result)));
    for (const QString& doubt : result.Doubts)
        std::printf("Doubt: %s\n", qPrintable(doubt));
    if (const QString warning = WarningOf(result); !warning.isEmpty())
        std::printf("%s\n", qPrintable(warning));
    return 0;
}

const Verb verb{"wpf",
                "PATTERN WAVELENGTH CIF... | --cases CASES.tsv CIF-FOLDER[:CIF-FOLDER...] [--set SET]; [--single] "
                "[--cards REFERENCES.tsv] [--displacement] [--b] [--positive-b] [--sqrt-weights] [--damp] "
                "[--negative-scale] [--size-strain] "
                "[--brindley MICRONS] [--orientation NAME:H,K,L]... [--counts FACTOR] [--step-parts N] "
                "[--zero DEGREES] [--fewer SHARE] [--hump HEIGHT] [--foreign HEIGHT]",
                Main};

} // namespace
} // namespace kelo
