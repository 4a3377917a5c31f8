/*
 * Turns the state of a quantitative analysis into tables of phases and peaks, and these into a
 * text report, an XML file, printed pages and a picture of the chart. The functions take no
 * analysis as an argument but read the shared RefOverlay, FitProfile and QuantSetup, so a report
 * shows what these hold when it is made. The phase table is the base: the result table adds the
 * row for the rest, and the page table picks its columns from that. The key of a row leads from
 * the finished text back to its phase or profile record. Columns are found by position, so their
 * order is shared between the functions that build tables and those that read them.
 */
#include "engine/reports/quantreport.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/fitting/fittexts.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/quant/quantchart.h"
#include "engine/model/colorref.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/march.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/reports/page/columns.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/xmlnode.h"

#include <array>
#include <cmath>

namespace kelo {
namespace {

// With less than this left below the note, the chart is left out; a twip is 1/1440 inch, so 3000
// are about 2.1 inches.
constexpr double LeastChart = 3000; // twips of the page
constexpr double MostChart = 4000;

// A value of 0 or below counts as unknown and shows as a question mark instead of a number.
QString FormatOrQuery(double value, const char* mask)
{
    return value > 0 ? Format(value, mask) : QStringLiteral("?");
}

// Takes a variance and shows its root: 0.0004 gives a deviation of 0.02. Without a variance above
// 0 the brackets are left out.
QString WeightText(double fraction, double variance)
{
    const QString value = FormatPercent(float(fraction));
    return variance > 0 ? value + AddParen(FormatPercent(float(std::sqrt(variance)))) : value;
}

// Takes the deviation itself, not its square as WeightText does, and writes the brackets even for
// 0.
QString ShareText(double fraction, double sd)
{
    return FormatPercent(float(fraction)) + AddParen(FormatPercent(float(sd)));
}

/// A phase that the calculation could not weigh has no share, which is not one of 0.
QString ShareText(const OverlayRec& phase, double fraction, double sd)
{
    return LeftUnweighed(phase) ? QStringLiteral("?") : ShareText(fraction, sd);
}

/// Totals with the whole part of their deviation: "12000(110)".
QString TotalText(qint64 total, double variance)
{
    // The cast cuts the decimals off: a variance of 12150 has the root 110.2 and shows as 110.
    return QString::number(total) + Paren(QString::number(qint64(std::sqrt(variance))));
}

} // namespace

QString DeviationCaption(int phase)
{
    // The two range checks come first, so that PhaseMarch is asked only about a phase that is
    // loaded and belongs to the analysis.
    const bool oriented = RefOverlay.Has(phase) && phase <= QuantPhaseCount() && PhaseMarch(phase).Active;
    return "I%-I" + Paren(oriented ? "p" : "r");
}

Table QuantPhaseTable()
{
    const int n = QuantPhaseCount();
    Table table{.Title = QuantReportTitle()};
    const QString phaseCaption = GetResText(Str::PhaseId) + AddParen(QString::number(n));
    // The order must follow QuantColumn, since the result table, the page table and the XML export
    // use that enumeration as an index into columns and cells.
    table.Columns = {{phaseCaption, Align::Left, true},
                     {Str::ChemicalFormula, Align::Left},
                     {"RIR"},
                     {"Dx"},
                     {Str::Mac},
                     {Str::Lac},
                     {Str::WeightPercent},
                     {Str::NormalisedWeight},
                     {Str::NormalisedVolume},
                     {"#L"},
                     {DeviationCaption(0)},
                     {u'{' + GetResText(Str::Area) + u'}'},
                     {u'{' + GetResText(Str::Height) + u'}'}};
    // The shares count from 0 and the phases from 1, so phase p has its share at p - 1.
    const std::vector<NormalisedShare> shares = NormalisedShares();
    for (int p = 1; p <= n; ++p) {
        const OverlayRec& phase = RefOverlay[p];
        const NormalisedShare& share = shares[p - 1];
        // A phase without fitted profiles gets blank totals, which keeps it apart from one whose
        // totals are 0.
        const bool listed = !PhaseProfiles(p).empty();
        const PhaseTotals totals = MeasuredTotals(p);
        const std::optional<double> deviation = OrientationDeviation(p);
        // The linear coefficient is the mass coefficient times the density: 30 times 2.65 gives
        // 79.5. If either is 0 the product is 0 as well, and the cell shows a question mark.
        TableRow& row = table.AddRow(
            {phase.Name.trimmed(), phase.Formula.trimmed(), phase.RIR > 0 ? FormatRir(phase.RIR) : QStringLiteral("?"),
             FormatOrQuery(phase.Density, "#0.000"), FormatOrQuery(phase.MAC, "#0.00"),
             FormatOrQuery(phase.MAC * phase.Density, "#0.0"),
             LeftUnweighed(phase) ? QStringLiteral("?") : WeightText(phase.WtPct, phase.WtVar),
             ShareText(phase, share.Weight, share.WeightSd),
             share.VolumeUnknown ? QStringLiteral("?") : ShareText(phase, share.Volume, share.VolumeSd),
             QString::number(phase.FitLines), deviation ? FormatNum(*deviation, 1) : QStringLiteral(" "),
             listed ? TotalText(totals.Area, totals.AreaVariance) : QStringLiteral(" "),
             listed ? TotalText(totals.Height, totals.HeightVariance) : QStringLiteral(" ")});
        // QuantPageTable finds the phase again by this number.
        row.Key = p;
        row.Swatch = QuantSliceColor(p);
    }
    return table;
}

// The index columns must stay last, because DropIndexColumns cuts them off the end, and the nine
// before them keep fixed positions that the printed report and the XML export read by number.
Table QuantPeakTable(int phase)
{
    Table table{.Title = RefOverlay.Has(phase) ? RefOverlay[phase].Name : QString()};
    table.Columns = {
        {Str::TwoTheta, Align::Left},   {Str::Fwhm}, {Str::Height}, {GetResText(Str::Height) + u'%'}, {AreaCaption()},
        {GetResText(Str::Area) + u'%'}, {"I(r)"},    {"I(p)"},      {DeviationCaption(phase)}};
    // The Miller indices in one column or in three, as the preferences show them everywhere.
    for (const QString& caption : HKLCaptions())
        table.Columns.push_back({caption});
    // The first factor turns net heights into the height percentages, the second turns area counts
    // into the area percentages.
    const std::pair<double, double> scales = PeakScales(phase);
    const PhaseOrientation march = PhaseMarch(phase);
    for (const FitProfileRec* profile : PhaseProfiles(phase)) {
        // A default PhaseOrientation gives the intensity without correction, and the phase's own
        // gives the corrected one beside it.
        const double reference = RefIntensity(PhaseOrientation{}, phase, *profile);
        const double oriented = RefIntensity(march, phase, *profile);
        const double observed = ObservedPercent(*profile, scales);
        // The last value before the indices is the observed percentage less the reference that
        // applies. With 80 observed, I(r) 100 and I(p) 85 it is -5 where the correction is active
        // and -20 where it is not. The dashes for an area of 0 also serve as a mark:
        // DrawQuantReport drops rows by them.
        TableRow& row =
            table.AddRow(QStringList{TwoThetaEsdText(profile->TwoTheta, profile->Esd[EsdTwoTheta]),
                                     PeakWidthText(*profile, FWHMEsdText(profile->Fwhm, profile->Esd[EsdFwhm])),
                                     CountEsdText(profile->NetHeight(), profile->Esd[EsdHeight]),
                                     FormatCounts(float(scales.first * profile->NetHeight())),
                                     profile->AreaCounts == 0 ? QStringLiteral("---") : AreaEsdText(*profile),
                                     FormatCounts(float(scales.second * profile->AreaCounts)),
                                     FormatCounts(float(reference)), FormatCounts(float(oriented)),
                                     FormatCounts(float(observed - (march.Active ? oriented : reference)))}
                         << HKLCells({profile->H, profile->K, profile->L}));
        // The distance from the first record, plus 1, is the index in FitProfile: the third record
        // lies 2 further on and gets 3. This needs the profile pointers to point into FitProfile
        // itself, not to copies.
        row.Key = int(profile - &FitProfile[1]) + 1;
    }
    return table;
}

QString QuantProcedure()
{
    return QuantFileName.isEmpty() ? QString(Str::NewQuantAnalysis) : QuantFileName;
}

QString QuantReportTitle()
{
    // A title of blanks alone counts as empty and gives way to the default.
    const QString title = QuantSetup.QuantTitle.trimmed();
    return title.isEmpty() ? QString(Str::DefaultQuantTitle) : title;
}

Table QuantResultTable()
{
    Table phases = QuantPhaseTable();
    if (const RestShare rest = OthersAndAmorphous(); rest.Any()) {
        // Every cell starts as a blank, so the row is as long as the heading and only the name and
        // the two weight shares need filling in; the volume share stays blank.
        QStringList cells(phases.ColumnCount(), QStringLiteral(" "));
        cells[int(QuantColumn::Phase)] = Str::OthersAmorphous;
        cells[int(QuantColumn::WtPct)] = ShareText(rest.Weight, rest.WeightSd);
        cells[int(QuantColumn::WtNorm)] = ShareText(rest.Normalised, rest.NormalisedSd);
        phases.AddRow(cells).Swatch = QuantSliceColor(0);
    }
    return phases;
}

QString QuantNote()
{
    // The abbreviation POC is explained even when no phase is corrected, because the printed phase
    // table has a column of that name in any case.
    QString note = GetResText(Str::CalculationUsing) + u' ' +
                   GetResText(QuantSetup.PeakMeasure == QuantMeasure::Area ? Str::PeakArea : Str::PeakHeight) +
                   ", POC: " + GetResText(Str::OrientationCorrection);
    if (BrindleyApplies())
        note += ", " + GetResText(Str::BrindleyCorrection) + " = " + FormatNum(QuantSetup.ParticleSize, 1) + u' ' +
                GetResText(Str::Microns);
    return note;
}

bool PrintQuantReport()
{
    return PrintReport({QuantReportTitle(), "rir"}, DrawQuantReport);
}

/// The phases as the page shows them: the standard without shares of its own, and the orientation correction.
Table QuantPageTable()
{
    const Table full = QuantResultTable();
    // The positions in this list matter: the code below writes to cells 0, 3 and 4, which are the
    // name, the normalised weight and the normalised volume.
    constexpr std::array Shown{QuantColumn::Phase,   QuantColumn::Rir,   QuantColumn::WtPct,    QuantColumn::WtNorm,
                               QuantColumn::VolNorm, QuantColumn::Lines, QuantColumn::Deviation};
    Table table{.Title = full.Title};
    for (const QuantColumn column : Shown)
        table.Columns.push_back(full.Columns.at(std::size_t(column)));
    table.Columns.push_back({"POC"});
    for (const TableRow& source : full.Rows) {
        // The whole row is copied first so that its key and swatch are kept; only the cells are
        // then built anew.
        TableRow& row = table.Rows.emplace_back(source);
        row.Cells.clear();
        for (const QuantColumn column : Shown)
            row.Cells << source.Cells.value(int(column));
        // This blank holds the place of the POC column. Phases overwrite it through back(), and
        // the row for the rest keeps it.
        row.Cells << QStringLiteral(" ");
        const int p = row.Key;
        // The row for the rest has no phase number, so its cells stay as the result table gave
        // them.
        if (p < 1 || p > QuantPhaseCount())
            continue;
        const OverlayRec& phase = RefOverlay[p];
        row.Cells[0] = PhaseLegendText(p, false); // as the chart's legend names it
        // The normalised weight of such a phase gives way to words in angle brackets and its
        // volume to a blank, while its plain weight percentage stays.
        if (HasKnownStandardWeight(phase)) {
            row.Cells[3] = InAngles(GetResText(Str::InternalStandard));
            row.Cells[4] = QStringLiteral(" ");
        }
        const Miller direction{phase.MarchHKL[0], phase.MarchHKL[1], phase.MarchHKL[2]};
        // The direction loses its round brackets and is joined to the coefficient with three
        // decimals, so (104) with 0.8 reads 104=0.800.
        row.Cells.back() = PhaseMarch(p).Active ? MillerText(direction).remove(u'(').remove(u')') + u'=' +
                                                      FormatFixed(phase.MarchCoef, 3)
                                                : InAngles(GetResText(Str::NoneChosen));
    }
    return table;
}

namespace {

/// Takes the Miller indices off the end of a table of peaks.
void DropIndexColumns(Table& peaks)
{
    // The columns must shrink before the rows, since the new column count sets how many cells each
    // row keeps.
    peaks.Columns.resize(peaks.Columns.size() - HKLCaptions().size());
    for (TableRow& row : peaks.Rows)
        row.Cells = row.Cells.first(peaks.ColumnCount());
}

/// The title, the head lines and the phases, which every page of the report begins with.
double PrintQuantHead(ReportPage& page)
{
    const QString file = QuantProcedure();
    // The title is as large and in the colour that the window gives it, as on the chart.
    constexpr double TwipsPerTitlePoint = 23;
    // A point is 20 twips, so 23 leave a little space around the title: size 12 takes 276 twips.
    // Each printing step returns or takes the height at which the next one starts.
    const double y = PrintGraphFrame(page, QuantReportTitle(),
                                     {.Points = double(QuantSetup.TitleSize),
                                      .Color = QuantSetup.TitleColor,
                                      .Height = TwipsPerTitlePoint * QuantSetup.TitleSize,
                                      .Ruled = QuantSetup.PrintLines});
    return PrintResultList(page, PrintHeaderLines(page, y, ThirdLabel::Procedure, file, NotePlace::QuantReport),
                           QuantPageTable());
}

} // namespace

void DrawQuantReport(ReportPage& page)
{
    {
        double y = PrintQuantHead(page);
        const double line = page.ReportLineHeight(ReportLine::Row);
        const QRectF& area = page.Area();
        // A further page has the head again, without the note and the chart, and the peaks go on below it.
        const auto nextPage = [&page, line] {
            // The new page must be opened before its head is drawn; the result is the height at
            // which the peaks go on, one line below that head.
            page.NewPrintPage();
            return PrintQuantHead(page) + line;
        };
        y += 60;
        const QRectF note = page.Band(y, line).adjusted(150, 0, 0, 0);
        // What the profiles say against the weights follows the note, each from a line of its own.
        QStringList notes = page.WrapNote(GetResText(Str::NoteLabel) + QuantNote(), note.width());
        for (const QString& doubt : ComputedResultDoubts())
            notes << page.WrapNote(doubt, note.width());
        y = page.PrintTextLines(notes, note) + 60;
        if (QuantSetup.PrintLines)
            page.PrintRule(y, area.left(), area.right());
        y += line;
        // A chart that does not fit is left out, not moved to a further page.
        if (QuantSetup.PrintGraph && area.bottom() - y >= LeastChart) {
            y += QuantSetup.GraphMargin;
            double height = std::min(area.bottom() - y, MostChart);
            // The height shrinks by half of what the scale lacks to 1: at a scale of 0.8, 4000
            // twips become 4000 - 0.2 * 4000 / 2 = 3600.
            height -= (1 - QuantSetup.ReportScale) * height / 2;
            DrawQuantChart(page.Sheet(), QRectF(area.left() + 0.05 * area.width(), y, 0.9 * area.width(), height));
            y += height + 2 * line + QuantSetup.GraphMargin;
        }
        if (!QuantSetup.PrintPeaks)
            return;
        // One table of the peaks of every phase under one heading, a rule between the phases.
        Table peaks;
        RowGroups phases{.Ruled = QuantSetup.PrintLines};
        for (int p = 1; p <= QuantPhaseCount(); ++p) {
            Table own = QuantPeakTable(p);
            if (peaks.Columns.empty())
                peaks.Columns = own.Columns;
            const int before = peaks.RowCount();
            // Rows whose area cell holds the dashes, those of profiles with an area of 0, are not
            // printed. The others are moved out of the phase's own table, which is not used again.
            for (TableRow& row : own.Rows)
                if (row.Cells.value(4) != "---")
                    peaks.Rows.emplace_back(std::move(row)).Swatch = QuantSliceColor(p);
            // The ends are running row counts: phases with 5, 0 and 3 printed rows give 5 and 8. A
            // phase that adds no row sets no end, so no group is empty.
            if (peaks.RowCount() > before)
                phases.Ends.push_back(peaks.RowCount());
        }
        if (peaks.Rows.empty())
            return;
        // The Miller indices close the rows only where they fit beside the other columns at the page's own size;
        // rather than print every column smaller, the page leaves them out.
        const PageColumns full(page, peaks, 0, area.left() + line, area.right());
        // The trial layout is made with the index columns still in place. A scale below 1, or
        // fewer edges than columns, shows that they do not all fit at full size.
        if (full.Scale() < 1 || std::ssize(full.EdgesFrom(0)) < peaks.ColumnCount())
            DropIndexColumns(peaks);
        // The group ends still hold after the index columns are dropped, as that shortens the rows
        // but removes none.
        PrintResultList(page, y, peaks, nextPage, phases);
    }
}

Drawing QuantGraph()
{
    // The chart fills the whole surface here, without the margins and the height limit of the
    // printed page; copying and saving share this picture.
    return GraphPicture([](Surface& surface) { DrawQuantChart(surface, surface.Bounds()); });
}

bool CopyQuantGraph()
{
    return CopyGraph(QuantGraph());
}

bool SaveQuantGraph(const QString& path)
{
    return SaveGraph(path, QuantGraph(), QuantSetup.QuantTitle);
}

// The row must come from QuantPhaseTable and the peaks from QuantPeakTable for the same phase. The
// values go into the file as the texts of the table, so an unknown one is written as a question
// mark.
void AddXmlPhase(XmlNode& assay, int p, const TableRow& row, const Table& peaks)
{
    const OverlayRec& overlay = RefOverlay[p];
    XmlNode& phase = assay.Add("Phase").SetAttr("n", QString::number(p)).SetAttr("id", overlay.Name.trimmed());
    // Trimming turns the single blank of an unfilled cell into an empty text.
    const auto cell = [&](QuantColumn column) { return row.Cells.value(int(column)).trimmed(); };
    phase.Add("Formula", cell(QuantColumn::Formula));
    phase.Add("FileName", RefOverlayLabel(overlay));
    phase.Add("RIR", cell(QuantColumn::Rir));
    phase.Add("Density", cell(QuantColumn::Density));
    phase.Add("MAC", cell(QuantColumn::Mac));
    phase.Add("LAC", cell(QuantColumn::Lac));
    phase.Add("UWP", cell(QuantColumn::WtPct)).SetAttr("id", "Weight%");
    phase.Add("NWP", cell(QuantColumn::WtNorm)).SetAttr("id", Str::NormalisedWeight);
    phase.Add("NVP", cell(QuantColumn::VolNorm)).SetAttr("id", Str::NormalisedVolume);
    const bool oriented = PhaseMarch(p).Active;
    if (oriented)
        XmlSetHkl(phase.Add("POC", FormatNum(overlay.MarchCoef, 3)), overlay.MarchHKL[0], overlay.MarchHKL[1],
                  overlay.MarchHKL[2]);
    for (int j = 1; j <= peaks.RowCount(); ++j) {
        const QStringList& cells = peaks.Row(j).Cells;
        // The indices are read from the record, because the table holds them in one column or in
        // three depending on the preferences.
        const FitProfileRec& profile = FitProfile[peaks.Row(j).Key];
        XmlNode& peak = phase.Add("Peak").SetAttr("n", QString::number(j));
        XmlSetHkl(peak, profile.H, profile.K, profile.L);
        XmlSetAngle(peak, "Angle", cells.value(0).trimmed());
        XmlSetAngle(peak, "FWHM", cells.value(1).trimmed());
        // The value and its percentage share one element: 1200 and 48 become 1200=48%.
        peak.Add("Height", cells.value(2).trimmed() + '=' + cells.value(3).trimmed() + '%');
        // Peaks with an area of 0 are kept here, with dashes for the value, although the printed
        // report drops them.
        peak.Add("Area", cells.value(4).trimmed() + '=' + cells.value(5).trimmed() + '%');
        peak.Add("I-ref", cells.value(6).trimmed() + '%').SetAttr("id", "I(r)");
        if (oriented)
            peak.Add("I-poc", cells.value(7).trimmed() + '%').SetAttr("id", "I(p)");
        peak.Add("I-dif", cells.value(8).trimmed()).SetAttr("id", DeviationCaption(p));
    }
}

bool XmlSaveQuantReport(const QString& path)
{
    return WriteIntoXml(path, "rir", [](XmlNode& root) {
        XmlNode& assay = XmlAddPattern(root, "RapidAssay", QuantPhaseCount());
        assay.Add("Title", QuantReportTitle());
        // A new analysis has no parameter file to name.
        if (!QuantFileName.isEmpty())
            assay.Add("Preset", QuantFileName);
        assay.Add("MAC", Str::MacMeaning);
        assay.Add("LAC", Str::LacMeaning);
        assay.Add("POC", Str::OrientationCorrection);
        // This is shorter than QuantNote, because the orientation and Brindley corrections have
        // elements of their own.
        assay.Add("Note",
                  GetResText(Str::CalculationUsing) + u' ' +
                      GetResText(QuantSetup.PeakMeasure == QuantMeasure::Area ? Str::PeakArea : Str::PeakHeight));
        for (const QString& doubt : ComputedResultDoubts())
            assay.Add("Note", doubt);
        if (BrindleyApplies())
            assay.Add("BrindleyCorrection", FormatNum(QuantSetup.ParticleSize, 1)).SetAttr("unit", Str::ParticleSize);
        GraphToXml(assay, QuantGraph());
        // The table without the rest is used, so that row p is phase p and every row has an
        // overlay to read from.
        const Table phases = QuantPhaseTable();
        for (int p = 1; p <= phases.RowCount(); ++p)
            AddXmlPhase(assay, p, phases.Row(p), QuantPeakTable(p));
    });
}

bool SaveQuantReport(const QString& path)
{
    // The kind of file is decided by the path alone; the XML branch writes the file itself and
    // skips the text below.
    if (IsXmlFile(path))
        return XmlSaveQuantReport(path);
    const QString file = QuantProcedure();
    QStringList body{GetResText(Str::ProcLabel) + file, QString()};
    // Unlike the XML file, the text report includes the row for the rest.
    body << TableLines(QuantResultTable());
    // The blank line that sets the doubts apart is added only when there are some.
    if (const QStringList doubts = ComputedResultDoubts(); !doubts.isEmpty())
        body << QString() << doubts;
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        body << QString() << TableLines(QuantPeakTable(p));
    return SaveReport(path, QuantReportTitle(), body);
}

} // namespace kelo
