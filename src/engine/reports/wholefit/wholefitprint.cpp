#include "engine/reports/wholefit/wholefitprint.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/fits.h"
#include "engine/model/notes.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/spacegroups.h"
#include "engine/wholefit/refineoptions.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QFileInfo>

#include <cmath>

namespace kelo {

namespace {

constexpr int OptionsShown = 11;   // "K-alpha2 Peak Present" to "Caglioti's FWHM Function"
constexpr int MostOptions = 5;     // beyond this the options of negative values go first, then 2, 3 and 4
constexpr double ColumnGap = 240;  // twips between the two columns of the head
constexpr double GraphRoom = 2400; // twips below the note that a graph band needs
constexpr double TwoBands = 4500;  // twips of room from which the page has a second graph box

QString PhaseTitle(const WPFPhase& phase)
{
    return phase.Model.Formula.isEmpty() ? phase.Model.Name : phase.Model.Name + " - " + phase.Model.Formula;
}

QColor PenColor(int pen)
{
    return QColor(pen & 0xFF, (pen >> 8) & 0xFF, (pen >> 16) & 0xFF);
}

QString SpaceGroupOf(const WPFPhase& phase)
{
    return SpaceGroupName(false, phase.Model.Cell.SpaceGroup);
}

QString WithEsdLine(const WPFParamRec& p, const char* mask)
{
    return Format(p.Value, QString::fromLatin1(mask));
}

void LatticeTable(Table& table, const WPFResult& result, const WholeFitPrintSource& source)
{
    table.Title = Str::OutLattice;
    table.Columns = {{Str::PhaseCount, Align::Left},
                     {Str::SpaceGroup, Align::Left},
                     {"a"},
                     {"b"},
                     {"c"},
                     {"Alpha"},
                     {"Beta"},
                     {"Gamma"}};
    for (const WPFPhase& phase : result.Model.Phases) {
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        QStringList cells{PhaseTitle(phase), SpaceGroupOf(phase)};
        QStringList esds{QString(), QString()};
        for (const WPFParamRec& p : phase.Rec.CellLengths) {
            cells << WithEsdLine(p, "#0.00000");
            esds << Format(std::sqrt(std::max(0.0F, p.Variance)), u"#0.00000");
        }
        for (const WPFParamRec& p : phase.Rec.CellAngles) {
            cells << WithEsdLine(p, "#0.000");
            esds << Format(std::sqrt(std::max(0.0F, p.Variance)), u"#0.000");
        }
        table.AddRow(cells).Swatch = PenColor(phase.Rec.Pen);
        if (source.PrintEsd)
            table.AddRow(esds);
    }
}

QString PhaseGroupText(const WPFPhase& phase, int k)
{
    const QString v = Format(phase.Rec.PhaseParam[k].Value, u"#0.000");
    if (k < MarchR1)
        return v;
    if (!HasOrientationVector(phase.Model, k))
        return InAngles(Str::NoneChosen);
    const auto& h = k == MarchR1 ? phase.Model.Header.OrientVector1 : phase.Model.Header.OrientVector2;
    return OrientationHKLText(h) + "=" + v;
}

void WeightTable(Table& table, const WPFResult& result, const WholeFitPrintSource& source)
{
    const WPFModel& model = result.Model;
    bool tf = false, ts = false, o1 = false, o2 = false;
    for (const WPFPhase& phase : model.Phases) {
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        tf = tf || phase.Rec.PhaseParam[OverallB].Value != 0;
        ts = ts || phase.Rec.PhaseParam[Thickness].Value != 0;
        o1 = o1 || HasOrientationVector(phase.Model, MarchR1);
        o2 = o2 || HasOrientationVector(phase.Model, MarchR2);
    }
    const bool from = !o1 && !o2;
    const bool brindley = model.Global.Brindley;
    table.Title = Str::OutQuantitative;
    table.Columns = {{Str::PhaseCount, Align::Left}};
    if (from)
        table.Columns.push_back({Str::From, Align::Left});
    table.Columns.push_back({RIRLabel(0, false)});
    table.Columns.push_back({"Wt%"});
    table.Columns.push_back({"#L"});
    if (brindley) {
        table.Columns.push_back({"PS*"});
        table.Columns.push_back({Str::Lac});
    }
    if (tf)
        table.Columns.push_back({"TF"});
    if (ts)
        table.Columns.push_back({"TS"});
    if (o1)
        table.Columns.push_back({"O1"});
    if (o2)
        table.Columns.push_back({"O2"});
    for (int p = 0; p < model.Phases.Count(); ++p) {
        const WPFPhase& phase = model.Phases[p];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        QStringList cells{PhaseTitle(phase)};
        if (from)
            cells << phase.Model.CardNumber;
        cells << Format(phase.Rec.RIR, u"#0.00") + "(" + QString::number(phase.Rec.RIRErrPct) + "%)";
        cells << WeightPercentText(model, p, false);
        const auto& used = result.Pattern.LinesUsed;
        cells << QString::number(p < static_cast<int>(used.size()) ? used[static_cast<std::size_t>(p)] : 0);
        if (brindley)
            cells << ParticleSizeText(model, p) << LACText(phase);
        if (tf)
            cells << PhaseGroupText(phase, OverallB);
        if (ts)
            cells << PhaseGroupText(phase, Thickness);
        if (o1)
            cells << PhaseGroupText(phase, MarchR1);
        if (o2)
            cells << PhaseGroupText(phase, MarchR2);
        table.AddRow(cells).Swatch = PenColor(phase.Rec.Pen);
    }
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& o = model.OverlayPhases[k];
        if (!o.PatternScale.Flag)
            continue;
        const WPFReportScan scan = k < static_cast<int>(source.Scans.size()) ? source.Scans[k] : WPFReportScan{};
        QStringList cells{scan.Title};
        if (from)
            cells << scan.FileName;
        cells << Format(o.RIR, u"#0.00") + "(0%)" << WeightPercentText(model, -(k + 2), false)
              << "PS=" + FormatAuto(o.PatternScale.Value);
        table.AddRow(cells).Swatch = PenColor(o.Pen);
    }
    if (model.Global.AmorphFraction > 0) {
        QStringList cells{Str::OthersAmorphous};
        if (from)
            cells << QString();
        cells << QString() << WeightPercentText(model, -1, false);
        table.AddRow(cells);
    }
}

void SizeStrainTable(Table& table, const WPFResult& result, const WholeFitPrintSource& source)
{
    const WPFModel& model = result.Model;
    table.Title = Str::OutSizeStrain;
    table.Columns = {{Str::PhaseCount, Align::Left},
                     {Str::From, Align::Left},
                     {Str::SpaceGroup, Align::Left},
                     {SizeUnitCaption(true)},
                     {Str::StrainPercent}};
    const double lambda = source.Data ? source.Data->Lambda1 : WPFData{}.Lambda1;
    const SizeStrainSetup setup = ProgramSizeStrainSetup(model.Global.SizeMode, lambda);
    for (int p = 0; p < model.Phases.Count(); ++p) {
        const WPFPhase& phase = model.Phases[p];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        const SizeStrainResult fit = source.Data ? SizeStrainFit(model, *source.Data, p) : SizeStrainResult{};
        const QString none = QStringLiteral("------");
        table
            .AddRow({PhaseTitle(phase), phase.Model.CardNumber, SpaceGroupOf(phase),
                     setup.Mode != SizeStrainMode::StrainOnly ? SizeText(fit, setup.Nanometre) : none,
                     setup.Mode != SizeStrainMode::SizeOnly ? StrainText(fit) : none})
            .Swatch = PenColor(phase.Rec.Pen);
    }
}

/// The two columns of the head: the options on the left, the range and the corrections on the right.
double PrintHead(ReportPage& page, double y, const WPFResult& result)
{
    const QRectF area = page.Area();
    const double lh = page.ReportLineHeight(ReportLine::Row);
    const double split = std::round(0.4 * (area.left() + area.right()));
    const QStringList texts = WPFOptionTexts();
    double left = y;
    for (int k : PrintedOptions(result.Options)) {
        const QRectF row(area.left(), left, split - ColumnGap - area.left(), lh);
        page.PrintFlagBox(row, true);
        page.PrintAt(row.adjusted(lh, 0, 0, 0), texts[k].trimmed());
        left += lh;
    }
    const WPFGlobalRec& g = result.Model.Global;
    double right = y;
    const auto rightRow = [&](const QString& text, std::optional<bool> box) {
        const QRectF row(split, right, area.right() - split, lh);
        if (box) {
            page.PrintFlagBox(row, *box);
            page.PrintAt(row.adjusted(lh, 0, 0, 0), text);
        } else {
            page.PrintAt(row, text);
        }
        right += lh;
    };
    rightRow("[" + GeometryText(g.LPKind) + "] " + FitRangeText(g) + "(deg)", std::nullopt);
    for (int k = 0; k < 7; ++k) {
        const WPFParamRec& p = g.GlobalParam[k];
        if (p.Value != 0 || p.Flag)
            rightRow(ParamLineText(p, ParamCaption(result.Model, {0, ParamCode::GlobalFirst + k})), p.Flag);
    }
    static const char* captions[] = {"AC", "AS"};
    for (int k = 0; k < 2; ++k)
        if (g.SampleShape[k])
            rightRow(QString::fromLatin1(captions[k]) + " = " + FormatAuto(g.SampleRadius[k]), true);
    return std::max(left, right) + lh / 2;
}

} // namespace

QString WholeFitSummaryCaption(WholeFitSummary kind)
{
    static constexpr ResText captions[] = {Str::OutLattice, Str::OutQuantitative, Str::OutSizeStrain,
                                           Str::CellsAndWeights};
    return captions[static_cast<int>(kind)];
}

std::vector<int> PrintedOptions(const WPFOptionStates& states)
{
    std::array<bool, OptionsShown> on{};
    int count = 0;
    for (int k = 0; k < OptionsShown; ++k)
        count += (on[static_cast<std::size_t>(k)] = states[static_cast<std::size_t>(k)]) ? 1 : 0;
    if (count > MostOptions)
        for (int k : {5, 6, 7})
            if (std::exchange(on[static_cast<std::size_t>(k)], false))
                --count;
    for (int k : {2, 3, 4})
        if (count > MostOptions && std::exchange(on[static_cast<std::size_t>(k)], false))
            --count;
    std::vector<int> shown;
    for (int k = 0; k < OptionsShown; ++k)
        if (on[static_cast<std::size_t>(k)])
            shown.push_back(k);
    return shown;
}

QString ParamLineText(const WPFParamRec& p, const QString& caption)
{
    QString s = caption + " = " + FormatAuto(p.Value);
    if (p.Variance > 0)
        s += Paren(FormatAuto(std::sqrt(p.Variance)));
    return s;
}

Table WholeFitSummaryTable(const WPFResult& result, WholeFitSummary kind, const WholeFitPrintSource& source)
{
    Table table;
    switch (kind) {
    case WholeFitSummary::LatticeConstants:
    case WholeFitSummary::CellsAndWeights:
        LatticeTable(table, result, source);
        break;
    case WholeFitSummary::Quantitative:
        WeightTable(table, result, source);
        break;
    case WholeFitSummary::SizeStrain:
        SizeStrainTable(table, result, source);
        break;
    }
    int phases = CountUsedPhases(result.Model, false);
    if (kind == WholeFitSummary::Quantitative)
        for (const OverlayPhaseRec& o : result.Model.OverlayPhases)
            phases += o.PatternScale.Flag ? 1 : 0;
    table.Columns[0].Caption = ResTextNum(Str::PhaseCount, phases);
    return table;
}

void DrawWholeFitSummary(ReportPage& page, const WPFResult& result, WholeFitSummary kind,
                         const WholeFitPrintSource& source)
{
    const WPFModel& model = result.Model;
    const WPFGlobalRec& g = model.Global;
    const double lh = page.ReportLineHeight(ReportLine::Row);
    const QRectF area = page.Area();
    double y = PrintGraphFrame(page, WPFReportTitle(model, PatternTitle()));
    const QString name = !source.ControlFile.isEmpty() ? QFileInfo(source.ControlFile).fileName()
                         : source.IndexingCell         ? QString(Str::IndexingCell)
                                                       : QString(Str::ControlFileName);
    y = PrintHeaderLines(page, y, ThirdLabel::Procedure, InBrackets(name), NotePlace::QuantReport);
    y = PrintHead(page, y + lh / 2, result);

    const QString background =
        g.BackPoly ? QString(Str::PolynomialBg) + Paren(QString::number(g.BackOrder)) : QString(Str::FixedBg);
    page.PrintAt(QRectF(area.left(), y, area.width(), lh),
                 ProfileShapeText(g.ShapeChoice) + ", " + background + ", " + WavelengthText(true));
    page.PrintRule(y + lh, area.left(), area.right());
    y += lh + lh / 2;

    const bool quant = kind == WholeFitSummary::Quantitative || kind == WholeFitSummary::CellsAndWeights;
    y = PrintResultList(page, y, WholeFitSummaryTable(result, kind, source));
    if (kind == WholeFitSummary::CellsAndWeights) {
        y += lh + 60;
        page.PrintRule(y, area.left(), area.right());
        y = PrintResultList(page, y + lh / 2, WholeFitSummaryTable(result, WholeFitSummary::Quantitative, source));
    }

    y += lh + 60;
    page.PrintRule(y, area.left(), area.right());
    QString note = Str::NoteLabel + RefinementSummaryText(result, true);
    if (source.IndexingCell) {
        for (int p = 0; p < model.Phases.Count(); ++p)
            if (model.Phases[p].Rec.Use != PhaseUse::Excluded) {
                Structure s;
                s.Cell = model.Phases[p].Model.Cell;
                note += ", " + CellVolumeText(s);
                break;
            }
    }
    if (g.Brindley)
        note += ", *" + QString(Str::BrindleySize);
    page.PrintAt(QRectF(area.left(), y + lh / 4, area.width(), lh), note, {.Scale = 0.9});
    y += lh * 1.25;

    // The graph band: the R of the iterations beside the weight fractions or the FWHM of the phases.
    y += lh;
    if (y > area.bottom() - GraphRoom)
        return;
    y += 2 * lh;
    const double bottom = area.bottom() - 600;
    const double b1 = bottom < y + TwoBands ? bottom : std::round(y + 0.35 * (bottom - y));
    const double width = area.width();
    int parts = model.Global.AmorphFraction != 0 ? 1 : 0;
    for (const WPFPhase& phase : model.Phases)
        parts += IsQuantPhase(phase.Rec) ? 1 : 0;
    for (const OverlayPhaseRec& o : model.OverlayPhases)
        parts += o.PatternScale.Flag ? 1 : 0;
    const double w = quant ? std::round((0.5 - 0.05 * std::sqrt(std::max(parts, 1))) * width) : width / 2;
    const std::optional<bool> converged = result.End == WPFEnd::Converged || result.End == WPFEnd::Halted
                                              ? std::optional<bool>(result.End == WPFEnd::Converged)
                                              : std::nullopt;
    WholeFitGraphData data{model, result.RHistory, result.Pattern.Agreement.ExpectedR, converged};
    data.Data = source.Data;
    // The size-strain summary names the phases of its FWHM graph beside a sample of their lines.
    data.LineLegend = kind == WholeFitSummary::SizeStrain;
    // Elsewhere the name comes with the crystallite size and strain of the phase.
    if (!data.LineLegend && source.Data && !quant)
        for (int p = 0; p <= model.LastPhase(); ++p)
            data.LegendNotes.push_back(
                model.Phases[p].Rec.Use == PhaseUse::Excluded ? QString() : SizeStrainText(model, *source.Data, p));
    const QRectF history(area.left(), y, w, b1 - y);
    DrawWholeFitGraph(page.Sheet(), WholeFitGraphBox(history.size()).translated(history.topLeft()),
                      WholeFitGraph::RHistory, data);
    const QRectF other(area.left() + w, y, width - w, b1 - y);
    data.Corner = other.topLeft();
    DrawWholeFitGraph(page.Sheet(), WholeFitGraphBox(other.size()).translated(other.topLeft()),
                      quant ? WholeFitGraph::Bars : WholeFitGraph::Fwhm, data);
    page.PrintRule(b1, area.left(), area.right());
}

bool PrintWholeFitSummary(WholeFitSummary kind)
{
    // The refinement log notes the command: "Print [Lattice Constants]".
    LastWPFResult.Log << LogMenuCommand(Str::Print, WholeFitSummaryCaption(kind));
    const WPFData data = CurrentWPFData();
    const std::vector<WPFReportScan> scans = CurrentReportScans();
    const WholeFitPrintSource source{&data, scans, LastWPFControlFile, false, WPFPrintLatticeEsd};
    const bool printed = PrintReport({Str::KindWholeFitReport, "wpf"},
                                     [&](ReportPage& page) { DrawWholeFitSummary(page, LastWPFResult, kind, source); });
    return printed;
}

} // namespace kelo
