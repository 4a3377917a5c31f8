// kelo-bench wpf: whole pattern fitting of measured patterns against the structures of their phases.

#include "cases.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/wholefit.h"
#include "platform/error.h"
#include "verb.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelo {
namespace {

constexpr int BackgroundOrder = 4;

void Refine(WPFParamRec& p, int round)
{
    p.Flag = true;
    p.Round = round;
}

/// The standard rounds: scales, background and zero first; cells and the first width term; the rest of the
/// widths and, with --displacement, the displacement; then the profile shape, and with --b the overall temperature
/// factors.
WPFModel StandardModel(const WPFData& data, const QStringList& cifs, bool displacement, bool temperature)
{
    WPFModel model = NewWPFModel();
    WPFGlobalRec& g = model.Global;
    g.From2T = static_cast<float>(data.Start);
    g.To2T = static_cast<float>(data.End());
    g.BackOrder = BackgroundOrder;
    g.LPKind = LPGeometry::Diffractometer;
    std::vector<double> sorted = data.Counts;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 5, sorted.end());
    SetParam(g.BackCoef[0], static_cast<float>(sorted[sorted.size() / 5]));
    for (int c = 0; c <= BackgroundOrder; ++c)
        Refine(g.BackCoef[c], 1);
    Refine(g.BackCoef[9], 1);
    Refine(g.GlobalParam[ZeroOffset], 1);
    if (displacement)
        Refine(g.GlobalParam[Displacement], 3);
    SetParam(g.MixParam[0], 0.5F);
    Refine(g.MixParam[0], 4);
    Refine(g.MixParam[1], 5);
    SetParam(g.SkewParam[0], 0.01F);
    Refine(g.SkewParam[0], 4);
    Refine(g.SkewParam[1], 5);
    for (const QString& cif : cifs) {
        StructureRead read = ReadCif(cif, StructRec{});
        if (read.Value.Name.isEmpty())
            read.Value.Name = QFileInfo(cif).completeBaseName();
        WPFPhase& phase = AddStructurePhase(model, read.Value);
        if (temperature)
            Refine(phase.Rec.PhaseParam[OverallB], 4);
    }
    return model;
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

int Main(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool single = args.removeAll(QStringLiteral("--single")) > 0;
    const bool displacement = args.removeAll(QStringLiteral("--displacement")) > 0;
    const bool temperature = args.removeAll(QStringLiteral("--b")) > 0;
    if (args.size() < 3)
        return 2;
    if (LoadSGTables(true))
        throw Error(ErrorNumber::FileNotFound, QStringLiteral("structure tables"));
    LoadPattern(args[0]);
    SetRadiation(args[1].toDouble(), !single);
    const WPFData data = CurrentWPFData();
    const WPFModel model = StandardModel(data, args.mid(2), displacement, temperature);
    WPFResult result;
    const double ms = Milliseconds([&] { result = RefineWholePattern(model, data, {}); });
    for (const WPFPhase& phase : result.Model.Phases) {
        const WPFPhaseRec& r = phase.Rec;
        auto esd = [](const WPFParamRec& p) { return p.Variance > 0 ? std::sqrt(p.Variance) : 0.0; };
        std::printf("%-24s a=%.5f(%.5f) b=%.5f(%.5f) c=%.5f(%.5f) al=%.3f be=%.3f ga=%.3f  Wt%%=%.2f(%.2f)\n",
                    qPrintable(phase.Model.Name), r.CellLengths[0].Value, esd(r.CellLengths[0]), r.CellLengths[1].Value,
                    esd(r.CellLengths[1]), r.CellLengths[2].Value, esd(r.CellLengths[2]), r.CellAngles[0].Value,
                    r.CellAngles[1].Value, r.CellAngles[2].Value, 100 * r.WtFraction,
                    100 * std::sqrt(std::max(0.0F, r.WtVariance)));
    }
    const WPFGlobalRec& g = result.Model.Global;
    std::printf("zero=%.4f displacement=%.4f\n", g.GlobalParam[ZeroOffset].Value, g.GlobalParam[Displacement].Value);
    std::printf("Rwp=%.2f%% R=%.2f%% cycles=%d time=%.0f ms  %s\n", 100 * ProfileRwp(data, result),
                100 * result.Pattern.Agreement.R, result.Iterations, ms, qPrintable(result.Message));
    return 0;
}

const Verb verb{"wpf", "PATTERN WAVELENGTH CIF... [--single] [--displacement] [--b]", Main};

} // namespace
} // namespace kelo
