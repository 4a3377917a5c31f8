#include "engine/reports/wholefit/wholefitreport.h"

#include "engine/reports/wholefit/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/wholefit.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/xmlnode.h"

#include <cmath>

namespace kelo {

namespace {

const QString Indent = QStringLiteral("    ");

QString EsdOf(const WPFParamRec& p)
{
    if (p.Variance < 0)
        return QStringLiteral("?");
    return p.Variance > 0 ? FormatAuto(std::sqrt(p.Variance)) : QStringLiteral("esd");
}

/// "ZO = -0.0123 (0.0004) [Zero Offset of Goniometer - 2Theta]", a "*" after the label of a refined parameter.
QString ParamLine(const WPFModel& model, const ParamDescRec& desc, int usedPhases)
{
    const WPFParamRec& p = ParamOf(model, desc);
    return QStringLiteral("%1%2 = %3 (%4) [%5]")
        .arg(ParamLabel(model, desc, usedPhases), p.Flag ? QStringLiteral("*") : QString(), FormatAuto(p.Value),
             EsdOf(p), ParamDescription(model, desc));
}

QString ShapeName(WPFShape shape)
{
    switch (shape) {
    case WPFShape::PearsonVII:
        return Str::PearsonVII;
    case WPFShape::Gaussian:
        return Str::WpfGaussian;
    case WPFShape::PseudoVoigt:
        break;
    }
    return Str::WpfPseudoVoigt;
}

QString PhaseTitle(const WPFPhase& phase)
{
    return phase.Model.Formula.isEmpty() ? phase.Model.Name
                                         : phase.Model.Name + QStringLiteral(" - ") + phase.Model.Formula;
}

void Controls(QStringList& body, const WPFResult& result)
{
    const WPFGlobalRec& g = result.Model.Global;
    body << Str::WpfControls;
    body << Indent + ResTextSub(Str::WpfFitRange, FormatNum(g.From2T, 2), FormatNum(g.To2T, 2)) +
                QStringLiteral("(deg)");
    for (int k = 0; k < ExclRegionCount && g.ExclRegion[k].From != g.ExclRegion[k].To; ++k)
        body << Indent + QStringLiteral("%1 %2: %3_%4(deg)")
                             .arg(QString(Str::WpfExcludedRegion))
                             .arg(k + 1, 2, 10, QChar('0'))
                             .arg(FormatNum(g.ExclRegion[k].From, 1), FormatNum(g.ExclRegion[k].To, 1));
    body << QString();
}

void GlobalParameters(QStringList& body, const WPFResult& result, int used, int parts)
{
    const WPFModel& model = result.Model;
    const WPFGlobalRec& g = model.Global;
    body << Str::WpfGlobalParams;
    body << Indent + QString(Str::BackgroundCurve) + QStringLiteral(": ") +
                (g.BackPoly ? ResTextSub(Str::WpfPolynomialOrder, QString::number(g.BackOrder))
                            : QString(Str::FixedBackground));
    if (g.BackPoly)
        for (int c = 0; c < BackCoefCount; ++c)
            if (g.BackCoef[c].Flag)
                body << Indent + ParamLine(model, {0, c}, used);
    for (int a = 0; a < AmorphProfileCount; ++a)
        if (g.AmorphShape[a] != AmorphKind::Off)
            for (int c = 0; c < AmorphParamsEach; ++c)
                body << Indent + ParamLine(model, {ParamCode::AmorphOwnerFirst + a, c}, used);
    body << Indent + QString(Str::WpfProfileShape) + QStringLiteral(": ") + ShapeName(g.ShapeChoice);
    if (used == 0)
        return;
    for (int c = 0; c < 2 && (parts & WPFReportPart::Profile); ++c) {
        if (g.ShapeChoice != WPFShape::Gaussian)
            body << Indent + ParamLine(model, {0, ParamCode::MixFirst + c}, used);
    }
    for (int c = 0; c < 2 && (parts & WPFReportPart::Profile); ++c)
        body << Indent + ParamLine(model, {0, ParamCode::SkewFirst + c}, used);
    for (int c = 0; c < 7; ++c)
        body << Indent + ParamLine(model, {0, ParamCode::GlobalFirst + c}, used);
}

void PhaseSection(QStringList& body, const WPFResult& result, int p, int used, int parts)
{
    const WPFModel& model = result.Model;
    const WPFPhase& phase = model.Phases[p];
    const WPFPhaseRec& r = phase.Rec;
    body << QString() << QStringLiteral("%1 #%2: %3").arg(QString(Str::WpfPhase)).arg(p + 1).arg(PhaseTitle(phase));
    if (!phase.Model.Reference.isEmpty() && (parts & WPFReportPart::Reference))
        body << Indent + QStringLiteral("Ref: ") + phase.Model.Reference;
    QStringList cell;
    const char* names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
    for (int i = 0; i < 6; ++i) {
        const WPFParamRec& e = i < 3 ? r.CellLengths[i] : r.CellAngles[i - 3];
        cell << QStringLiteral("%1=%2(%3)").arg(QString::fromLatin1(names[i]), FormatAuto(e.Value), EsdOf(e));
    }
    if (parts & WPFReportPart::Lattice)
        body << Indent + QString(Str::WpfLatticeConstants) + QStringLiteral(": ") + cell.join(' ');
    for (int c = 0; c < 5; ++c)
        body << Indent + ParamLine(model, {p + 1, c, p}, used);
    if ((parts & WPFReportPart::Profile) && !r.WidthMode)
        for (int c = 0; c < 3; ++c)
            body << Indent + ParamLine(model, {p + 1, ParamCode::FWHMFirst + c, p}, used);
    else if (parts & WPFReportPart::Profile)
        for (int j = 0; j < r.IFWCount; ++j)
            body << Indent + ParamLine(model, {p + 1, ParamCode::IFWFirst + j, p}, used);
    if (r.AtomCount <= 0 || !(parts & WPFReportPart::Atoms))
        return;
    body << Indent + QString(Str::WpfAtoms) + QStringLiteral(":");
    for (int j = 1; j <= r.AtomCount; ++j) {
        const AtomRec& atom = model.Atoms[r.FirstAtom + j];
        const WPFAtomRec& refine = model.AtomRefine[r.FirstAtom + j];
        QStringList values;
        for (int c = 0; c < AtomParamsEach; ++c) {
            const WPFParamRec& e = refine.AtomParam[c];
            values << QStringLiteral("%1%2=%3(%4)")
                          .arg(ParamLabel(model, {-j, c, p}, 1), e.Flag ? QStringLiteral("*") : QString(),
                               FormatAuto(e.Value), EsdOf(e));
        }
        body << Indent + Indent + atom.Label.leftJustified(5) + values.join(' ');
    }
}

void Quantitative(QStringList& body, const WPFResult& result)
{
    const WPFModel& model = result.Model;
    if (CountUsedPhases(model, false) + model.OverlayPhases.Count() < 2)
        return;
    body << QString() << Str::WpfQuantitative;
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded && !phase.Rec.NoQuant)
            body << Indent + PhaseTitle(phase).leftJustified(32, '.') + QStringLiteral(" Wt%=") +
                        PercentText(phase.Rec.WtFraction, std::sqrt(std::max(0.0F, phase.Rec.WtVariance)));
    if (model.Global.AmorphFraction != 0)
        body << Indent + QString(Str::OthersAmorphous).leftJustified(32, '.') + QStringLiteral(" Wt%=") +
                    PercentText(model.Global.AmorphFraction, std::sqrt(std::max(0.0F, model.Global.AmorphVariance)));
}

void Correlations(QStringList& body, const WPFResult& result, int used, double cutoff)
{
    const int npt = result.Numbering.NPT();
    const std::size_t side = static_cast<std::size_t>(npt) + 1;
    if (result.Correlation.size() != side * side)
        return;
    QStringList pairs;
    for (int i = 1; i <= npt; ++i)
        for (int j = i + 1; j <= npt; ++j) {
            const double r = result.Correlation[i * side + j];
            if (std::abs(r) > cutoff)
                pairs << QStringLiteral("%1 x %2 = %3")
                             .arg(ParamLabel(result.Model, result.Numbering.Desc[i], used),
                                  ParamLabel(result.Model, result.Numbering.Desc[j], used), FormatFixed(r, 2));
        }
    if (pairs.isEmpty())
        return;
    body << QString() << QString(Str::WpfCorrelations) + QStringLiteral(":");
    for (const QString& pair : pairs)
        body << Indent + pair;
}

void Summary(QStringList& body, const WPFResult& result)
{
    const WPFAgreement& a = result.Pattern.Agreement;
    body << QString()
         << ResTextSub(Str::WpfAgreement, PercentText(a.R, 0), PercentText(a.Rwp, 0), PercentText(a.ExpectedR, 0));
    body << ResTextSub(Str::WpfGoodness, FormatAuto(result.GoodnessOfFit));
    for (const ParamDescRec& d : result.Unconverged)
        body << Indent + QString(Str::WpfNotConverged) + QStringLiteral(": ") + ParamLabel(result.Model, d, 1);
    body << result.Message;
}

/// A refinable parameter as an element named by its caption: its value with its ESD, and its description.
void XmlParam(XmlNode& parent, const WPFModel& model, const ParamDescRec& desc, const QString& name = {})
{
    const WPFParamRec& p = ParamOf(model, desc);
    parent.Add(name.isEmpty() ? ParamLabel(model, desc, 1) : name, ValueVarianceText(p.Value, p.Variance))
        .SetAttr("id", ParamDescription(model, desc))
        .SetAttr("rd", p.Flag ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void XmlPhase(XmlNode& report, const WPFModel& model, const PhaseTies& ties, int p)
{
    const WPFPhase& phase = model.Phases[p];
    const WPFPhaseRec& r = phase.Rec;
    XmlNode& node = report.Add("Phase");
    node.SetAttr("n", QString::number(p + 1)).SetAttr("id", phase.Model.Name);
    node.SetAttr("type", r.AtomCount > 0 ? QStringLiteral("Structure Phase") : QStringLiteral("Structureless Phase"));
    if (!phase.Model.Formula.isEmpty())
        node.Add("Formula", phase.Model.Formula);
    for (int c = 0; c < 3; ++c)
        XmlParam(node, model, {p + 1, c, p});
    if (!r.WidthMode)
        for (int c = 0; c < 3; ++c)
            XmlParam(node, model, {p + 1, ParamCode::FWHMFirst + c, p});
    XmlNode& cell = node.Add("UnitCell");
    const char* names[] = {"a", "b", "c", "Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 6; ++i) {
        const WPFParamRec& e = i < 3 ? r.CellLengths[i] : r.CellAngles[i - 3];
        cell.Add(QString::fromLatin1(names[i]), ValueVarianceText(e.Value, e.Variance));
    }
    if (r.AtomCount <= 0)
        return;
    XmlNode& atoms = node.Add("AsymmetryAtoms");
    atoms.SetAttr("N", QString::number(r.AtomCount));
    for (int j = 1; j <= r.AtomCount; ++j) {
        const WPFAtomRec& refine = model.AtomRefine[r.FirstAtom + j];
        XmlNode& atom = atoms.Add("Atom");
        atom.SetAttr("id", model.Atoms[r.FirstAtom + j].Label);
        const char* kinds[] = {"x", "y", "z", "B", "n"};
        for (int c : {4, 0, 1, 2, 3}) {
            const WPFParamRec& e = refine.AtomParam[c];
            XmlNode& value = atom.Add(QString::fromLatin1(kinds[c]), ValueVarianceText(e.Value, e.Variance));
            const QString tie = c == 3   ? refine.BTieText.trimmed()
                                : c == 4 ? refine.OccTieText.trimmed()
                                         : ties.TieText(j, c);
            if (!tie.isEmpty())
                value.SetAttr("tie", tie);
        }
    }
}

void AddWholeFitXml(XmlNode& root, const WPFResult& result, const QString& controlFile)
{
    const WPFModel& model = result.Model;
    const WPFGlobalRec& g = model.Global;
    XmlNode& report = XmlAddPattern(root, QStringLiteral("WPF-Report"), 0);
    if (!controlFile.isEmpty())
        report.Add("Preset", controlFile);
    report.Add("Title", model.Title.isEmpty() ? QString(Str::KindWholeFitReport) : model.Title);
    if (!model.Notes.isEmpty())
        report.Add("Comment", model.Notes);
    XmlNode& controls = report.Add("WholePatternFittingControls");
    controls.Add("StartAngle", FormatNum(g.From2T, 2)).SetAttr("unit", "Two-Theta");
    controls.Add("EndAngle", FormatNum(g.To2T, 2)).SetAttr("unit", "Two-Theta");
    for (int k = 0; k < ExclRegionCount && g.ExclRegion[k].From != g.ExclRegion[k].To; ++k)
        controls.Add("ExcludedRegion",
                     FormatNum(g.ExclRegion[k].From, 1) + QStringLiteral("_") + FormatNum(g.ExclRegion[k].To, 1));
    controls.Add("Note", result.Message);
    controls.Add("R", FormatAuto(result.Pattern.Agreement.R));
    controls.Add("Rwp", FormatAuto(result.Pattern.Agreement.Rwp));
    controls.Add("GoodnessOfFit", FormatAuto(result.GoodnessOfFit));
    XmlNode& global = report.Add("GlobalRefinementParameters");
    const bool used = CountUsedPhases(model, false) > 0;
    if (used)
        for (int c = 0; c < 7; ++c)
            XmlParam(global, model, {0, ParamCode::GlobalFirst + c});
    XmlNode& background = global.Add("BackgroundCurve");
    background.SetAttr("type", g.BackPoly ? ResTextSub(Str::WpfPolynomialOrder, QString::number(g.BackOrder))
                                          : QString(Str::FixedBackground));
    if (g.BackPoly)
        for (int c = 0; c < BackCoefCount; ++c)
            if (g.BackCoef[c].Flag)
                XmlParam(background, model, {0, c});
    XmlNode& shape = global.Add("ProfileParameters");
    shape.SetAttr("type", ShapeName(g.ShapeChoice));
    if (used)
        for (int c : {ParamCode::MixFirst, ParamCode::MixFirst + 1, ParamCode::SkewFirst, ParamCode::SkewFirst + 1})
            XmlParam(shape, model, {0, c});
    for (int p = 0; p < model.Phases.Count(); ++p)
        if (model.Phases[p].Rec.Use != PhaseUse::Excluded)
            XmlPhase(report, model, PhaseTies::Of(model, model.Phases[p].Rec), p);
    if (CountUsedPhases(model, false) + model.OverlayPhases.Count() > 1) {
        XmlNode& quant = report.Add("QuantitativeAnalysis");
        for (const WPFPhase& phase : model.Phases)
            if (phase.Rec.Use != PhaseUse::Excluded && !phase.Rec.NoQuant)
                quant
                    .Add("WeightPercent",
                         PercentText(phase.Rec.WtFraction, std::sqrt(std::max(0.0F, phase.Rec.WtVariance))))
                    .SetAttr("id", PhaseTitle(phase));
        if (g.AmorphFraction != 0)
            quant.Add("WeightPercent", PercentText(g.AmorphFraction, std::sqrt(std::max(0.0F, g.AmorphVariance))))
                .SetAttr("id", Str::OthersAmorphous);
    }
}

} // namespace

QStringList WholeFitReportLines(const WPFResult& result, const QString& controlFile, int parts, const WPFData* data)
{
    QStringList body;
    if (!controlFile.isEmpty())
        body << QString(Str::ProcLabel) + QStringLiteral("[") + controlFile + QStringLiteral("]");
    const int used = CountUsedPhases(result.Model, false);
    Controls(body, result);
    GlobalParameters(body, result, used, parts);
    for (int p = 0; p < result.Model.Phases.Count(); ++p)
        if (result.Model.Phases[p].Rec.Use != PhaseUse::Excluded) {
            PhaseSection(body, result, p, used, parts);
            if (data)
                body << PhaseExtraSections(result, *data, p, parts);
        }
    if (parts & WPFReportPart::Quantitative)
        Quantitative(body, result);
    if (parts & WPFReportPart::Correlations)
        Correlations(body, result, used, result.CorrelationCutoff);
    Summary(body, result);
    if ((parts & WPFReportPart::Notes) && !result.Model.Notes.trimmed().isEmpty())
        body << QString() << result.Model.Notes.trimmed().split('\n');
    if (data && (parts & WPFReportPart::DataPoints))
        body << QString() << DataPointLines(result, *data);
    if (parts & WPFReportPart::Compact)
        body.removeAll(QString());
    return body;
}

bool SaveWholeFitReport(const QString& path)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [](XmlNode& root) { AddWholeFitXml(root, LastWPFResult, LastWPFControlFile); });
    const WPFData data = CurrentWPFData();
    return SaveReport(path, Str::KindWholeFitReport,
                      WholeFitReportLines(LastWPFResult, LastWPFControlFile, WPFReportParts, &data));
}

} // namespace kelo
