// Quantifies measured mixtures of weighed phases: identifies each case as a user's first search does, with the
// built-in parameters (or with a preset that is named), overlays the checked phases, fits profiles at their lines and
// takes the weight fractions by RIR from the reference table's values. Prints for each case its file, then each
// phase's reference id and weight percent; the error against the weighed values goes to standard error, per set of
// the cases: the RMS error, the worst phase and the phases left without a weight.
// A card stands for a weighed phase when it bears its name, or when it is a card of that name by its elements,
// space group and cell volume.
// The patterns can be varied first, as another laboratory would measure them: more or fewer counts, a finer or coarser
// step, a zero error, a shorter range, K-alpha-2 stripped, other spacings. The database can be padded with cards of
// other cells, as for the search, and can lack the cards of named phases, so that the search must take an isotype or a
// doped card in their place, which then stands for the phase: a card of its space group whose cell volume is near. The
// search can allow only the elements that each case names, and can take a solid-solution range. The counts can be
// those of a variable slit, and the lines those of a variable slit, as the preference shows them.

#include "cases.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/settings/defaults.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profiles.h"
#include "engine/macros/runner.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/quant/assay.h"
#include "engine/quant/calibration.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/index/referencepattern.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/atomdata.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "variation.h"
#include "verb.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

namespace kelo {
namespace {

/// The road of a task macro with no display: as the program reads the pattern, forgetting what was done to the one
/// before, then a macro searches with the current settings, overlays the hits and assays.
bool AssayByMacro()
{
    Pattern scan = CurrentScan;
    scan.Anode = PlotState.AnodeIndex;
    const bool doublet = Ka2Present;
    InstallPattern(std::move(scan));
    Ka2Present = doublet;
    SaveLines(MacroFileName(1), {"[MACRO] Assay", "[DELAY] 0, 1, 0, 0", "[10100]", "[10104]", "[10120]", "[END]"});
    MacroIndex = 1;
    RunTaskMacro();
    return std::ranges::any_of(RefOverlay, [](const OverlayRec& phase) { return phase.WtPct > 0; });
}

/// A mixture whose weighed fractions sum to the whole specimen; a specimen with amorphous content or a phase that the
/// weighing leaves out cannot be checked by fractions that sum to 1.
bool IsWeighedMixture(const CaseField& field)
{
    const QStringList weighed = field("wt_pct").split(u';', Qt::SkipEmptyParts);
    double sum = 0;
    for (const QString& value : weighed)
        sum += Val(value);
    constexpr double Tolerance = 1.5; // per cent, for rounding of the weighed values
    return weighed.size() >= 2 && std::abs(sum - 100) <= Tolerance;
}

struct Worst {
    double Error = 0;
    QString Where;
};

struct SetResult {
    double Squares = 0;
    int Phases = 0;
    int Mixtures = 0;
    int Unweighed = 0;      // weighed phases that got no weight
    int WithoutWeights = 0; // mixtures that got none at all
    Worst Largest;
};

/// The options after the references and the cases.
struct Options {
    bool Macro = false;
    bool Chemistry = false;    // the search allows only the case's elements
    bool Calibrations = false; // the mixtures of one set of phases calibrate each other
    bool SlitLines = false;    // the lines with their variable-slit intensities, as the preference shows them
    bool SlitCounts = false;   // the counts as a variable slit measures them
    std::optional<QString> OnlySet;
    QStringList LeftOut; // phases whose cards the database lacks
    Variation Change;
};

/// Makes the current pattern one measured with a slit that keeps the irradiated length: each count in proportion to
/// the sine of its angle, as much as the fixed slit's at 60°.
void MeasureWithVariableSlit()
{
    Pattern scan = CurrentScan;
    for (int point = 0; point < scan.NumPoints(); ++point) {
        const double angle = scan.StartAngle + point * double(scan.StepSize);
        scan.Counts[point] = qRound(scan.Counts[point] * 2 * std::sin(angle / 2 * std::numbers::pi / 180));
    }
    scan.UpdateExtent();
    const bool doublet = Ka2Present;
    InstallPattern(std::move(scan), ScanOrigin::Derived);
    Ka2Present = doublet;
}

/// Reads the options; those of the quantification go to its setup.
Options ReadOptions(const QStringList& arguments)
{
    const auto value = [&arguments](const char* option) -> std::optional<double> {
        const qsizetype at = arguments.indexOf(option);
        return at >= 0 ? std::optional(Val(arguments.value(at + 1))) : std::nullopt;
    };
    if (const std::optional<double> size = value("--brindley")) {
        QuantSetup.Brindley = true;
        QuantSetup.ParticleSize = float(*size);
    }
    if (arguments.contains("--height"))
        QuantSetup.PeakMeasure = QuantMeasure::Height;
    Options options;
    options.Macro = arguments.contains("--macro");
    options.Chemistry = arguments.contains("--chemistry");
    options.Calibrations = arguments.contains("--calibrations");
    options.SlitLines = arguments.contains("--variable-slit-lines");
    options.SlitCounts = arguments.contains("--variable-slit-counts");
    if (arguments.contains("--set"))
        options.OnlySet = arguments.value(arguments.indexOf("--set") + 1);
    if (arguments.contains("--without"))
        options.LeftOut = arguments.value(arguments.indexOf("--without") + 1).split(u';', Qt::SkipEmptyParts);
    options.Change = ReadVariation(arguments);
    return options;
}

/// Identifies and assays the current pattern from nothing found before; whether it got weights.
bool Assay(bool macro, int database)
{
    SMHits.Clear();
    RefOverlay.Clear();
    EraseFits();
    if (macro)
        return AssayByMacro();
    DoSearchMatch(SMMode::Databases, database);
    // The hits that the specimen holds are checked, as the analysis of the hit list does it for the user.
    RunSearchMatch(SMRun::Macro);
    OverlayTaggedHits();
    return RunRapidAssay();
}

/// The case's file, then each phase's reference and weight percent.
void PrintWeights(const QString& file, bool done)
{
    QStringList cells{file};
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const OverlayRec& phase = RefOverlay[p];
        const std::optional<ReferencePattern> card = ReadPattern({.Id = phase.Id, .Db = phase.Db});
        cells << (card ? card->Note : phase.Name) << QString::number(done ? 100 * phase.WtPct : 0, 'f', 2);
    }
    if (const QStringList doubts = done ? AssayDoubts() : QStringList(); !doubts.isEmpty())
        cells << "Doubt: " + doubts.join("; ");
    std::printf("%s\n", qPrintable(cells.join(u'\t')));
}

/// What makes two cards one phase where their names differ: the elements besides hydrogen, the space group and the
/// cell volume, as the scoring of the identification judges a hit.
struct PhaseIdentity {
    std::set<QString> Elements;
    int Group = 0;
    double Volume = 0;

    bool IsAlike(const PhaseIdentity& other) const
    {
        constexpr double VolumeTolerance = 0.03;
        return Elements == other.Elements && IsNear(other, VolumeTolerance);
    }

    /// A card of another composition in the same structure: an isotype, a solid solution or a doped phase.
    bool IsIsotype(const PhaseIdentity& other) const
    {
        constexpr double VolumeTolerance = 0.10;
        return IsNear(other, VolumeTolerance);
    }

private:
    bool IsNear(const PhaseIdentity& other, double volumeTolerance) const
    {
        return Group == other.Group && Volume > 0 && other.Volume > 0 &&
               std::abs(Volume / other.Volume - 1) < volumeTolerance;
    }
};

PhaseIdentity IdentityOf(const ReferencePattern& card)
{
    PhaseIdentity identity{.Group = card.Summary.SGNumber, .Volume = VolumeOf(card.Summary)};
    static const QRegularExpression symbol(QStringLiteral("[A-Z][a-z]?"));
    for (auto match = symbol.globalMatch(card.Formula); match.hasNext();)
        identity.Elements.insert(match.next().captured());
    identity.Elements.erase(QStringLiteral("H"));
    return identity;
}

/// The identities of the reference table's cards, by their name.
using Namesakes = std::map<QString, std::vector<PhaseIdentity>>;

Namesakes NamesakesOf(const std::vector<ReferencePattern>& cards)
{
    Namesakes namesakes;
    for (const ReferencePattern& card : cards)
        namesakes[card.Name].push_back(IdentityOf(card));
    return namesakes;
}

/// Of the weighed phases `names`, the one that the overlay's card is: the first whose name it bears, else the first
/// that a card of that name has the identity of, else the first left out of the database that a card of that name
/// is an isotype of; -1 for none.
qsizetype WeighedPhaseOf(const OverlayRec& phase, const QStringList& names, const Namesakes& namesakes,
                         const QStringList& leftOut)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (phase.Name.contains(names[i], Qt::CaseInsensitive))
            return i;
    const std::optional<ReferencePattern> card = ReadPattern({.Id = phase.Id, .Db = phase.Db});
    if (!card)
        return -1;
    const PhaseIdentity identity = IdentityOf(*card);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto same = namesakes.find(names[i]);
        if (same != namesakes.end() &&
            std::ranges::any_of(same->second, [&](const PhaseIdentity& known) { return known.IsAlike(identity); }))
            return i;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto same = namesakes.find(names[i]);
        if (leftOut.contains(names[i]) && same != namesakes.end() &&
            std::ranges::any_of(same->second, [&](const PhaseIdentity& known) { return known.IsIsotype(identity); }))
            return i;
    }
    return -1;
}

/// Adds the errors of a case against its weighed values to its set, each known phase by its name or its identity.
void Compare(const CaseField& field, bool done, const Namesakes& namesakes, const QStringList& leftOut, SetResult& set)
{
    ++set.Mixtures;
    set.WithoutWeights += done ? 0 : 1;
    const QStringList names = field("phases").split(u';');
    const QStringList weighed = field("wt_pct").split(u';');
    std::vector<double> found(std::size_t(names.size()));
    std::vector<bool> weighted(std::size_t(names.size()));
    for (int p = 1; done && p <= QuantPhaseCount(); ++p) {
        if (const qsizetype i = WeighedPhaseOf(RefOverlay[p], names, namesakes, leftOut); i >= 0) {
            found[std::size_t(i)] += 100 * RefOverlay[p].WtPct;
            weighted[std::size_t(i)] = weighted[std::size_t(i)] || RefOverlay[p].WtPct > 0;
        }
    }
    for (qsizetype i = 0; i < names.size() && i < weighed.size(); ++i) {
        const double error = found[std::size_t(i)] - Val(weighed[i]);
        set.Squares += error * error;
        ++set.Phases;
        set.Unweighed += weighted[std::size_t(i)] ? 0 : 1;
        if (std::abs(error) > std::abs(set.Largest.Error))
            set.Largest = {error, field("file") + " " + names[i]};
    }
}

/// A weighed mixture's measured intensities, by the order of its weighed phases.
struct MeasuredMixture {
    QString File;
    std::vector<double> Weights; // fractions
    std::array<std::vector<double>, 2> Meas;
    std::array<std::vector<double>, 2> Variances;
};

/// The current assay's intensities of the weighed phases, as a calibration takes them from the sample.
MeasuredMixture Measured(const CaseField& field, const Namesakes& namesakes, const QStringList& leftOut)
{
    const QStringList names = field("phases").split(u';');
    const QStringList weighed = field("wt_pct").split(u';');
    MeasuredMixture mixture{.File = field("file")};
    for (auto* values :
         {&mixture.Weights, &mixture.Meas[0], &mixture.Meas[1], &mixture.Variances[0], &mixture.Variances[1]})
        values->assign(std::size_t(names.size()), 0);
    for (qsizetype i = 0; i < names.size(); ++i)
        mixture.Weights[std::size_t(i)] = Val(weighed.value(i)) / 100;
    StoreSampleTotals();
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const qsizetype i = WeighedPhaseOf(RefOverlay[p], names, namesakes, leftOut);
        for (int m = 0; i >= 0 && m < 2; ++m) {
            mixture.Meas[m][std::size_t(i)] += QuantSamples.front().Meas[m].at(p - 1);
            mixture.Variances[m][std::size_t(i)] += QuantSamples.front().MeasVar[m].at(p - 1);
        }
    }
    return mixture;
}

/// Each mixture of a set of phases is the sample of the others' calibrations, external and with the first phase as
/// internal standard, each straight and curved; prints the weights found and the doubts, and counts the doubted.
void CalibrateEachOther(const QStringList& names, const std::vector<MeasuredMixture>& mixtures)
{
    const int n = int(names.size());
    int calibrations = 0;
    int doubted = 0;
    double squares = 0;
    int weighed = 0;
    for (std::size_t sample = 0; sample < mixtures.size(); ++sample) {
        RefOverlay.Clear();
        for (const QString& name : names)
            RefOverlay.Add({.Name = name});
        QuantSamples.clear();
        for (std::size_t j : [&] {
                 std::vector<std::size_t> order{sample};
                 for (std::size_t k = 0; k < mixtures.size(); ++k)
                     if (k != sample)
                         order.push_back(k);
                 return order;
             }()) {
            QuantSampleRec& record = QuantSamples.emplace_back();
            record.PatternFile = mixtures[j].File;
            for (int p = 0; p < n; ++p) {
                record.Use.at(p) = true;
                record.WtFrac.at(p) = float(mixtures[j].Weights[std::size_t(p)]);
                for (int m = 0; m < 2; ++m) {
                    record.Meas[m].at(p) = int(mixtures[j].Meas[m][std::size_t(p)]);
                    record.MeasVar[m].at(p) = float(mixtures[j].Variances[m][std::size_t(p)]);
                }
            }
        }
        for (const QuantSource method : {QuantSource::External, QuantSource::Internal}) {
            for (const bool other : {false, true}) {
                RefOverlay[1].IntStd = method == QuantSource::Internal;
                QuantSetup.ExtParabolic = other;
                QuantSetup.ExtZero = false;
                QuantSetup.IntLine = other;
                // The sample's weights are to be found, but for the standard's.
                for (int p = 0; p < n; ++p)
                    QuantSamples.front().WtFrac.at(p) =
                        method == QuantSource::Internal && p == 0 ? float(mixtures[sample].Weights[0]) : 0;
                const QStringList doubts = CalibrationDoubts(method, Calibrate(method));
                ++calibrations;
                doubted += doubts.isEmpty() ? 0 : 1;
                QStringList cells{mixtures[sample].File, method == QuantSource::External ? "external" : "internal",
                                  other ? (method == QuantSource::External ? "parabola" : "intercept") : "line"};
                for (int p = method == QuantSource::Internal ? 2 : 1; p <= n; ++p) {
                    const double found = QuantSetup.PhaseCal.at(p).CalWt;
                    const double error = 100 * (found - mixtures[sample].Weights[std::size_t(p - 1)]);
                    squares += error * error;
                    ++weighed;
                    cells << names[p - 1] << QString::number(100 * found, 'f', 2);
                }
                if (!doubts.isEmpty())
                    cells << "Doubt: " + doubts.join("; ");
                std::printf("%s\n", qPrintable(cells.join(u'\t')));
            }
        }
    }
    std::fprintf(stderr, "%s: %d calibrations of %zu mixtures, %d doubted; RMS error %.2f wt%%\n",
                 qPrintable(names.join(u';')), calibrations, mixtures.size(), doubted,
                 std::sqrt(squares / std::max(weighed, 1)));
}

int QuantifyCases(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "quant needs the references and the cases");
    UserNameSetup();
    LoadAtomData();
    const Options options = ReadOptions(arguments);
    // The table is read once: its cards make the database, and all of them, those left out included, the names.
    std::vector<ReferencePattern> table = ReadPatternTable(arguments[0], 1);
    const Namesakes namesakes = NamesakesOf(table);
    const qsizetype cards = arguments.indexOf("--cards");
    const int database =
        BuildDatabase(std::move(table), cards < 0 ? 0 : ValInt(arguments.value(cards + 1)), options.LeftOut);
    // The user's first search runs with the built-in parameters, as "Default Search_Match" does; a preset only where
    // one is named.
    DefaultsSM6R(SearchPages::All);
    if (const qsizetype at = arguments.indexOf("--preset"); at >= 0 && !ReadSMPreset(arguments.value(at + 1)))
        throw Error(ErrorNumber::InvalidArgument, "no such search preset");
    if (const qsizetype at = arguments.indexOf("--solid-solution"); at >= 0)
        SMParams.SolidSolutionRange = ValInt(arguments.value(at + 1));
    RefDbOptions.SMMainDb = database;

    std::map<QString, SetResult> sets;
    std::map<QString, std::vector<MeasuredMixture>> measured; // by the weighed phases
    ForEachCase(arguments[1], [&](const CaseField& field) {
        if (!IsWeighedMixture(field) || (options.OnlySet && field("set") != *options.OnlySet))
            return;
        if (options.Chemistry)
            AllowOnly(field("elements").split(u' '));
        if (!options.Change.IsNone())
            InstallVaried(CurrentScan, options.Change);
        if (options.SlitCounts)
            MeasureWithVariableSlit();
        Prefs.OverlayVariableSlit = options.SlitLines;
        const bool done = Assay(options.Macro, database);
        PrintWeights(field("file"), done);
        Compare(field, done, namesakes, options.LeftOut, sets[field("set")]);
        if (options.Calibrations && done)
            measured[field("phases")].push_back(Measured(field, namesakes, options.LeftOut));
    });
    for (const auto& [phases, mixtures] : measured)
        if (mixtures.size() >= 3)
            CalibrateEachOther(phases.split(u';'), mixtures);
    for (const auto& [name, set] : sets)
        std::fprintf(stderr,
                     "%s: %d mixtures, %d phases: RMS error %.2f wt%%, worst %+.2f in %s; %d phases without a weight, "
                     "%d mixtures without weights\n",
                     qPrintable(name), set.Mixtures, set.Phases, std::sqrt(set.Squares / std::max(set.Phases, 1)),
                     set.Largest.Error, qPrintable(set.Largest.Where), set.Unweighed, set.WithoutWeights);
    return 0;
}

const Verb verb{
    "quant",
    "REFERENCES.tsv CASES.tsv [--set NAME] [--preset NAME] [--brindley MICRONS] [--height] [--macro] [--counts FACTOR] "
    "[--step-parts N] [--step-times N] [--zero DEGREES] [--from DEGREES] [--to DEGREES] [--fewer SHARE] [--strip-ka2] "
    "[--cells SHARE] [--cards N] [--calibrations] [--without NAME;...] [--chemistry] [--solid-solution PCT] "
    "[--variable-slit-counts] [--variable-slit-lines]",
    QuantifyCases};

} // namespace
} // namespace kelo
