// Indexes patterns of known cells. For each case of a table laid out as the indexing data's truth.tsv, it prints the
// rank of the first hit whose reduced cell is the published one (0 when none is), that hit's M(20) and the count of the
// first twenty lines that it leaves unindexed, the first hit, the seconds that the run took, the count of its lines
// and the figure of merit of the hit with the published cell. A case without a peak list has its pattern searched for
// peaks first, unless --peaks-in names a folder that holds one for it. A table laid out as the patterns' cases.tsv
// gives its single-phase patterns, each with the system of its phase in the reference table and the cells of every
// entry of that name and system there; their peaks are found as the indexing window finds them, by the program's own
// search with its K-alpha-2 screening, K-alpha-2 stripped where twins remain. A hit is right when it is the published
// lattice: the reduced primitive cells of both, by the centring of the hit's space group and of the published one,
// agree, or it is a published cell of the same centring in another setting; a cell of the published edges with another
// centring is a super- or subcell, and counts wrong (a case where it alone would count right is said on the error
// stream). --counts, --step-parts and --zero make each pattern another measurement of the same specimen before its
// peaks are searched; --zero and --cells move the lines of a peak list that the table names as they would move its
// pattern's peaks (those of --peaks-in are read as written). A peak list that is not there is said on the error stream,
// and the run ends with status 1. --judge adds,
// for a case whose published cell is not among the first three, how the run judges that cell (the figure that orders
// the hits, fm, F(N), unindexed lines, zero offset and space group of its best description, and its scale against the
// published edges, or why no description is kept) and the figures of hits 1-3.
// --hits writes every hit of each case to the error stream: its figure, fm, F(N), unindexed lines, reflections without
// a line, reflections, volume and cell, marked "*" where it is the published lattice. Where the run notes that no
// ticked crystal system fits the lines well, the error stream says so with the rank of the published cell.

#include "cases.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/reducedcell.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "variation.h"
#include "verb.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <optional>

namespace kelo {
namespace {

constexpr int DeWolffLines = 20;
constexpr double SynchrotronWindow = 0.05; // degrees 2-theta per angstrom of wavelength

struct BenchOptions {
    int Depth = 1;
    int MaxCell = 25;
    int FomCutoff = 60;
    int Lines = 0;         // where set, the angle limit lies just above this line; else the run takes every line
    bool Proposed = false; // the angle limit that the indexing window proposes
    float Window = 0;      // 0: 0.3 degree for copper and longer wavelengths, else 0.05 degree per angstrom
    QString PeakFolder;    // where the observed lines of each run are written, as --peaks-in reads them
    QString PeaksIn;       // where each pattern's peak list lies, as "2-theta height" lines named after it, if anywhere
    float Sigmas = 0;      // of the peak search; 0 for the default
    float Cutoff = 0;      // percent of the largest area; 0 for the default
    QString References;    // the reference table that names the cells of a table of patterns
    bool Judge = false;    // where the published cell is not among the first three, how the run judges it
    bool Hits = false;     // every hit of each case on the error stream
    Variation Change;      // made to each pattern before its peaks are searched
};

BenchOptions ParseOptions(const QStringList& arguments)
{
    BenchOptions options;
    const auto value = [&](const char* name) {
        const qsizetype at = arguments.indexOf(name);
        return at < 0 ? QString() : arguments.value(at + 1);
    };
    if (const QString v = value("--depth"); !v.isEmpty())
        options.Depth = ValInt(v);
    if (const QString v = value("--maxcell"); !v.isEmpty())
        options.MaxCell = ValInt(v);
    if (const QString v = value("--fomcutoff"); !v.isEmpty())
        options.FomCutoff = ValInt(v);
    if (const QString v = value("--lines"); !v.isEmpty())
        options.Lines = ValInt(v);
    if (const QString v = value("--window"); !v.isEmpty())
        options.Window = float(Val(v));
    options.Proposed = arguments.contains("--proposed");
    options.PeakFolder = value("--peaks-out");
    options.PeaksIn = value("--peaks-in");
    if (const QString v = value("--sigmas"); !v.isEmpty())
        options.Sigmas = float(Val(v));
    if (const QString v = value("--cutoff"); !v.isEmpty())
        options.Cutoff = float(Val(v));
    options.References = value("--references");
    options.Judge = arguments.contains("--judge");
    options.Hits = arguments.contains("--hits");
    options.Change = ReadVariation(arguments);
    return options;
}

/// The crystal system that the table states, as its index among the six of SystemOn.
int SystemIndex(const QString& symmetry)
{
    static const QStringList Names{"cubic", "hexagonal", "tetragonal", "orthorhombic", "monoclinic", "triclinic"};
    for (int i = 0; i < Names.size(); ++i)
        if (symmetry.startsWith(Names[i]))
            return i;
    return symmetry.startsWith("rhombohedral") || symmetry.startsWith("trigonal") ? 1 : -1;
}

int MissingLists = 0; // cases whose peak list was not there to read

/// Reads a list of "2-theta height" lines, each line moved as --zero and --cells move a pattern's peaks.
void ReadPeaks(const QString& path, const Variation& change)
{
    PeakList.Clear();
    for (const QString& line : ReadLines(path)) {
        const std::vector<double> numbers = LeadingNumbers(line);
        if (numbers.empty())
            continue;
        double twoTheta = numbers[0];
        if (change.Cells != 0)
            twoTheta = 2 * std::asin(std::sin(twoTheta / 2 * std::numbers::pi / 180) / (1 + change.Cells)) * 180 /
                       std::numbers::pi;
        PeakList.Add({.TwoTheta = float(twoTheta + change.Zero),
                      .Height = numbers.size() > 1 ? int(std::lround(numbers[1])) : 100});
    }
}

CellConstants ConstantsOf(const CellRec& cell)
{
    return {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
}

/// de Wolff's M(20) of a cell over the first observed lines, without its zero offset, from the lines that it indexes
/// within the error window of the run; `unindexed` takes the count of the others, which the mean error leaves out.
double DeWolff(const CellRec& cell, int& unindexed)
{
    unindexed = 0;
    const int n = std::min<int>(DeWolffLines, int(Indexing.Observed.size()));
    if (n == 0)
        return 0;
    std::vector<double> q;
    for (int i = 0; i < n; ++i) {
        const double s =
            2 * std::sin((Indexing.Observed[std::size_t(i)].TwoTheta - cell.ZeroOffset) * std::numbers::pi / 360) /
            Lambda();
        q.push_back(s * s);
    }
    CellRec copy = cell;
    copy.CellValid = false;
    copy.MergeLines = true;
    std::vector<double> calc;
    for (const LineRec& line : CalcHKL(copy, {.HighDStar = std::sqrt(q.back()) * 1.05, .MaxIndex = 40}))
        calc.push_back(1 / (double(line.D) * line.D));
    std::ranges::sort(calc);
    double errors = 0;
    for (const double x : q) {
        double best = 1;
        for (const double y : calc)
            best = std::min(best, std::abs(x - y));
        const double dStar = std::sqrt(x);
        if (best > 2 * dStar * DStarWindow(cell.ErrWindow, dStar, Lambda())) {
            ++unindexed;
            continue;
        }
        errors += best;
    }
    const int indexed = n - unindexed;
    const auto possible = std::ranges::upper_bound(calc, q.back() * (1 + 1e-9)) - calc.begin();
    return possible == 0 || errors == 0 ? 0 : q.back() / (2 * errors / indexed * double(possible));
}

QString CellText(const CellRec& cell)
{
    return QString("%1 %2 %3 %4 %5 %6 %7 fm=%8")
        .arg(SpaceGroupName(false, cell.SpaceGroup))
        .arg(cell.Lengths[0], 0, 'f', 4)
        .arg(cell.Lengths[1], 0, 'f', 4)
        .arg(cell.Lengths[2], 0, 'f', 4)
        .arg(cell.Angles[0], 0, 'f', 2)
        .arg(cell.Angles[1], 0, 'f', 2)
        .arg(cell.Angles[2], 0, 'f', 2)
        .arg(cell.Fom);
}

/// The observed lines of the run as "d sigma intensity" lines.
/// The observed lines of the run as --peaks-in reads them: 2-theta and the intensity of each, which the run takes as
/// the peak's height, so that a run on them takes the same lines.
void WritePeaks(const QString& path)
{
    QStringList lines;
    for (const ObsLine& line : Indexing.Observed)
        lines << QString("%1 %2").arg(double(line.TwoTheta), 0, 'g', 9).arg(line.Intensity);
    SaveLines(path, lines);
}

/// One pattern or peak list of a known cell.
struct KnownCell {
    QString Name;
    QString Pattern; // the path of an X-Y file, or empty
    QString Peaks;   // the path of a peak list, or empty
    double Wavelength = 0;
    bool Doublet = false; // the pattern holds K-alpha-2
    QString Symmetry;
    // The published cells, each with its centring as PrimitiveCell numbers it (-1 where the table does not say it): a
    // phase named in a table of patterns has one for each entry of its name and system in the reference table.
    std::vector<std::pair<CellConstants, int>> Truths;
};

CellConstants CellOfWords(const QString& text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    CellConstants cell{};
    for (int i = 0; i < 6; ++i)
        cell[std::size_t(i)] = Val(words.value(i));
    return cell;
}

/// The centring of a lattice by the letter that begins its space-group symbol, as PrimitiveCell numbers it; -1 for
/// none.
int CentringOfLetter(QChar letter)
{
    static const QString Letters = "PABCFIR";
    return int(Letters.indexOf(letter.toUpper()));
}

/// The centring that every one of a reference's "d:intensity:h,k,l" lines obeys, the most restrictive first; -1 where
/// too few lines tell.
int CentringOfLines(const QString& lines)
{
    std::vector<std::array<int, 3>> indices;
    for (const QString& line : lines.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList hkl = line.section(u':', 2).split(u',');
        if (hkl.size() == 3)
            indices.push_back({ValInt(hkl[0]), ValInt(hkl[1]), ValInt(hkl[2])});
    }
    const auto even = [](int x) { return x % 2 == 0; };
    const std::array<std::pair<int, std::function<bool(int, int, int)>>, 5> centrings{{
        {4, [&](int h, int k, int l) { return even(h + k) && even(k + l); }},
        {5, [&](int h, int k, int l) { return even(h + k + l); }},
        {1, [&](int, int k, int l) { return even(k + l); }},
        {2, [&](int h, int, int l) { return even(h + l); }},
        {3, [&](int h, int k, int) { return even(h + k); }},
    }};
    constexpr std::size_t FewestLines = 8; // fewer say nothing of a centring
    if (indices.size() < FewestLines)
        return -1;
    for (const auto& [code, meets] : centrings)
        if (std::ranges::all_of(indices, [&](const std::array<int, 3>& x) { return meets(x[0], x[1], x[2]); }))
            return code;
    return 0;
}

/// The centring that a system text such as "monoclinic P21/n" or "rhombohedral (hexagonal axes)" states; -1 where it
/// names none.
int CentringOfSymmetry(const QString& symmetry)
{
    if (symmetry.startsWith("rhombohedral"))
        return 6;
    const QString symbol = symmetry.section(u' ', 1, 1);
    return symbol.isEmpty() ? -1 : CentringOfLetter(symbol[0]);
}

/// Whether a hit describes the published lattice: the same lattice after its centring, compared by the reduced
/// primitive cells, or the same cell of the same centring in another setting. A cell of the published edges with
/// another centring is a super- or subcell; where the table does not say the centring, the published edges in any
/// setting are right.
bool IsPublishedLattice(const CellRec& hit, const KnownCell& known, double tolerance = 0.01, bool anyCentring = false)
{
    const std::optional<CellConstants> lattice = LatticeOf(hit);
    for (const auto& [cell, centring] : known.Truths) {
        if ((anyCentring || centring < 0 || hit.ReflConditions[0] == centring) &&
            SameLattice(ConstantsOf(hit), cell, tolerance))
            return true;
        if (centring < 0)
            continue;
        const std::optional<CellConstants> truth = PrimitiveCell(cell, centring);
        const std::optional<CellConstants> reduced = truth ? ReducedCell(*truth) : std::nullopt;
        if (lattice && reduced && SameReducedCell(*lattice, *reduced, tolerance))
            return true;
    }
    return false;
}

/// The published cell in the axes of its system as a run takes them: a rhombohedral lattice on hexagonal axes, a
/// monoclinic one with its unique angle as beta.
CellConstants InSystemAxes(CellConstants cell, CrystalSystem system)
{
    const auto right = [](double angle) { return std::abs(angle - 90) < 0.01; };
    if (system == CrystalSystem::Hexagonal && !right(cell[3]) && std::abs(cell[3] - cell[4]) < 0.01) {
        const double c = std::cos(cell[3] * std::numbers::pi / 180);
        return {cell[0] * std::sqrt(2 - 2 * c),
                cell[0] * std::sqrt(2 - 2 * c),
                cell[0] * std::sqrt(3 + 6 * c),
                90,
                90,
                120};
    }
    if (system == CrystalSystem::Monoclinic && right(cell[4])) {
        if (!right(cell[5]))
            return {cell[1], cell[2], cell[0], 90, cell[5], 90};
        if (!right(cell[3]))
            return {cell[2], cell[0], cell[1], 90, cell[3], 90};
    }
    return cell;
}

/// How the run judges the published lattice: scaled and shifted onto most of the first lines, refined with a zero
/// offset against the peaks, and saved into an empty hit list in each searched space group of its system (each order
/// of its axes where the system has one) that keeps it the published lattice within 3 %: the best figure that it
/// reaches, with its fm, F(N), unindexed lines and group, or why no group keeps it.
QString JudgePublished(const KnownCell& known, const IndexOptions& run)
{
    const int systemIndex = SystemIndex(known.Symmetry);
    if (systemIndex < 0 || Indexing.Observed.empty())
        return "-";
    const CrystalSystem system = SystemOfIndex(systemIndex);
    const std::size_t counted = std::min<std::size_t>(Indexing.Observed.size(), 30);
    const double lastStar = Indexing.Observed[counted - 1].DStar;
    QString best = "none";
    int bestFigure = 1 << 30;
    int confirmedNot = 0;
    int tooFew = 0;
    for (const auto& [published, centring] : known.Truths) {
        // A triclinic lattice published in a centred setting is searched in its reduced primitive cell.
        CellConstants start = published;
        if (system == CrystalSystem::Triclinic && centring > 0)
            if (const std::optional<CellConstants> primitive = PrimitiveCell(published, centring))
                start = ReducedCell(*primitive).value_or(*primitive);
        const CellConstants axes = InSystemAxes(start, system);
        CellRec cell = run.Cell;
        cell.CrystalSystem = system;
        cell.ReflConditions = {};
        cell.LaueCode = LaueClass::None;
        for (std::size_t i = 0; i < 3; ++i) {
            cell.Lengths[i] = float(axes[i]);
            cell.Angles[i] = float(axes[3 + i]);
        }
        CellRec plain = cell;
        plain.CrystalSystem = CrystalSystem::Triclinic;
        plain.CellValid = false;
        plain.MergeLines = true;
        std::vector<double> d;
        for (const LineRec& line : CalcHKL(plain, {.HighDStar = lastStar * 1.04, .MaxIndex = 40}))
            d.push_back(line.D);
        // The scale and zero offset that put a reflection within 0.06 degree of most of the first lines, and of those
        // that put as many there, the one whose reflections lie nearest them: within that window a scale and a zero
        // offset trade against each other over many steps, and the first of the grid would lie at its edge.
        int most = -1;
        double nearest = 0;
        double scale = 1;
        double zero = 0;
        for (int k = -25; k <= 25; ++k)
            for (int z = -15; z <= 15; ++z) {
                int matched = 0;
                double misfit = 0;
                for (std::size_t i = 0; i < counted; ++i) {
                    const double t = Indexing.Observed[i].TwoTheta;
                    double off = 0.06;
                    for (const double x : d) {
                        const double sine = Lambda() / (2 * x * (1 + k * 0.001));
                        if (sine < 1)
                            off = std::min(off, std::abs(2 * std::asin(sine) * 180 / std::numbers::pi + z * 0.02 - t));
                    }
                    if (off < 0.06) {
                        ++matched;
                        misfit += off * off;
                    }
                }
                if (matched > most || (matched == most && misfit < nearest)) {
                    most = matched;
                    nearest = misfit;
                    scale = 1 + k * 0.001;
                    zero = z * 0.02;
                }
            }
        for (float& edge : cell.Lengths)
            edge = float(edge * scale);
        cell.ZeroOffset = float(zero);
        // The cell as scaled, after two passes with the zero offset held, and after two more with it refined: each
        // is judged, and the best kept.
        std::vector<CellRec> starts{cell};
        for (int round = 0; round < 4; ++round) {
            CellRec copy = cell;
            copy.CellValid = false;
            copy.MergeLines = false;
            copy.RefineZero = round >= 2;
            Refl = SetReflLines(CalcHKL(
                copy, {.LowDStar = Indexing.InvDMin, .HighDStar = Indexing.InvDMax, .MaxIndex = 20, .MaxLines = 2000}));
            CalibratePeakList(copy, Refl);
            copy.TwoThetaLo = CurrentScan.StartAngle;
            copy.TwoThetaHi = Indexing.AngleLimit;
            if (RefineCell(copy, Refl) && IsPublishedLattice(copy, known, 0.03))
                cell = copy;
            if (round % 2 == 1) {
                cell.RefineZero = false;
                starts.push_back(cell);
            }
        }
        Refl.Clear();
        std::vector<std::array<int, 3>> orders{{0, 1, 2}};
        if (system == CrystalSystem::Orthorhombic)
            orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const CellRec& start : starts)
            for (const int g : SearchedGroups(system))
                for (const std::array<int, 3>& order : orders) {
                    CellRec w = start;
                    SetSpaceGroup(w, g);
                    w.CrystalSystem = system;
                    for (std::size_t i = 0; i < 3; ++i)
                        w.Lengths[i] = start.Lengths[std::size_t(order[i])];
                    w.Fom = 0;
                    w.FomCutoff = 1 << 20;
                    IndexingState probe = Indexing;
                    probe.Hits.Clear();
                    SaveCell(probe, w, false);
                    if (probe.Hits.Empty()) {
                        ++confirmedNot;
                        continue;
                    }
                    const CellRec& hit = probe.Hits[1];
                    if (hit.Fom >= SearchFomCutoff) { // never a candidate of the search
                        ++tooFew;
                        continue;
                    }
                    // A group of another centring holds a super- or subcell, not the published lattice.
                    if (!IsPublishedLattice(hit, known, 0.03))
                        continue;
                    if (HitFigure(hit) < bestFigure) {
                        bestFigure = HitFigure(hit);
                        best = QString("%1 fm %2 fn %3 unind %4 zero %5 %6 %7 scale %8")
                                   .arg(bestFigure)
                                   .arg(hit.Fom)
                                   .arg(hit.FN)
                                   .arg(hit.Unindexed)
                                   .arg(hit.ZeroOffset, 0, 'f', 3)
                                   .arg(SpaceGroupName(false, g))
                                   .arg(IsPublishedLattice(hit, known) ? "" : "(off)")
                                   .arg(scale, 0, 'f', 3);
                    }
                }
    }
    return bestFigure == 1 << 30 ? QString("unconfirmed in %1, fm 100 in %2").arg(confirmedNot).arg(tooFew) : best;
}

/// Calls `each` with the fields of every row of a table with a header, by column name, and the row's cell count.
void ForEachRow(const QString& path, const std::function<void(const std::function<QString(const char*)>&, int)>& each)
{
    const QStringList rows = ReadLines(path);
    const QStringList columns = rows.value(0).split(u'\t');
    for (const QString& row : rows.mid(1)) {
        const QStringList fields = row.split(u'\t');
        each([&](const char* name) { return fields.value(columns.indexOf(name)); }, int(fields.size()));
    }
}

/// The rows of a table laid out as the indexing data's truth.tsv.
std::vector<KnownCell> TruthCases(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath() + '/';
    std::vector<KnownCell> cases;
    ForEachRow(path, [&](const std::function<QString(const char*)>& field, int size) {
        if (size < 5)
            return;
        const QString pattern = field("pattern");
        const QString peaks = field("peaks");
        cases.push_back({.Name = peaks.isEmpty() ? pattern : peaks,
                         .Pattern = pattern.isEmpty() ? QString() : QDir(folder).filePath(pattern),
                         .Peaks = peaks.isEmpty() ? QString() : QDir(folder).filePath(peaks),
                         .Wavelength = Val(field("wavelength")),
                         .Symmetry = field("symmetry"),
                         .Truths = {{CellOfWords(field("cell")), CentringOfSymmetry(field("symmetry"))}}});
    });
    return cases;
}

/// The centring of a reference table's entry: rhombohedral axes are primitive, and where an unusual setting leaves
/// the symbol out, the lines tell it.
int CentringOfEntry(const QString& symbol, const QString& lines)
{
    return symbol.endsWith(":R") ? 0
           : symbol.isEmpty()    ? CentringOfLines(lines)
                                 : std::max(0, CentringOfLetter(symbol[0]));
}

/// The single-phase patterns of a table laid out as the patterns' cases.tsv, each with the crystal system of the entry
/// that its source names in the reference table, else of the first entry of that name, and the cells of all its
/// entries of that name and system.
std::vector<KnownCell> PatternCases(const QString& path, const QString& references)
{
    const QStringList referenceRows = ReadLines(references);
    const QStringList referenceColumns = referenceRows.value(0).split(u'\t');
    std::map<QString, std::vector<QStringList>> phases;
    for (const QString& row : referenceRows.mid(1)) {
        const QStringList fields = row.split(u'\t');
        phases[fields.value(referenceColumns.indexOf("name")).toLower()].push_back(fields);
    }
    const QString folder = QFileInfo(path).absolutePath() + '/';
    std::vector<KnownCell> cases;
    ForEachRow(path, [&](const std::function<QString(const char*)>& field, int) {
        const QString phase = field("phases");
        if (phase.isEmpty() || phase.contains(u';'))
            return;
        const auto reference = phases.find(phase.toLower());
        if (reference == phases.end()) {
            std::printf("%s\t-\tno reference named %s\n", qPrintable(field("file")), qPrintable(phase));
            return;
        }
        const auto column = [&](const QStringList& entry, const char* name) {
            return entry.value(referenceColumns.indexOf(name));
        };
        // A pattern computed from a card names it first in its source: its system is that card's, where entries of
        // one name differ in system, as the cubic and the hexagonal cerium.
        const QString card = field("source").section(u' ', 0, 0);
        const auto named = std::ranges::find_if(reference->second, [&](const QStringList& entry) {
            return !card.isEmpty() && column(entry, "id") == card;
        });
        const QString system = column(named != reference->second.end() ? *named : reference->second.front(), "system");
        std::vector<std::pair<CellConstants, int>> truths;
        for (const QStringList& entry : reference->second)
            if (column(entry, "system") == system)
                truths.emplace_back(CellOfWords(column(entry, "cell")),
                                    CentringOfEntry(column(entry, "group_symbol"), column(entry, "lines")));
        cases.push_back({.Name = field("file"),
                         .Pattern = QDir(folder).filePath(field("file")),
                         .Wavelength = Val(field("wavelength")),
                         .Doublet = field("doublet") == "1",
                         .Symmetry = system,
                         .Truths = std::move(truths)});
    });
    return cases;
}

/// The peaks of the current pattern as a user finds them for indexing: the program's own search with its settings as
/// they come, whose K-alpha-2 screening takes the twin of each line out, with K-alpha-2 stripped where twins remain.
/// Indexing itself leaves out the peaks too faint to be lines.
void FindPeaksOfPattern(const BenchOptions& options)
{
    if (options.Cutoff > 0)
        PeakHeader.Cutoff = options.Cutoff;
    if (options.Sigmas > 0)
        PeakHeader.Sigmas = options.Sigmas;
    PeakFind(false);
    if (PeaksComeInTwins(CurrentScan.EndAngle)) {
        Ka2Present = true;
        SampleBackground(Sampling::Quiet);
        if (StripKa2Only())
            PeakFind(false);
    }
}

/// The name of a case's file of lines in a folder of them: its own path, folders included, without its suffix.
QString ListName(const KnownCell& known)
{
    const QFileInfo file(known.Name);
    QString name = file.path() == "." ? file.completeBaseName() : file.path() + '/' + file.completeBaseName();
    return name.replace(u'/', u'_');
}

/// The file of a case's peak list in a folder of --peaks-out or --peaks-in.
QString PeakListPath(const QString& folder, const KnownCell& known)
{
    return folder + '/' + ListName(known) + ".peaks";
}

/// Indexes one case and prints its row; returns the rank of the first hit with the published lattice, 0 for none.
int IndexCase(const KnownCell& known, const BenchOptions& options)
{
    SetRadiation(known.Wavelength, known.Doublet);
    if (!known.Pattern.isEmpty()) {
        LoadPattern(known.Pattern);
        if (!options.Change.IsNone()) {
            const Pattern measured = CurrentScan;
            InstallVaried(measured, options.Change);
        }
    }
    const QString peaks =
        !known.Peaks.isEmpty() || options.PeaksIn.isEmpty() ? known.Peaks : PeakListPath(options.PeaksIn, known);
    if (!peaks.isEmpty()) {
        PeakList.Clear();
        // A list of --peaks-in holds a run's lines as --peaks-out wrote them, moved already where that run moved them.
        if (QFileInfo::exists(peaks))
            ReadPeaks(peaks, known.Peaks.isEmpty() ? Variation{} : options.Change);
        else {
            std::fprintf(stderr, "no peak list %s\n", qPrintable(peaks));
            ++MissingLists;
        }
    } else if (known.Doublet) {
        FindPeaksOfPattern(options);
    } else {
        PeakList.Clear();
        PeakHeaderRec search = PeakHeader;
        if (options.Sigmas > 0)
            search.Sigmas = options.Sigmas;
        if (options.Cutoff > 0)
            search.Cutoff = options.Cutoff;
        for (const PeakRec& peak : PeakSearch(search))
            PeakList.Add(peak);
        if (PeaksComeInTwins(CurrentScan.EndAngle))
            FindPeaksOfPattern(options);
    }
    if (PeakList.Empty()) {
        std::printf("%s\t0\t0.0\t0\t-\t0.00\t0\t0\n", qPrintable(known.Name));
        return 0;
    }
    if (known.Pattern.isEmpty()) {
        CurrentScan = {};
        CurrentScan.StartAngle = std::max(1.0F, PeakList[1].TwoTheta - 1);
        CurrentScan.EndAngle = PeakList.Last().TwoTheta + 1;
    }

    Indexing = {};
    CalibSet.ReflKind = ReflContent::CellLines;
    IndexOptions run;
    run.Cell = Cell;
    run.Cell.SystemOn = {};
    const int system = SystemIndex(known.Symmetry);
    if (system >= 0)
        run.Cell.SystemOn[std::size_t(system)] = true;
    run.Cell.Depth = IndexingDepth(std::clamp(options.Depth, 0, 3));
    run.Cell.MaxCell = options.MaxCell;
    run.Cell.FomCutoff = std::clamp(options.FomCutoff, 5, 99);
    run.Cell.ErrWindow = options.Window > 0       ? options.Window
                         : known.Wavelength > 1.5 ? 0.3F
                                                  : float(SynchrotronWindow * known.Wavelength);
    CalibSet.ErrorWindow = run.Cell.ErrWindow;
    // Just above the peak that makes the lines of the run as many as asked for, counting only the peaks that the
    // run takes as lines; without a count, above the last peak, as a user takes the whole pattern.
    int lines = 0;
    const std::vector<bool> taken = PeaksTakenAsLines();
    run.AngleLimit = std::max(PeakList.Last().TwoTheta + 0.02F, CurrentScan.EndAngle);
    for (int i = 1; i <= PeakList.Count() && options.Lines > 0; ++i)
        if (taken[std::size_t(i)] && ++lines == options.Lines) {
            run.AngleLimit = PeakList[i].TwoTheta + 0.02F;
            break;
        }
    if (options.Proposed) {
        int counted = 0;
        run.AngleLimit = ProposedAngleLimit(counted);
    }
    const double ms = Milliseconds([&] { RunIndexing(Indexing, run); });
    if (!options.PeakFolder.isEmpty())
        WritePeaks(PeakListPath(options.PeakFolder, known));
    int rank = 0;
    double m20 = 0;
    int unindexed = 0;
    float fm = 0;
    int loose = 0;
    for (int i = 1; i <= Indexing.Hits.Count() && loose == 0; ++i)
        if (IsPublishedLattice(Indexing.Hits[i], known, 0.01, true))
            loose = i;
    for (int i = 1; i <= Indexing.Hits.Count() && rank == 0; ++i)
        if (IsPublishedLattice(Indexing.Hits[i], known)) {
            rank = i;
            m20 = DeWolff(Indexing.Hits[i], unindexed);
            fm = Indexing.Hits[i].Fom;
        }
    if (loose != rank)
        std::fprintf(stderr, "%s: rank %d, %d where a cell of the published edges may have any centring\n",
                     qPrintable(known.Name), rank, loose);
    if (options.Hits)
        for (int i = 1; i <= Indexing.Hits.Count(); ++i) {
            const CellRec& hit = Indexing.Hits[i];
            std::fprintf(stderr, "%s\t%d%s\t%d\tfn=%d\tP=%d\tR=%d\tN=%d\tV=%.1f\t%s\n", qPrintable(known.Name), i,
                         IsPublishedLattice(hit, known) ? "*" : "", HitFigure(hit), hit.FN, hit.Unindexed,
                         hit.Unmatched, hit.LineCount, double(hit.Volume), qPrintable(CellText(hit)));
        }
    if (const QString poor = NoSystemFitsWellText(Indexing); !poor.isEmpty())
        std::fprintf(stderr, "%s: rank %d, %s\n", qPrintable(known.Name), rank, qPrintable(poor));
    const QString first = Indexing.Hits.Empty() ? QString("-") : CellText(Indexing.Hits[1]);
    QString judged;
    if (options.Judge) {
        judged = "\t" + (rank >= 1 && rank <= 3 ? QString("-") : JudgePublished(known, run));
        for (int i = 1; i <= 3 && !judged.endsWith("-"); ++i)
            judged += i <= Indexing.Hits.Count() ? QString("\t%1").arg(HitFigure(Indexing.Hits[i])) : QString("\t-");
    }
    std::printf("%s\t%d\t%.1f\t%d\t%s\t%.2f\t%d\t%.0f%s\n", qPrintable(known.Name), rank, m20, unindexed,
                qPrintable(first), ms / 1000, int(Indexing.Observed.size()), fm, qPrintable(judged));
    std::fflush(stdout);
    return rank;
}

int IndexCases(const QStringList& arguments)
{
    if (arguments.isEmpty())
        throw Error(ErrorNumber::InvalidArgument, "index-cells needs the table of cases");
    const BenchOptions options = ParseOptions(arguments);
    const QStringList header = ReadLines(arguments[0]).value(0).split(u'\t');
    // The patterns' table names its cells by the phases of the reference table beside it.
    const bool patterns = header.contains("phases");
    const QString references = options.References.isEmpty()
                                   ? QFileInfo(arguments[0]).absolutePath() + "/../references.tsv"
                                   : options.References;
    const std::vector<KnownCell> cases = patterns ? PatternCases(arguments[0], references) : TruthCases(arguments[0]);
    if (cases.empty())
        throw Error(ErrorNumber::InvalidArgument, "no cases in " + arguments[0]);
    const bool lists = std::ranges::any_of(cases, [](const KnownCell& known) { return !known.Peaks.isEmpty(); });
    Variation others = options.Change;
    others.Zero = 0;
    others.Cells = 0;
    if (lists && !others.IsNone())
        throw Error(ErrorNumber::InvalidArgument,
                    "of the variations only --zero and --cells move the lines of a peak list");
    std::printf("case\trank\tM20\tunindexed\tfirst hit\tseconds\tlines\tfm\n");
    int right = 0;
    for (const KnownCell& known : cases) {
        const int rank = IndexCase(known, options);
        right += rank >= 1 && rank <= 3 ? 1 : 0;
    }
    std::printf("right among the first three: %d of %zu\n", right, cases.size());
    return MissingLists > 0 ? 1 : 0;
}

const Verb verb{
    "index-cells",
    "TRUTH.tsv|CASES.tsv [--depth 0-3] [--maxcell N] [--fomcutoff 5-99] [--lines N | --proposed] [--window DEG] "
    "[--sigmas S] [--cutoff PCT] [--counts FACTOR] [--step-parts N] [--step-times N] [--zero DEG] [--from DEG] "
    "[--to DEG] [--fewer SHARE] [--strip-ka2] [--cells SHARE] "
    "[--peaks-out DIR] [--peaks-in DIR] [--references REFERENCES.tsv] [--judge] [--hits]",
    IndexCases};

} // namespace
} // namespace kelo
