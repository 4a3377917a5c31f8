/*
 * Presents the calibration by external standard, internal standard or standard addition as a list,
 * a status text, an XML element, a text report, a printed page or a graph. CalibrationTable makes
 * the rows that the XML, text and printed reports share. Each of these reports calls Calibrate
 * before it builds the list and the status text. Phases count from 1, and 0 stands for none, so
 * lookups in the arrays of intensities, weights and external coefficients subtract 1, while
 * PhaseCal takes the number as it is.
 */
#include "engine/reports/quantcalibration.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/page/hardcopy.h"
#include "engine/graphics/quant/calibrationplot.h"
#include "engine/quant/calibration.h"
#include "engine/quant/rir.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/quantreport.h"
#include "engine/reports/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/xmlnode.h"

#include <QScopedValueRollback>

#include <array>
#include <cmath>

namespace kelo {
namespace {

/// An intensity with the whole part of its deviation: "25138 (158)".
QString CountsText(double counts, double variance)
{
    // Both numbers are cut, not rounded: a variance of 25138 has the root 158.55 and prints as
    // 158.
    return QString::number(qint64(counts)) + AddParen(QString::number(qint64(std::sqrt(variance))));
}

QString RatioText(double ratio, double variance)
{
    return Format(ratio, "#0.000") + AddParen(Format(std::sqrt(variance), "#0.000"));
}

QString IntensityText(int mixture, int phase)
{
    const QuantSampleRec& sample = QuantSamples.at(mixture);
    const int m = int(QuantSetup.PeakMeasure);
    const int value = sample.Meas.at(m).at(phase - 1);
    const float variance = sample.MeasVar.at(m).at(phase - 1);
    // An intensity without a positive value and variance counts as not measured and gives a blank
    // cell.
    return value > 0 && variance > 0 ? CountsText(value, variance) : QStringLiteral(" ");
}

int Reference(QuantSource method, int phase)
{
    // Only standard addition measures against a second phase. For it, the chosen phase is that
    // reference; the other methods pass 0.
    return method == QuantSource::Spiking ? phase : 0;
}

/// Whether the phase has a curve: the external standard's B, the internal standard's slope.
bool HasCurve(QuantSource method, int phase)
{
    // This test must come first, since phase 0 would look up the external coefficients at -1.
    if (phase <= 0)
        return false;
    return method == QuantSource::External ? QuantSetup.ExtCoef.at(phase - 1).B != 0
                                           : QuantSetup.PhaseCal.at(phase).IntSlope != 0;
}

Drawing Picture(QuantSource method, int phase)
{
    // The drawing calibrates when it is carried out and keeps only the method and the phase, so it
    // refers to no result that may have gone by then.
    return GraphPicture([method, phase](Surface& surface) {
        DrawCalibrationPlot(surface, surface.Bounds(), method, Calibrate(method, Reference(method, phase)),
                            Reference(method, phase));
    });
}

} // namespace

Table CalibrationTable(QuantSource method, int phase)
{
    const int k = RecordPhase(method, phase);
    const int s = MethodStandard(method);
    // The caption of the measured intensity is that of the external standard's y axis, whichever
    // method is listed. The other methods plot ratios and have y captions of their own.
    const QString measure = CalibrationYCaption(QuantSource::External);
    Table table{.Title = CalibrationTitle(method)};
    // The order of the columns matters beyond this table: the cells below fill them by place, and
    // XmlSaveCalibration names its elements by the same places. In the captions (s) marks the
    // standard or the added phase, and (?) the phase measured against it.
    if (method == QuantSource::External)
        table.Columns = {{"@ X(i)", Align::Left}, {measure}, {Str::FileName, Align::Left}};
    else if (method == QuantSource::Internal)
        table.Columns = {{"@ " + CalibrationXCaption(method), Align::Left},
                         {GetResText(Str::WeightPercent) + "(s)"},
                         {measure + "(?)"},
                         {measure + "(s)"},
                         {CalibrationYCaption(method)},
                         {Str::FileName, Align::Left}};
    else
        table.Columns = {{"@ " + CalibrationXCaption(method), Align::Left},
                         {CalibrationYCaption(method)},
                         {measure + "(s)"},
                         {measure + "(?)"},
                         {Str::FileName, Align::Left}};
    // Standard addition lists the weight of the phase added, the other methods that of the chosen
    // phase.
    const int weighed = method == QuantSource::Spiking ? s : phase;
    const int m = int(QuantSetup.PeakMeasure);
    // Standard addition lists nothing until a phase is marked as the one added.
    const bool listed = k > 0 && (method != QuantSource::Spiking || s > 0);
    // The test of k also guards the lookup at k - 1 at the end of the loop.
    for (int r = 0; listed && r <= LastMixture(); ++r) {
        const QuantSampleRec& sample = QuantSamples.at(r);
        // With no phase chosen, an intensity of 1 without variance stands in, so that dividing by
        // it leaves the added phase's own intensity.
        const double ix = phase > 0 ? sample.Meas.at(m).at(phase - 1) : 1;
        const double vx = phase > 0 ? sample.MeasVar.at(m).at(phase - 1) : 0;
        const double is = s > 0 ? sample.Meas.at(m).at(s - 1) : 0;
        const double vs = s > 0 ? sample.MeasVar.at(m).at(s - 1) : 0;
        // The external standard gives its weights to three decimals; the ratios of the others, with the decimals of
        // the percentages, and the internal standard marks a weight to be found.
        const double weight = weighed > 0 ? sample.WtFrac.at(weighed - 1) : 0;
        QStringList cells{weighed <= 0                      ? QStringLiteral("?")
                          : method == QuantSource::External ? WtPercentText(weight)
                          : method == QuantSource::Internal ? WtFracText(weight)
                                                            : FormatPercent(float(weight))};
        if (method == QuantSource::External) {
            cells << IntensityText(r, phase);
        } else if (method == QuantSource::Internal) {
            // The standard's intensity and the ratio follow only a measured intensity of the phase.
            const double ws = s > 0 ? sample.WtFrac.at(s - 1) : 0;
            // Blanks fill the places of missing values, so that the file name still lands in the
            // last column.
            QStringList values(3, QStringLiteral(" "));
            if (vx > 0 && ix > 0) {
                values[0] = CountsText(ix, vx);
                if (s > 0 && is != 0) {
                    // The ratio is scaled by the standard's weight: 0.5 with intensities 2000 and
                    // 1000 gives 1.
                    const double y = ws * ix / is;
                    values[1] = CountsText(is, vs);
                    // The relative variances of both intensities are added and the weight is taken
                    // as exact. For intensities 2000 and 1000 with variances of the same size,
                    // 0.0005 + 0.001 = 0.0015, so a ratio of 1 gets a deviation of 0.039.
                    values[2] = RatioText(y, y * y * (vx / (ix * ix) + vs / (is * is)));
                }
            }
            cells << WtFracText(ws) << values;
        } else if (is > 0 && vs > 0 && ix > 0) {
            // Without a reference the intensity of the phase added is what is plotted.
            const QString added = CountsText(is, vs);
            // The phase added is divided by the reference, the other way round from the internal
            // standard: 3000 over 1500 gives 2.
            const double y = is / ix;
            // Without a reference the first two cells repeat the added intensity, and the third
            // shows the 1 that it was divided by.
            cells << (phase > 0 ? RatioText(y, y * y * (vs / (is * is) + vx / (ix * ix))) : added) << added
                  << (phase > 0 ? CountsText(ix, vx) : QStringLiteral("1 (0)"));
        } else {
            cells << QStringList(3, QStringLiteral(" "));
        }
        cells << sample.PatternFile.trimmed();
        TableRow& row = table.AddRow(cells);
        // Use is kept for each phase, so the same mixture may count for one phase and be left out
        // for another.
        row.Checked = sample.Use.at(k - 1);
    }
    return table;
}

QString CalibrationStatus(QuantSource method, int phase)
{
    switch (method) {
    case QuantSource::External: {
        if (phase <= 0)
            return "A=?  B=?  C=?";
        const ExtCoefRec& c = QuantSetup.ExtCoef.at(phase - 1);
        // The two blanks are a separator as well as a gap. XmlSaveCalibration splits the text
        // there and names each element by the first letter of its part, so another spacing would
        // merge the coefficients into one element.
        return CoefficientText("A", c.A, c.VarA) + "  " + CoefficientText("B", c.B, c.VarB) + "  " +
               CoefficientText("C", c.C, c.VarC);
    }
    case QuantSource::Internal: {
        // A slope of 0 stands for no calibration. The empty text then keeps the slope line off the
        // printed report.
        if (phase <= 0 || QuantSetup.PhaseCal.at(phase).IntSlope == 0)
            return {};
        const PhaseCalRec& cal = QuantSetup.PhaseCal.at(phase);
        // The slope is stored with its variance and shown with the root of it.
        return GetResText(Str::SlopeOfPlot) + FormatNum(cal.IntSlope, 3) +
               AddParen(FormatNum(std::sqrt(cal.IntSlopeVar), 3)) + ", R=" + FormatNum(cal.IntR, 3);
    }
    default:
        // The result of standard addition is the same text whatever phase was passed.
        return SpikingResultText();
    }
}

QString CalibrationTitle(QuantSource method)
{
    switch (method) {
    case QuantSource::Internal:
        return Str::InternalPlotTitle;
    case QuantSource::Spiking:
        return Str::SpikingPlotTitle;
    default:
        return Str::ExternalPlotTitle;
    }
}

QString CalibrationCaption(QuantSource method)
{
    QString caption = CalibrationTitle(method);
    // A standard that is no longer among the overlays is left out, and the title stands alone.
    if (const int s = MethodStandard(method); s > 0 && RefOverlay.Has(s))
        caption += SpInBrackets(RefOverlayCaption(RefOverlay[s], true));
    return caption;
}

QString CalibrationProcedure(QuantSource method)
{
    // The name of the parameter file goes in front in square brackets, and is dropped with them
    // when there is none.
    return (QuantFileName.isEmpty() ? QString() : '[' + QuantFileName + "] ") + CalibrationCaption(method);
}

/// The element of the method's report: what it was calculated from, its result with the plot when there is one,
/// and a point for each row of the list.
bool XmlSaveCalibration(const QString& path, QuantSource method, int phase)
{
    // The enum's number less 1 picks the name below, so this order must follow that of
    // QuantSource.
    constexpr std::array Elements{"InternalPlot", "ExternalPlot", "SpikingPlot"};
    const int s = MethodStandard(method);
    const int k = RecordPhase(method, phase);
    const std::vector<PhaseCalibration> result = Calibrate(method, Reference(method, phase));
    // This points into the result above, which therefore has to stay alive and unchanged as long
    // as it is used. It is null when no phase is recorded.
    const PhaseCalibration* own = k > 0 ? &result.at(std::size_t(k - 1)) : nullptr;
    // The result and the plot: the external standard's curve, the internal standard's slope, or the added phase's
    // points.
    const bool drawn =
        method == QuantSource::Spiking ? own && own->LargestX > 0 && own->LargestY > 0 : HasCurve(method, k);
    const char* tag = method == QuantSource::Internal ? "int" : method == QuantSource::Spiking ? "spk" : "ext";
    return WriteIntoXml(path, tag, [&](XmlNode& root) {
        XmlNode& plot = XmlAddPattern(root, Elements.at(std::size_t(method) - 1), 1);
        if (method == QuantSource::External)
            plot.SetAttr("type", QuantSetup.ExtParabolic ? "A+B*X+C*X^2" : "A+B*X");
        else if (method == QuantSource::Internal)
            plot.SetAttr("type", QuantSetup.IntLine ? "Y=A+B*X" : "Y=B*X");
        plot.Add("Title", CalibrationTitle(method));
        // A new analysis has no parameter file to name.
        if (!QuantFileName.isEmpty())
            plot.Add("Preset", QuantFileName);
        plot.Add("Note",
                 GetResText(Str::CalculationUsing) + u' ' +
                     GetResText(QuantSetup.PeakMeasure == QuantMeasure::Area ? Str::PeakArea : Str::PeakHeight));
        const QString status = CalibrationStatus(method, phase);
        if (method == QuantSource::External) {
            if (phase > 0)
                plot.Add("Phase", CalibrationLegend(method, phase));
            if (drawn)
                for (const QString& coefficient : status.split("  "))
                    plot.Add(coefficient.left(1), coefficient);
        } else if (method == QuantSource::Internal) {
            if (s > 0)
                plot.Add(XmlSafeName(Str::InternalStandard), RefOverlayCaption(RefOverlay[s], true));
            if (phase > 0)
                plot.Add("Phase", CalibrationLegend(method, phase));
            if (drawn)
                plot.Add("Note", status);
        } else {
            if (s > 0)
                plot.Add(XmlSafeName(Str::SpikingPhase), RefOverlayCaption(RefOverlay[s], true));
            // The element is written even without a reference phase, and is then empty.
            plot.Add(XmlSafeName(Str::ReferencePhase), phase > 0 ? RefOverlayCaption(RefOverlay[phase], true) : "");
            // Everything after the first equals sign is taken, so a second one in the text would
            // be kept.
            if (drawn)
                plot.Add("ws", status.section('=', 1)).SetAttr("id", Str::OriginalContent);
        }
        for (const QString& doubt : CalibrationDoubts(method, result))
            plot.Add("Note", doubt);
        if (drawn)
            GraphToXml(plot, Picture(method, phase));

        // The columns of the list, by the names of their elements; those that have no caption of their own.
        const Table table = CalibrationTable(method, phase);
        // The names match the columns by place and stop before the file name, which is added after
        // them. The external standard's second name comes from its caption and so changes with the
        // measure.
        const std::vector<QString> names =
            method == QuantSource::External   ? std::vector<QString>{"x", XmlSafeName(table.Columns.at(1).Caption)}
            : method == QuantSource::Internal ? std::vector<QString>{"w1", "w2", "a1", "a2", "y"}
                                              : std::vector<QString>{"ws", "ir", "a1", "a2"};
        for (int i = 1; i <= table.RowCount(); ++i) {
            const TableRow& row = table.Row(i);
            // A mixture that is not used still gets its point, marked by this text, so the numbers
            // n agree with the rows of the list.
            XmlNode& point =
                plot.Add("DataPoint", row.Checked.value_or(false) ? QString() : QStringLiteral("Excluded"));
            point.SetAttr("n", QString::number(i));
            for (std::size_t c = 0; c < names.size(); ++c) {
                XmlNode& cell = point.Add(names[c], row.Cells.value(qsizetype(c)).trimmed());
                // The first cell carries the caption of the x axis instead of its column's. For
                // the external standard the second cell needs no id, as its caption is already the
                // element's name.
                if (c == 0)
                    cell.SetAttr("id", CalibrationXCaption(method));
                else if (method != QuantSource::External)
                    cell.SetAttr("id", table.Columns[c].Caption.trimmed());
            }
            // The number of names is the index of the file column: 2 for the external standard, 5
            // for the internal one and 4 for standard addition.
            point.Add(XmlSafeName(Str::FileName), row.Cells.value(qsizetype(names.size())).trimmed());
        }
    });
}

bool SaveCalibrationReport(const QString& path, QuantSource method, int phase)
{
    const std::vector<PhaseCalibration> result = Calibrate(method, Reference(method, phase));
    if (IsXmlFile(path))
        return XmlSaveCalibration(path, method, phase);
    // The mixtures, then the phase's line of the legend where it has a curve, or the result of standard addition.
    QStringList body{GetResText(Str::ProcLabel) + CalibrationProcedure(method), QString()};
    body << TableLines(CalibrationTable(method, phase)) << QString();
    // Standard addition writes its status text even when that holds no result, while the other
    // methods add their line only for a phase that has a curve.
    if (method == QuantSource::Spiking)
        body << CalibrationStatus(method, phase);
    else if (HasCurve(method, phase))
        body << CalibrationLegend(method, phase);
    // The doubts come from the result calculated at the top.
    body << CalibrationDoubts(method, result);
    return SaveReport(path, QuantReportTitle(), body);
}

void DrawCalibrationReport(ReportPage& page, QuantSource method, int phase, bool withPattern)
{
    const std::vector<PhaseCalibration> phases = Calibrate(method, Reference(method, phase));
    // From here on y is the place where the next part begins. Each part moves it down, so the
    // order of the calls is the order on the paper.
    double y = PrintGraphFrame(page, QuantReportTitle());
    y = PrintHeaderLines(page, y, ThirdLabel::Procedure, CalibrationProcedure(method), NotePlace::QuantPlot);
    y = PrintResultList(page, y, CalibrationTable(method, phase));
    const double line = page.ReportLineHeight(ReportLine::Row);
    // The internal standard's slope is marked under the list, with the form of its line when that has an intercept.
    if (const QString slope = CalibrationStatus(method, phase);
        method == QuantSource::Internal && !slope.trimmed().isEmpty()) {
        y += 90;
        page.PrintAt(page.Band(y, line).adjusted(150, 0, 0, 0),
                     "* " + slope + (QuantSetup.IntLine ? ", " + GetResText(Str::WithIntercept) : QString()));
        y += line;
    }
    // A doubt is wrapped to the width left by the indent, the same as its lines are printed in, so
    // none runs past the band.
    for (const QString& doubt : CalibrationDoubts(method, phases))
        for (const QString& text : page.WrapNote("* " + doubt, page.Band(y, line).adjusted(150, 0, 0, 0).width())) {
            page.PrintAt(page.Band(y, line).adjusted(150, 0, 0, 0), text);
            y += line;
        }
    y += 600;
    const QRectF& area = page.Area();
    const double bottom = area.bottom() - 500;
    // The graph gets what the list and the notes have left above the bottom margin, and the
    // pattern's wish for room is taken into account here.
    const double graph = PageGraphHeight(y, bottom, line, withPattern);
    // After a long list the page ends without the plot, and without the pattern too, even if one
    // was asked for.
    if (graph <= LeastPageGraph)
        return;
    {
        // The page has its own title.
        const QScopedValueRollback title(QuantSetup.QuantTitle, QString());
        // The title returns at the end of this block, before the pattern is drawn. The plot uses
        // the result calculated at the top and does not calibrate again.
        DrawCalibrationPlot(page.Sheet(), QRectF(area.left() + 600, y, area.width() - 900, graph), method, phases,
                            Reference(method, phase));
    }
    y += graph;
    // The pattern starts one line below the plot, and that line is taken from its height.
    if (withPattern && bottom - y > LeastPageGraph)
        SetGraphPage(page.Sheet(), QRectF(area.left(), y + line, area.width(), bottom - y - line));
}

bool PrintCalibrationReport(QuantSource method, int phase, bool withPattern)
{
    const char* tag = method == QuantSource::Internal ? "icp" : method == QuantSource::Spiking ? "spp" : "ecp";
    return PrintReport({CalibrationTitle(method), tag},
                       [&](ReportPage& page) { DrawCalibrationReport(page, method, phase, withPattern); });
}

bool SaveCalibrationGraph(const QString& path, QuantSource method, int phase)
{
    // A copy is handed over, so the title in the set-up stays the same whatever SaveGraph does
    // with its argument.
    QString title = QuantSetup.QuantTitle;
    return SaveGraph(path, Picture(method, phase), title);
}

bool CopyCalibrationGraph(QuantSource method, int phase)
{
    return CopyGraph(Picture(method, phase));
}

} // namespace kelo
