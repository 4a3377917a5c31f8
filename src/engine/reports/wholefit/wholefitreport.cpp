#include "engine/reports/wholefit/wholefitreport.h"

#include "engine/reports/wholefit/strings.h"
#include "engine/services/files/textreports.h"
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

void GlobalParameters(QStringList& body, const WPFResult& result, int used)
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
    for (int c = 0; c < 2; ++c) {
        if (g.ShapeChoice != WPFShape::Gaussian)
            body << Indent + ParamLine(model, {0, ParamCode::MixFirst + c}, used);
    }
    for (int c = 0; c < 2; ++c)
        body << Indent + ParamLine(model, {0, ParamCode::SkewFirst + c}, used);
    for (int c = 0; c < 7; ++c)
        body << Indent + ParamLine(model, {0, ParamCode::GlobalFirst + c}, used);
}

void PhaseSection(QStringList& body, const WPFResult& result, int p, int used)
{
    const WPFModel& model = result.Model;
    const WPFPhase& phase = model.Phases[p];
    const WPFPhaseRec& r = phase.Rec;
    body << QString() << QStringLiteral("%1 #%2: %3").arg(QString(Str::WpfPhase)).arg(p + 1).arg(PhaseTitle(phase));
    if (!phase.Model.Reference.isEmpty())
        body << Indent + QStringLiteral("Ref: ") + phase.Model.Reference;
    QStringList cell;
    const char* names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
    for (int i = 0; i < 6; ++i) {
        const WPFParamRec& e = i < 3 ? r.CellLengths[i] : r.CellAngles[i - 3];
        cell << QStringLiteral("%1=%2(%3)").arg(QString::fromLatin1(names[i]), FormatAuto(e.Value), EsdOf(e));
    }
    body << Indent + QString(Str::WpfLatticeConstants) + QStringLiteral(": ") + cell.join(' ');
    for (int c = 0; c < 5; ++c)
        body << Indent + ParamLine(model, {p + 1, c, p}, used);
    if (!r.WidthMode)
        for (int c = 0; c < 3; ++c)
            body << Indent + ParamLine(model, {p + 1, ParamCode::FWHMFirst + c, p}, used);
    else
        for (int j = 0; j < r.IFWCount; ++j)
            body << Indent + ParamLine(model, {p + 1, ParamCode::IFWFirst + j, p}, used);
    if (r.AtomCount <= 0)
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
    const auto side = static_cast<std::size_t>(npt + 1);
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

void AddWholeFitXml(XmlNode& root, const WPFResult& result)
{
    const WPFModel& model = result.Model;
    XmlNode& report = XmlAddPattern(root, QStringLiteral("WPF-Report"), CountUsedPhases(model, false));
    report.Add("Status", result.Message);
    report.Add("R", FormatAuto(result.Pattern.Agreement.R));
    report.Add("Rwp", FormatAuto(result.Pattern.Agreement.Rwp));
    report.Add("GoodnessOfFit", FormatAuto(result.GoodnessOfFit));
    const int used = CountUsedPhases(model, false);
    for (int d = 1; d <= result.Numbering.NPT(); ++d) {
        const ParamDescRec& desc = result.Numbering.Desc[d];
        if (desc.Code >= ParamCode::LineFirst && desc.Owner > 0)
            continue;
        const WPFParamRec& p = ParamOf(model, desc);
        if (!p.Flag)
            continue;
        report.Add("Parameter", FormatAuto(p.Value))
            .SetAttr("id", ParamLabel(model, desc, used))
            .SetAttr("esd", EsdOf(p))
            .SetAttr("name", ParamDescription(model, desc));
    }
    for (int p = 0; p < model.Phases.Count(); ++p) {
        const WPFPhase& phase = model.Phases[p];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        XmlNode& node = report.Add("Phase");
        node.SetAttr("name", phase.Model.Name);
        node.Add("Formula", phase.Model.Formula);
        const char* names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
        for (int i = 0; i < 6; ++i) {
            const WPFParamRec& e = i < 3 ? phase.Rec.CellLengths[i] : phase.Rec.CellAngles[i - 3];
            node.Add(QString::fromLatin1(names[i]), FormatAuto(e.Value)).SetAttr("esd", EsdOf(e));
        }
        node.Add("WtPct", FormatNum(100 * phase.Rec.WtFraction, 2))
            .SetAttr("esd", FormatNum(100 * std::sqrt(std::max(0.0F, phase.Rec.WtVariance)), 2));
    }
}

} // namespace

QStringList WholeFitReportLines(const WPFResult& result, const QString& controlFile)
{
    QStringList body;
    if (!controlFile.isEmpty())
        body << QString(Str::ProcLabel) + QStringLiteral("[") + controlFile + QStringLiteral("]");
    const int used = CountUsedPhases(result.Model, false);
    Controls(body, result);
    GlobalParameters(body, result, used);
    for (int p = 0; p < result.Model.Phases.Count(); ++p)
        if (result.Model.Phases[p].Rec.Use != PhaseUse::Excluded)
            PhaseSection(body, result, p, used);
    Quantitative(body, result);
    Correlations(body, result, used, result.CorrelationCutoff);
    Summary(body, result);
    return body;
}

bool SaveWholeFitReport(const QString& path)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [](XmlNode& root) { AddWholeFitXml(root, LastWPFResult); });
    return SaveReport(path, Str::KindWholeFitReport, WholeFitReportLines(LastWPFResult, LastWPFControlFile));
}

} // namespace kelo
