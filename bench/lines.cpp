// The powder lines of crystal structures from CIF files, with the time and memory that their calculation takes. A file
// that the reader refuses, or whose structure lacks an item, gets a line with its message; the notes of a read go to
// standard error.

#include "engine/structures/anomalous.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/restext.h"
#include "verb.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace kelo {
namespace {

constexpr double CuKAlpha1 = 1.5405929; // angstrom
constexpr double SmallestD = 0.85;      // angstrom
constexpr int TopIntensity = 1000;

struct LinesOptions {
    double Wavelength = CuKAlpha1;
    double DMin = SmallestD;
    unsigned Threads = 0;
    int Repeats = 1;
    QStringList Files;
};

std::optional<LinesOptions> ParseOptions(const QStringList& arguments)
{
    LinesOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto value = [&]() -> std::optional<double> {
            return i + 1 < arguments.size() ? ParseNumber(arguments[++i]) : std::nullopt;
        };
        std::optional<double> v;
        if (a == "--wavelength" && (v = value()) && *v > 0)
            options.Wavelength = *v;
        else if (a == "--dmin" && (v = value()) && *v > 0)
            options.DMin = *v;
        else if (a == "--threads" && (v = value()) && *v >= 0)
            options.Threads = unsigned(*v);
        else if (a == "--repeat" && (v = value()) && *v >= 1)
            options.Repeats = int(*v);
        else if (a.startsWith("--"))
            return std::nullopt;
        else
            options.Files << a;
    }
    if (options.Files.isEmpty())
        return std::nullopt;
    return options;
}

/// The peak resident memory of this process (getrusage would count the program that started it, too).
long PeakMemoryKB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

int PrintLines(const QStringList& arguments)
{
    const std::optional<LinesOptions> options = ParseOptions(arguments);
    if (!options) {
        std::fprintf(stderr, "kelo-bench lines CIF... [--wavelength W] [--dmin D] [--threads N] [--repeat N]\n");
        return 2;
    }
    if (LoadSGTables(true) || !LoadAtomData())
        return 1;
    for (const QString& path : options->Files) {
        StructRec settings;
        settings.AnomalousCorr = true;
        settings.MinIntensity = 0;
        StructureRead read;
        try {
            read = ReadCif(path, settings);
        } catch (const Error& error) {
            // As the structure window refuses the file, and on with the next.
            std::printf("%s\trefused\t%s\n", qPrintable(path), qPrintable(error.Description()));
            continue;
        }
        // What the read took otherwise than written, apart from the lines.
        for (const QString& warning : read.State.Warnings)
            std::fprintf(stderr, "%s\tnote\t%s\n", qPrintable(path), qPrintable(warning));
        // A structure that lacks an item, such as a group that none of the table is, is refused as without a user.
        if (const ResText missing = StructureErrorId(read.Value); missing.Id != 0) {
            std::printf("%s\trefused\t%s\n", qPrintable(path), qPrintable(GetResText(missing)));
            continue;
        }
        Structure& s = read.Value;
        ReadScatFactors(s, float(options->Wavelength));
        const double sine = options->Wavelength / (2 * options->DMin);
        s.Header.TwoThetaFrom = 0;
        s.Header.TwoThetaTo = sine >= 1 ? 180.0F : float(2 * std::asin(sine) * 180 / std::numbers::pi);
        s.Header.MinIntensity = 0;

        const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
        CalcOptions calc;
        calc.Purpose = CalcPurpose::Quiet;
        calc.Threads = options->Threads;
        calc.MaxReflections = 1 << 30;
        CalcResult result;
        double best = 0;
        double first = 0; // the first calculation of the process, which finds nothing prepared
        for (int run = 0; run < options->Repeats; ++run) {
            const double ms = Milliseconds([&] { result = CalcPowderPattern(s, ops, {options->Wavelength, 0}, calc); });
            best = run == 0 ? ms : std::min(best, ms);
            if (run == 0 && path == options->Files.front())
                first = ms;
        }

        const SpaceGroupRec& group = SpaceGroupTable[ops.Entry];
        std::printf("%s\tgroup %d\t%s\tdensity %.4f\t%s\n", qPrintable(path), group.GroupNumber,
                    qPrintable(group.Symbol), s.Header.Density, qPrintable(s.Formula));
        const MergedLineList& lines = result.Lines;
        int strongest = 1;
        for (const LineRec& line : lines)
            strongest = std::max(strongest, line.Intensity);
        for (const LineRec& line : lines)
            std::printf("%.5f\t%.4f\t%d\t%d %d %d\n", line.D, line.TwoTheta,
                        int(std::lround(double(line.Intensity) * TopIntensity / strongest)), line.H, line.K, line.L);
        std::printf("%s\t%d reflections\t%d lines\t%d atoms\t%.3f ms\tpeak memory %ld KB", qPrintable(path),
                    result.Reflections.Count(), lines.Count(), s.AtomCount(), best, PeakMemoryKB());
        if (path == options->Files.front())
            std::printf("\tfirst in the process %.3f ms", first);
        std::printf("\n");
    }
    return 0;
}

const Verb verb{"lines", "CIF... [--wavelength W] [--dmin D] [--threads N] [--repeat N]", PrintLines};

} // namespace
} // namespace kelo
