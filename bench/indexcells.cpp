// Indexes patterns of known cells. For each case of a table laid out as the indexing data's truth.tsv, it prints the
// rank of the first hit whose reduced cell is the published one (0 when none is), that hit's M(20) and the count of the
// first twenty lines that it leaves unindexed, the first hit and the seconds that the run took. A case without a peak
// list has its pattern searched for peaks first.

#include "cases.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/reducedcell.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "verb.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace kelo {
namespace {

constexpr int DeWolffLines = 20;
constexpr double SynchrotronWindow = 0.05; // degrees 2-theta per angstrom of wavelength

struct BenchOptions {
    int Depth = 1;
    int MaxCell = 25;
    int Lines = 20;     // the angle limit lies just above this peak
    float Window = 0;   // 0: 0.3 degree for copper and longer wavelengths, else 0.05 degree per angstrom
    QString PeakFolder; // where the peak lists that were used are written as d-spacings
    float Sigmas = 0;   // of the peak search; 0 for the default
    float Cutoff = 0;   // percent of the largest area; 0 for the default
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
    if (const QString v = value("--lines"); !v.isEmpty())
        options.Lines = ValInt(v);
    if (const QString v = value("--window"); !v.isEmpty())
        options.Window = float(Val(v));
    options.PeakFolder = value("--peaks-out");
    if (const QString v = value("--sigmas"); !v.isEmpty())
        options.Sigmas = float(Val(v));
    if (const QString v = value("--cutoff"); !v.isEmpty())
        options.Cutoff = float(Val(v));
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

void ReadPeaks(const QString& path)
{
    PeakList.Clear();
    for (const QString& line : ReadLines(path)) {
        const std::vector<double> numbers = LeadingNumbers(line);
        if (numbers.empty())
            continue;
        PeakList.Add(
            {.TwoTheta = float(numbers[0]), .Height = numbers.size() > 1 ? int(std::lround(numbers[1])) : 100});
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

/// The peaks in use as "d sigma intensity" lines.
void WritePeaks(const QString& path)
{
    QStringList lines;
    for (const PeakRec& peak : PeakList) {
        const double d = Lambda() / (2 * std::sin(peak.TwoTheta * std::numbers::pi / 360));
        // An error of 0.01 degree 2-theta.
        const double sigma = d * 0.01 * std::numbers::pi / 360 / std::tan(peak.TwoTheta * std::numbers::pi / 360);
        lines << QString("%1 %2 %3").arg(d, 0, 'f', 5).arg(sigma, 0, 'f', 6).arg(std::max(peak.Height, 1));
    }
    SaveLines(path, lines);
}

int IndexCases(const QStringList& arguments)
{
    if (arguments.isEmpty())
        throw Error(ErrorNumber::InvalidArgument, "index-cells needs the table of cases");
    const BenchOptions options = ParseOptions(arguments);
    const QString folder = QFileInfo(arguments[0]).absolutePath() + '/';
    const QStringList rows = ReadLines(arguments[0]);
    if (rows.isEmpty())
        throw Error(ErrorNumber::InvalidArgument, "no cases in " + arguments[0]);
    const QStringList columns = rows[0].split(u'\t');
    std::printf("case\trank\tM20\tunindexed\tfirst hit\tseconds\tlines\n");
    int right = 0;
    int cases = 0;
    for (const QString& row : rows.mid(1)) {
        const QStringList fields = row.split(u'\t');
        const auto field = [&](const char* name) { return fields.value(columns.indexOf(name)); };
        if (fields.size() < 5)
            continue;
        const double wavelength = Val(field("wavelength"));
        SetRadiation(wavelength, false);
        const QString pattern = field("pattern");
        const QString peaks = field("peaks");
        if (!pattern.isEmpty())
            LoadPattern(folder + pattern);
        if (!peaks.isEmpty()) {
            ReadPeaks(folder + peaks);
        } else {
            PeakList.Clear();
            PeakHeaderRec search = PeakHeader;
            if (options.Sigmas > 0)
                search.Sigmas = options.Sigmas;
            if (options.Cutoff > 0)
                search.Cutoff = options.Cutoff;
            for (const PeakRec& peak : PeakSearch(search))
                PeakList.Add(peak);
        }
        if (pattern.isEmpty()) {
            CurrentScan = {};
            CurrentScan.StartAngle = std::max(1.0F, PeakList[1].TwoTheta - 1);
            CurrentScan.EndAngle = PeakList.Last().TwoTheta + 1;
        }
        const QStringList cellWords = field("cell").split(u' ', Qt::SkipEmptyParts);
        CellConstants truth{};
        for (int i = 0; i < 6; ++i)
            truth[std::size_t(i)] = Val(cellWords.value(i));

        Indexing = {};
        CalibSet.ReflKind = ReflContent::CellLines;
        IndexOptions run;
        run.Cell = Cell;
        run.Cell.SystemOn = {};
        const int system = SystemIndex(field("symmetry"));
        if (system >= 0)
            run.Cell.SystemOn[std::size_t(system)] = true;
        run.Cell.Depth = IndexingDepth(std::clamp(options.Depth, 0, 3));
        run.Cell.MaxCell = options.MaxCell;
        run.Cell.FomCutoff = 60;
        run.Cell.ErrWindow = options.Window > 0 ? options.Window
                             : wavelength > 1.5 ? 0.3F
                                                : float(SynchrotronWindow * wavelength);
        CalibSet.ErrorWindow = run.Cell.ErrWindow;
        // Just above the peak that makes the lines of the run as many as asked for.
        int lines = 0;
        run.AngleLimit = PeakList.Last().TwoTheta + 0.02F;
        for (const PeakRec& peak : PeakList)
            if (peak.TwoTheta > 1 && ++lines == options.Lines) {
                run.AngleLimit = peak.TwoTheta + 0.02F;
                break;
            }
        if (!options.PeakFolder.isEmpty())
            WritePeaks(options.PeakFolder + '/' + QFileInfo(peaks.isEmpty() ? pattern : peaks).completeBaseName() +
                       ".txt");

        const double ms = Milliseconds([&] { RunIndexing(Indexing, run); });
        int rank = 0;
        double m20 = 0;
        int unindexed = 0;
        for (int i = 1; i <= Indexing.Hits.Count() && rank == 0; ++i)
            if (SameLattice(ConstantsOf(Indexing.Hits[i]), truth, 0.01)) {
                rank = i;
                m20 = DeWolff(Indexing.Hits[i], unindexed);
            }
        ++cases;
        right += rank >= 1 && rank <= 3 ? 1 : 0;
        const QString first = Indexing.Hits.Empty() ? QString("-") : CellText(Indexing.Hits[1]);
        std::printf("%s\t%d\t%.1f\t%d\t%s\t%.2f\t%d\n", qPrintable(peaks.isEmpty() ? pattern : peaks), rank, m20,
                    unindexed, qPrintable(first), ms / 1000, int(Indexing.Observed.size()));
        std::fflush(stdout);
    }
    std::printf("right among the first three: %d of %d\n", right, cases);
    return 0;
}

const Verb verb{
    "index-cells",
    "TRUTH.tsv [--depth 0-3] [--maxcell N] [--lines N] [--window DEG] [--sigmas S] [--cutoff PCT] [--peaks-out DIR]",
    IndexCases};

} // namespace
} // namespace kelo
