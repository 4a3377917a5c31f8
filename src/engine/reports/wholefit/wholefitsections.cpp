#include "engine/reports/wholefit/wholefitsections.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/sizestrain.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <cmath>

namespace kelo {

namespace {

const QString Indent = QStringLiteral("    ");
constexpr double MergeWindow = 0.005; // degrees: reflections closer than this are one line

QString Heading(ResText text)
{
    return StripAmpersand(GetResText(text)) + ":";
}

void Indented(QStringList& body, const QStringList& lines)
{
    for (const QString& line : lines)
        body << Indent + Indent + line;
}

QString LineText(const PhaseReflection& r, double intensity, int decimals)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(MillerText({r.Hkl[0], r.Hkl[1], r.Hkl[2]}).leftJustified(12),
             Format(r.TwoTheta, "0.000").rightJustified(9), Format(r.D, "0.00000").rightJustified(9),
             FormatNum(intensity, decimals).rightJustified(10));
}

} // namespace

QStringList PhaseExtraSections(const WPFResult& result, const WPFData& data, int p, int parts)
{
    QStringList body;
    const WPFModel& model = result.Model;
    const WPFPhase& phase = model.Phases[p];
    const bool structure = phase.Rec.AtomCount > 0;
    const bool needsOps = structure && (parts & (WPFReportPart::Distances | WPFReportPart::SymmetryOperators));
    const SymmetryOps ops = needsOps ? ReadSymmetryOps(phase.Model.Cell.SpaceGroup) : SymmetryOps{};
    if (structure && (parts & WPFReportPart::Distances)) {
        const Structure s = RefinedPhaseStructure(model, p);
        const BondTables bonds = ListBonds(s, CalcBonds(s, ops), false);
        body << Indent + Heading(Str::OutDistances);
        Indented(body, TableLines(bonds.Distances));
    }
    if (structure && (parts & WPFReportPart::ScatteringFactors)) {
        body << Indent + Heading(Str::OutScattering);
        for (int j = 1; j <= phase.Rec.AtomCount; ++j) {
            const AtomRec& atom = model.Atoms[phase.Rec.FirstAtom + j];
            body << Indent + Indent +
                        QStringLiteral("%1 f'=%2 f''=%3")
                            .arg(atom.Label.leftJustified(5), FormatNum(atom.FPrime, 3),
                                 FormatNum(atom.FDoublePrime, 3));
        }
    }
    if (structure && (parts & WPFReportPart::SymmetryOperators)) {
        body << Indent + Heading(Str::OutSymmetry);
        for (const QString& op : SymOpLines(ops))
            body << Indent + Indent + op;
    }
    const bool lines = parts & (WPFReportPart::Reflections | WPFReportPart::MergedLines | WPFReportPart::FitLines |
                                WPFReportPart::SizeStrain);
    if (!lines)
        return body;
    const std::vector<PhaseReflection> reflections = PhaseReflections(model, data, {}, p);
    double strongest = 0;
    for (const PhaseReflection& r : reflections)
        strongest = std::max(strongest, r.Intensity);
    const double toPercent = strongest > 0 ? 100 / strongest : 0;
    if (parts & WPFReportPart::Reflections) {
        body << Indent + Heading(Str::OutReflections);
        for (const PhaseReflection& r : reflections)
            body << Indent + Indent + LineText(r, r.Intensity * toPercent, 1);
    }
    if (parts & WPFReportPart::MergedLines) {
        body << Indent + Heading(Str::OutMergedLines);
        for (std::size_t k = 0; k < reflections.size();) {
            PhaseReflection merged = reflections[k];
            std::size_t next = k + 1;
            for (; next < reflections.size() && reflections[next].TwoTheta - merged.TwoTheta < MergeWindow; ++next)
                merged.Intensity += reflections[next].Intensity;
            body << Indent + Indent + LineText(merged, merged.Intensity * toPercent, 1);
            k = next;
        }
    }
    if (parts & WPFReportPart::FitLines) {
        body << Indent + Heading(Str::OutFitLines);
        for (const PhaseReflection& r : reflections)
            body << Indent + Indent + LineText(r, r.Intensity, 1) + " " + Format(r.Fwhm, "0.0000").rightJustified(8);
    }
    if (parts & WPFReportPart::SizeStrain) {
        const SizeStrainSetup setup = ProgramSizeStrainSetup(FitSetup.SizeFitMode, data.Lambda1);
        body << Indent + SizeStrainText(FitPhaseSizeStrain(reflections, model.Global, setup), setup.Mode,
                                        setup.Nanometre, SizeUnitCaption());
    }
    return body;
}

QStringList WPFReportPartNames()
{
    QStringList names;
    for (const ResText text :
         {Str::OutCompact, Str::OutAtoms, Str::OutDistances, Str::OutLattice, Str::OutReference, Str::OutQuantitative,
          Str::OutReflections, Str::OutMergedLines, Str::OutFitLines, Str::OutScattering, Str::OutSymmetry,
          Str::OutCorrelations, Str::OutProfile, Str::OutSizeStrain, Str::OutDataPoints, Str::OutNotes})
        names << StripAmpersand(GetResText(text));
    return names;
}

QStringList DataPointLines(const WPFResult& result, const WPFData& data)
{
    QStringList body{Heading(Str::OutDataPoints)};
    const WPFGlobalRec& g = result.Model.Global;
    const std::vector<double>& calc = result.Pattern.Calc;
    for (int k = 0; k < data.Points() && k < static_cast<int>(calc.size()); ++k) {
        const double t = data.TwoTheta(k);
        if (t < g.From2T || t > g.To2T)
            continue;
        const double observed = data.Counts[static_cast<std::size_t>(k)];
        body << Indent + QStringLiteral("%1 %2 %3 %4")
                             .arg(Format(t, "0.000").rightJustified(8), Format(observed, "0").rightJustified(9),
                                  Format(calc[k], "0").rightJustified(9),
                                  Format(observed - calc[k], "0").rightJustified(9));
    }
    return body;
}

} // namespace kelo
