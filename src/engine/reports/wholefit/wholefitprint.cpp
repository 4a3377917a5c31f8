#include "engine/reports/wholefit/wholefitprint.h"

#include "engine/core/quantities/formats.h"
#include "engine/graphics/page/hardcopy.h"
#include "engine/model/fits.h"
#include "engine/model/notes.h"
#include "engine/model/prefs.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitreport.h"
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
#include <QHash>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int OptionsShown = 11;   // "K-alpha2 Peak Present" to "Caglioti's FWHM Function"
constexpr int MostOptions = 5;     // beyond this the options of negative values go first, then 2, 3 and 4
constexpr double ColumnGap = 240;  // twips between the two columns of the head
constexpr double GraphRoom = 2400; // twips below the note that a graph band needs
constexpr double TwoBands = 4500;  // twips of room from which the page has a second graph box

/// Half a line of whole twips, without the odd twip.
double HalfLine(double lh)
{
    return std::floor(lh / 2);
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
        cells << PhaseRirText(phase.Rec);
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
        cells << RirText(o.RIR, 0) << WeightPercentText(model, -(k + 2), false)
              << "PS=" + FormatAuto(o.PatternScale.Value);
        table.AddRow(cells).Swatch = PenColor(o.Pen);
    }
    if (model.Global.AmorphFraction > 0) {
        QStringList cells{Str::OthersAmorphous};
        if (from)
            cells << QString();
        cells << QString() << WeightPercentText(model, -1, false);
        table.AddRow(cells).Swatch = PenColor(WPFAmorphPen);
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
    const double lh = page.ReportLineHeight(ReportLine::Note);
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
    return std::max(left, right) + ReportLineGap(ReportLine::Note);
}

// The columns of the printed tables (twips): a value ends at its column's right edge and its heading `Inset` inside
// it; "From" and "Space Group" begin at the column's left edge.
struct PageColumn {
    double Width = 0;
    double Inset = 0;
    bool Left = false;
};

constexpr double SpaceGroupWidth = 1290;
constexpr double NarrowestFrom = 1290, WidestFrom = 2400, FromMargin = 120;
constexpr double ScaleGap = 150;  // between the end of the "Wt%" column and the scale of an overlaid scan
constexpr double DashInset = 390; // of the strain's dashes when only the size is fitted

/// The width of the "From" column of the weights: the widest card number of a phase in use, within its bounds.
double FromWidth(const ReportPage& page, const WPFModel& model)
{
    double widest = 0;
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded)
            widest = std::max(widest, page.TextWidth(phase.Model.CardNumber));
    return std::clamp(widest + FromMargin, NarrowestFrom, WidestFrom);
}

/// The columns after the phase's name, by their headings.
std::vector<PageColumn> PageColumns(const ReportPage& page, const Table& table, WholeFitSummary kind,
                                    const WPFModel& model)
{
    static const QHash<QString, PageColumn> byHeading{
        {"a", {960, 300}},   {"b", {960, 300}},   {"c", {960, 300}},   {"Alpha", {870, 0}}, {"Beta", {870, 0}},
        {"Gamma", {870, 0}}, {"#L", {500, 0}},    {"PS*", {500, -60}}, {"LAC", {750, 90}},  {"TF", {660, 90}},
        {"TS", {660, 90}},   {"O1", {1200, 300}}, {"O2", {1200, 300}}};
    std::vector<PageColumn> columns;
    for (int c = 1; c < static_cast<int>(table.Columns.size()); ++c) {
        const QString& heading = table.Columns[static_cast<std::size_t>(c)].Caption;
        if (heading == Str::SpaceGroup)
            columns.push_back({SpaceGroupWidth, 0, true});
        else if (heading == Str::From)
            columns.push_back({kind == WholeFitSummary::SizeStrain ? NarrowestFrom : FromWidth(page, model), 0, true});
        else if (heading == "Wt%")
            columns.push_back({Prefs.DecimalPlaces.Percent == 2 ? 1110.0 : 900.0, 240});
        else if (heading == Str::StrainPercent)
            columns.push_back({1400, 150});
        else if (byHeading.contains(heading))
            columns.push_back(byHeading.value(heading));
        else if (kind == WholeFitSummary::SizeStrain)
            columns.push_back({1050, 0}); // the crystallite size
        else
            columns.push_back({900, 240}); // the RIR
    }
    return columns;
}

/// A table of the summary: its heading row, then a row for each phase with its colour box and name, the values in
/// their columns. Returns the row below the last.
double PrintSummaryTable(ReportPage& page, double y, const Table& table, WholeFitSummary kind, const WPFModel& model)
{
    const QRectF area = page.Area();
    const double lh = page.ReportLineHeight(ReportLine::Note);
    const std::vector<PageColumn> columns = PageColumns(page, table, kind, model);
    double x0 = area.right();
    for (const PageColumn& column : columns)
        x0 -= column.Width;
    const int weightColumn = static_cast<int>(
        std::ranges::find(table.Columns, QStringLiteral("Wt%"), &TableColumn::Caption) - table.Columns.begin());
    const auto print = [&](const QStringList& cells, bool heading) {
        double x = x0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const PageColumn& column = columns[c];
            const QString text = cells.value(static_cast<int>(c) + 1);
            const bool scale = !heading && text.startsWith(QStringLiteral("PS="));
            if (scale) {
                // The scale of an overlaid scan follows the weight, left-aligned.
                double end = x0;
                for (int k = 1; k <= weightColumn && k - 1 < static_cast<int>(columns.size()); ++k)
                    end += columns[static_cast<std::size_t>(k - 1)].Width;
                page.PrintAt({end + ScaleGap, y, area.right() - end - ScaleGap, lh}, text);
            } else if (column.Left) {
                page.PrintAt({x, y, column.Width, lh}, text);
            } else {
                const double inset = heading ? column.Inset
                                     : text == QStringLiteral("------") &&
                                             model.Global.SizeMode == SizeStrainMode::SizeOnly &&
                                             kind == WholeFitSummary::SizeStrain && c + 1 == columns.size()
                                         ? DashInset
                                         : 0;
                page.PrintAt({x - lh, y, column.Width - inset + lh, lh}, text, {.Alignment = Align::Right});
            }
            x += column.Width;
        }
    };
    QStringList headings;
    for (const TableColumn& column : table.Columns)
        headings << column.Caption;
    // A name too long for its column is cut a blank short of the next, so that it does not run into a space group.
    const double nameWidth = x0 - area.left() - lh - page.TextWidth(QStringLiteral(" "));
    const auto printHeadings = [&] {
        page.PrintAt({area.left() + lh, y, nameWidth, lh}, table.Columns[0].Caption);
        print(headings, true);
        y += lh;
    };
    if (y + 2 * lh > area.bottom()) {
        page.NewPrintPage();
        y = area.top();
    }
    printHeadings();
    for (const TableRow& row : table.Rows) {
        // Rows that pass the foot of the page go on below the headings on a new sheet.
        if (y + lh > area.bottom()) {
            page.NewPrintPage();
            y = area.top();
            printHeadings();
        }
        if (row.Swatch.isValid()) {
            const double side = lh - 90;
            page.Sheet().PlotRect({area.left(), y + (lh - side) / 2, side, side}, {PrintTextColor()}, {row.Swatch});
        }
        page.PrintAt({area.left() + lh, y, nameWidth, lh}, row.Cells.value(0));
        print(row.Cells, false);
        y += lh;
    }
    return y;
}

/// One bar of the weights: its box from the band's foot, and its percentage, with the ESD when there is room.
void PrintWtBar(ReportPage& page, double value, double variance, const QColor& colour, double b1, double s, double& x,
                double b, double g, double letterScale)
{
    constexpr double RoomForEsd = 900;
    const double top = std::round(b1 - value * s - 30);
    page.Sheet().PlotRect(QRectF(QPointF(x, top), QPointF(x + b, b1)), {PrintTextColor()}, {colour});
    QString label = FormatPercent(float(value));
    if (variance >= 0 && b + g > RoomForEsd)
        label += Paren(FormatPercent(float(std::sqrt(variance))));
    label += "%";
    TextStyle style{page.Face, PrintTextColor(), Qt::AlignHCenter | Qt::AlignTop};
    style.Face.Points *= letterScale;
    page.Sheet().PlotTextOut({x + b / 2, top - 25 * style.Face.Points}, label, style);
    x += b + g;
}

/// The bars of the weight fractions from `x` to the page's right: the phases that count, the overlaid scans that take
/// part and the amorphous part, over "Wt%".
void PrintWeightBars(ReportPage& page, const WPFModel& model, double x, double y, double b1, double letterScale)
{
    struct Bar {
        double Value, Variance;
        QColor Colour;
    };
    std::vector<Bar> bars;
    for (const WPFPhase& phase : model.Phases)
        if (IsQuantPhase(phase.Rec))
            bars.push_back({phase.Rec.WtFraction, phase.Rec.WtVariance, PenColor(phase.Rec.Pen)});
    for (const OverlayPhaseRec& scan : model.OverlayPhases)
        if (scan.PatternScale.Flag)
            bars.push_back({scan.WtFraction, scan.WtVariance, PenColor(scan.Pen)});
    if (model.Global.AmorphFraction != 0)
        bars.push_back({model.Global.AmorphFraction, model.Global.AmorphVariance, PenColor(WPFAmorphPen)});
    double m = 0;
    for (const Bar& bar : bars)
        m = std::max(m, bar.Value);
    if (bars.empty() || m <= 0)
        return;
    constexpr double WidestBar = 1080;
    const double room = page.Area().right() - x;
    const auto n = static_cast<double>(bars.size());
    const double s = (b1 - y) / m;
    double g = std::round(0.25 * room / n);
    double b = std::round((room - (n + 1) * g) / n);
    if (b > WidestBar) {
        b = WidestBar;
        g = std::round((room - WidestBar * n) / (n + 1));
    }
    const double middle = x + room / 2;
    x += g;
    for (const Bar& bar : bars)
        PrintWtBar(page, bar.Value, bar.Variance, bar.Colour, b1, s, x, b, g, letterScale);
    TextStyle style{page.Face, PrintTextColor(), Qt::AlignHCenter | Qt::AlignTop};
    style.Face.Points *= letterScale;
    page.Sheet().PlotTextOut({middle, b1 + 60}, "Wt%", style);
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

namespace {

/// The frame, the header lines, the refinement's head and the line of its profile, background and wavelength; the
/// place below them.
double PrintSummaryHead(ReportPage& page, const WPFResult& result, const WholeFitPrintSource& source)
{
    const WPFGlobalRec& g = result.Model.Global;
    const double lh = page.ReportLineHeight(ReportLine::Note);
    const QRectF area = page.Area();
    double y = PrintGraphFrame(page, WPFReportTitle(result.Model, PatternTitle()));
    const QString name = !source.ControlFile.isEmpty() ? QFileInfo(source.ControlFile).fileName()
                         : source.IndexingCell         ? QString(Str::IndexingCell)
                                                       : QString(Str::ControlFileName);
    y = PrintHeaderLines(page, y, ThirdLabel::Procedure, InBrackets(name), NotePlace::QuantPlot);
    y = PrintHead(page, y + HalfLine(lh), result);

    const QString background =
        g.BackPoly ? QString(Str::PolynomialBg) + Paren(QString::number(g.BackOrder)) : QString(Str::FixedBg);
    // The rule runs along the top of the line, between it and the head.
    page.PrintAt(QRectF(area.left(), y, area.width(), lh),
                 ProfileShapeText(g.ShapeChoice) + ", " + background + ", " + WavelengthText(true));
    page.PrintRule(y, area.left(), area.right());
    return y + lh + HalfLine(lh);
}

/// The note below the tables at `y`, `smaller` than the text: the refinement's summary, the cell volume of a cell from
/// indexing and the Brindley mark, then the doubts of the fit, wrapped; the place below it.
double PrintSummaryNote(ReportPage& page, double y, const WPFResult& result, const WholeFitPrintSource& source,
                        double smaller)
{
    const WPFModel& model = result.Model;
    const double lh = page.ReportLineHeight(ReportLine::Note);
    const QRectF area = page.Area();
    y += lh + 60;
    if (y + ReportLineGap(ReportLine::Note) + lh > area.bottom()) {
        page.NewPrintPage();
        y = area.top();
    }
    page.PrintRule(y, area.left(), area.right());
    y += ReportLineGap(ReportLine::Note);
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
    if (model.Global.Brindley)
        note += ", *" + QString(Str::BrindleySize);
    // What the fit's figures say against themselves, or that it halted at its minimum, each from a line of its own;
    // all of it whole, going on at the top of a new sheet where the page ends.
    const double width = area.width() / smaller; // in the report font, which the lines are printed smaller than
    QStringList lines = page.WrapNote(note, width);
    for (const QString& doubt : EndNotes(result))
        lines << page.WrapNote(doubt, width);
    for (const QString& line : lines) {
        if (&line != &lines.front())
            y += lh;
        if (y + lh > area.bottom()) {
            page.NewPrintPage();
            y = area.top();
        }
        page.PrintAt(QRectF(area.left(), y, area.width(), lh), line, {.Scale = smaller});
    }
    return y + lh;
}

/// The graph band from `y`: the R of the iterations beside the weight fractions or the FWHM of the phases; on a page
/// with room for two bands, the pattern below it. Nothing where the page has no room left.
void PrintGraphBand(ReportPage& page, double y, const WPFResult& result, WholeFitSummary kind,
                    const WholeFitPrintSource& source, double smaller)
{
    const WPFModel& model = result.Model;
    const double lh = page.ReportLineHeight(ReportLine::Note);
    const QRectF area = page.Area();
    if (y > area.bottom() - GraphRoom)
        return;
    y += 2 * lh;
    const double bottom = area.bottom() - 600;
    const bool oneBand = bottom < y + TwoBands;
    const double b1 = oneBand ? bottom : std::round(y + 0.35 * (bottom - y));
    if (oneBand)
        y += lh;
    const bool quant = kind == WholeFitSummary::Quantitative || kind == WholeFitSummary::CellsAndWeights;
    const double width = area.width();
    int parts = model.Global.AmorphFraction != 0 ? 1 : 0;
    for (const WPFPhase& phase : model.Phases)
        parts += IsQuantPhase(phase.Rec) ? 1 : 0;
    for (const OverlayPhaseRec& o : model.OverlayPhases)
        parts += o.PatternScale.Flag ? 1 : 0;
    const double w = quant ? std::round((0.5 - 0.05 * std::sqrt(std::max(parts, 1))) * width) : std::floor(width / 2);
    const double x = area.left() + w;
    const Pen ink{PrintTextColor()};
    const std::optional<bool> converged = result.End == WPFEnd::Converged || result.End == WPFEnd::Halted
                                              ? std::optional<bool>(result.End == WPFEnd::Converged)
                                              : std::nullopt;
    WholeFitGraphData data{model, result.RHistory, result.Pattern.Agreement.ExpectedR, converged};
    data.Data = source.Data;
    data.TextScale = smaller;
    if (quant) {
        page.Sheet().PlotVLine(x, b1 - 150, b1, ink);
        PrintWeightBars(page, model, x, y, b1, smaller);
    } else {
        // The size-strain summary names the phases of its FWHM graph beside a sample of their lines; elsewhere the
        // name comes with the crystallite size and strain of the phase.
        data.LineLegend = kind == WholeFitSummary::SizeStrain;
        if (!data.LineLegend && source.Data)
            for (int p = 0; p <= model.LastPhase(); ++p)
                data.LegendNotes.push_back(
                    model.Phases[p].Rec.Use == PhaseUse::Excluded ? QString() : SizeStrainText(model, *source.Data, p));
        const QRectF fwhm(QPointF(x + 90, y), QPointF(area.right() - 150, b1));
        page.Sheet().PlotVLine(fwhm.left(), y, b1, ink);
        data.Corner = fwhm.topLeft();
        DrawWholeFitGraph(page.Sheet(), WholeFitGraphBox(fwhm.size(), smaller).translated(fwhm.topLeft()),
                          WholeFitGraph::Fwhm, data);
    }
    // The R history from the axis at 240 twips to the other graph, with its caption below the band and the R above.
    page.PrintRule(b1, area.left(), area.right());
    data.CaptionCentre = area.left() + w / 2;
    DrawWholeFitGraph(page.Sheet(), QRectF(QPointF(area.left() + 240, y), QPointF(x, b1)), WholeFitGraph::RHistory,
                      data);
    if (!oneBand)
        SetGraphPage(page.Sheet(), QRectF(QPointF(area.left(), b1 + 300), QPointF(area.right(), bottom)));
}

} // namespace

void DrawWholeFitSummary(ReportPage& page, const WPFResult& result, WholeFitSummary kind,
                         const WholeFitPrintSource& source)
{
    const WPFModel& model = result.Model;
    const double lh = page.ReportLineHeight(ReportLine::Note);
    const QRectF area = page.Area();
    double y = PrintSummaryHead(page, result, source);
    y = PrintSummaryTable(page, y, WholeFitSummaryTable(result, kind, source), kind, model);
    if (kind == WholeFitSummary::CellsAndWeights) {
        y += lh + 60;
        page.PrintRule(y, area.left(), area.right());
        y = PrintSummaryTable(page, y + HalfLine(lh),
                              WholeFitSummaryTable(result, WholeFitSummary::Quantitative, source),
                              WholeFitSummary::Quantitative, model);
    }
    // The note, a point smaller, as is the graph band.
    const double smaller = std::max(1.0, page.Face.Points - 1) / page.Face.Points;
    y = PrintSummaryNote(page, y, result, source, smaller);
    PrintGraphBand(page, y, result, kind, source, smaller);
}

void DrawLastWholeFitSummary(ReportPage& page, WholeFitSummary kind)
{
    const WPFData data = CurrentWPFData();
    const std::vector<WPFReportScan> scans = CurrentReportScans();
    const WholeFitPrintSource source{&data, scans, LastWPFControlFile, LastWPFIndexingCell, WPFPrintLatticeEsd};
    DrawWholeFitSummary(page, LastWPFResult, kind, source);
}

bool PrintWholeFitSummary(WholeFitSummary kind)
{
    // The refinement log notes the command: "Print [Lattice Constants]".
    AppendWPFLog(LastWPFResult.Log, LogMenuCommand(Str::Print, WholeFitSummaryCaption(kind)));
    if (!PrintReport({Str::KindWholeFitReport, "wpf"},
                     [kind](ReportPage& page) { DrawLastWholeFitSummary(page, kind); }))
        return false;
    // The pattern's text report, where there is one, is brought up to date with the page.
    if (const QString report = CompanionFile(QStringLiteral("rrp")); !report.isEmpty())
        SaveWholeFitReport(report);
    return true;
}

} // namespace kelo
