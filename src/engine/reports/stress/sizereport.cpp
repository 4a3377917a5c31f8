/*
 * Puts the size-strain fit into words, numbers and drawings for a text report, an XML document, a
 * printed page and a picture. No result is kept between calls: each output runs FitSizeStrain
 * again on the shared profiles and settings, so the picture inside an XML document comes from a
 * second run that must see the same state. Every point passes through SizeRow, whose cells the
 * text and the page take in order and the XML takes by index. On the page a running y goes from
 * block to block, and the drawings get only the height that is left.
 */
#include "engine/reports/stress/sizereport.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fittexts.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/stress/sizeplot.h"
#include "engine/reports/stress/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {
namespace {

// The option decides whether the height counts from zero or from the background; the deviation
// printed beside it is Esd[EsdHeight] in both cases.
int HeightOf(const FitProfileRec& p)
{
    return HasPeakOption(PeakOption::HeightWithBackground) ? p.TopCounts : p.NetHeight();
}

// Empty when the index has no instrument profile. For index 0 the callers use the name as the
// label of the constant width, not as the name of a curve.
QString CurveName()
{
    return InstrumentProfiles.Has(FwhmCurveIndex) ? InstrumentProfiles[FwhmCurveIndex].ProfileName.trimmed()
                                                  : QString();
}

/// The cells of one profile's row. A profile that the fit leaves out is marked after its x: in the text the mark
/// follows the value, on the printed page it stands in a column of its own.
QStringList SizeRow(const SizePoint& point, bool markInColumn = false)
{
    const FitProfileRec& p = FitProfile[point.Profile];
    // The zero shift goes in before either text is made, so the angle and the d of a row belong
    // together.
    const float twoTheta = p.TwoTheta + PlotState.ZeroShift;
    // The order is a contract: Captions and the widths in SaveSizeReport follow it, and AddSizeXml
    // reads cells 0 to 5 by number. A new cell in between would shift all three.
    QStringList cells{TwoThetaEsdText(twoTheta, p.Esd[EsdTwoTheta]),
                      DEsdText(twoTheta, p.Esd[EsdTwoTheta]),
                      CountEsdText(HeightOf(p), p.Esd[EsdHeight]),
                      ShapeText(p),
                      Format(p.Skewness, "0.000"),
                      FWHMEsdText(SkewedPeakValue(SkewedValue::Width, p), SkewedWidthVariance(p)),
                      SizeYEsdText(point.Y, point.Variance, true),
                      Format(point.X, "#0.0000") + (point.Used || markInColumn ? "" : " x")};
    // The ninth cell is added for used points too, as an empty one, so that every row fills the
    // column without a caption on the page.
    if (markInColumn)
        cells << (point.Used ? "" : "x");
    return cells;
}

QStringList Captions()
{
    return {"2-Theta", DUnitLabel(true), "Height", "Shape", "Skew", "FWHM", "FW(S)*Cos(Theta)", "Sin(Theta)"};
}

/// The value after "=" of a panel's text, under the given name or else its own.
void AddValue(XmlNode& parent, const QString& text, const QString& unit = {}, const QString& given = {})
{
    // A text without "=" is all name and no value, and is dropped below. Blanks go because an XML
    // element name cannot hold them.
    const QString own = TextBeforeParen(text.section('=', 0, 0)).trimmed().remove(' ');
    // The given name replaces a name but does not supply a missing one: an empty text stays
    // without an element even when `given` is set.
    const QString name = own.isEmpty() || given.isEmpty() ? own : given;
    const QString value = text.section('=', 1).trimmed();
    if (name.isEmpty() || value.isEmpty())
        return;
    XmlNode& node = parent.Add(name, value);
    if (!unit.isEmpty())
        node.SetAttr("unit", unit);
}

void AddSizeXml(XmlNode& root, const QString& title)
{
    const SizeStrainFit fit = FitSizeStrain();
    XmlNode& element = XmlCurrentPattern(root).Add("SizeStrain");
    // The number of the mode is the index into the names, so the list and the enumeration must
    // keep the same order.
    element.SetAttr("type", SizeFitModeNames().value(int(FitSetup.SizeFitMode)));
    element.Add("Title", SizeGraphTitle(title));
    // Index 0 stands for a constant width: then the profile's name, without blanks, becomes the
    // element's name and ConstantFWHM its value.
    if (FwhmCurveIndex != 0)
        element.Add("FWHMCurve", CurveName());
    else
        XmlSetAngle(element, CurveName().remove(' '), FormatNum(ConstantFWHM, 3));
    // By the formula in the attribute, an exponent of 2 with widths of 0.5 measured and 0.3 from
    // the instrument leaves 0.4 for the sample.
    element.Add("Deconvolution", FormatNum(FitSetup.FwhmExponent, 3)).SetAttr("x", "x in FW(S)^x = FWHM^x - FW(I)^x");
    element.Add("OutlierRejection", FormatNum(CalibSet.OutlierFactor, 3)).SetAttr("unit", "Sigmas");
    element.Add("Note", fit.PhaseText);
    if (!fit.Warning.isEmpty())
        element.Add("Note", fit.Warning);
    AddValue(element, fit.SizeText, XmlUnitName(Prefs.SizeUnit), "Crystallite");
    AddValue(element, fit.StrainText, "%");
    AddValue(element, fit.EsdText, {}, "Fit-ESD");
    if (!fit.CorrelationText.isEmpty())
        element.Add("LinearCorrelationCoefficient", fit.CorrelationText.section('=', 1).trimmed());
    GraphToXml(element, SizePicture());
    // k numbers the outliers as well, so n is the place of the point among the rows of the text
    // report.
    for (int k = 1; const SizePoint& point : fit.Points) {
        const FitProfileRec& p = FitProfile[point.Profile];
        // Cells 6 and 7 are left aside: x and y are formatted anew below, x without the outlier
        // mark and y without padded decimals.
        const QStringList cells = SizeRow(point);
        XmlNode& peak = element.Add("Peak", point.Used ? QString() : QString("Outlier"));
        peak.SetAttr("n", QString::number(k++)).SetAttr("type", p.IsPseudoVoigt() ? Str::PseudoVoigt : Str::PearsonVII);
        XmlSetAngle(peak, "Angle", cells[0]);
        peak.Add("d", cells[1]).SetAttr("unit", XmlUnitName(Prefs.DSpacingUnit));
        peak.Add("Height", cells[2]);
        peak.Add("ShapeMix", cells[3]);
        peak.Add("Skewness", cells[4]);
        XmlSetAngle(peak, "FWHM", cells[5]);
        peak.Add("x", FormatNum(point.X, 4)).SetAttr("unit", "Sin(Theta)");
        peak.Add("y", SizeYEsdText(point.Y, point.Variance, false)).SetAttr("unit", "FW(S)*Cos(Theta)");
    }
}

} // namespace

QString SizeNoteText(const SizeStrainFit& fit)
{
    // The same test as in the XML: a curve is named, a constant width is given with its value.
    const QString curve =
        FwhmCurveIndex != 0 ? "FWHM Curve = " + CurveName() : CurveName() + " = " + FormatNum(ConstantFWHM, 3);
    return fit.PhaseText.trimmed() + ", FW(S) = Sample Broadening, " + curve;
}

QString SizeYEsdText(double y, double variance, bool fixedDecimals)
{
    const QString mask = fixedDecimals ? "#0.00000" : "#0.0####";
    // y is in radians, and dividing by the radians in one degree gives degrees: 0.0038076 /
    // 0.0174533 = 0.21816.
    QString text = Format(y / Scalar::Radian, mask);
    if (FitSetup.HideEsd)
        return text;
    // The root is taken before the conversion: a variance of 2.5e-11 gives 0.000005 radians,
    // printed as 0.00029. One of zero or less has no usable root and shows as "(?)".
    return text + (variance > 0 ? " (" + Format(std::sqrt(variance) / Scalar::Radian, mask) + ")" : QString(" (?)"));
}

Drawing SizePicture()
{
    // The fit runs inside the callback, so the drawing shows the profiles and settings of the
    // moment it is made. The margins leave room for the captions and the summary above the frame.
    return GraphPicture([](Surface& surface) {
        DrawSizePlot(surface, surface.Bounds().adjusted(900, 700, -450, -600), FitSizeStrain());
    });
}

bool SaveSizeReport(const QString& path, const QString& title)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [&](XmlNode& root) { AddSizeXml(root, title); });
    const SizeStrainFit fit = FitSizeStrain();
    const bool esd = !FitSetup.HideEsd;
    // One width for each of the eight cells of SizeRow, in its order. The deviations in
    // parentheses widen five of them, from 67 characters a line to 107 in all.
    std::array<int, 8> widths{8, 10, 8, 8, 8, 8, 9, 8};
    if (esd) {
        widths[0] += 7;
        widths[1] += 8;
        widths[2] += 5;
        widths[5] += 7;
        widths[6] += 9;
        widths[6] = std::max(widths[6], 18);
        // Raises the last column from 8 to 12, as its caption alone takes 10 characters.
        widths[7] = std::max(widths[7], 12);
    }
    const auto line = [&](const QStringList& cells) {
        QString text;
        // value() yields an empty text for a missing cell, so a short row still keeps its columns
        // aligned.
        for (int i = 0; i < int(widths.size()); ++i)
            text += PadLeft(cells.value(i), widths[i]);
        return text;
    };
    QStringList body{GetResText(Str::NoteLabel) + SizeNoteText(fit), "", line(Captions())};
    for (const SizePoint& point : fit.Points)
        body << line(SizeRow(point));
    body << "" << SizeSummaryText(fit);
    if (!fit.Warning.isEmpty())
        body << fit.Warning;
    return SaveReport(path, SizeGraphTitle(title), body);
}

void DrawSizeReport(ReportPage& page, const QString& title, bool withPattern, bool shareWithPattern)
{
    const SizeStrainFit fit = FitSizeStrain();
    double y = PrintGraphFrame(page, SizeGraphTitle(title));
    // The note goes where the user asks for it on the stress report: the two analyses share that switch.
    y = PrintHeaderLines(page, y, ThirdLabel::Note, SizeNoteText(fit), NotePlace::StressReport);
    Table table;
    for (const QString& caption : Captions())
        table.Columns.push_back({caption});
    // Takes the "x" that SizeRow puts into its ninth cell when asked for the mark in a column.
    table.Columns.push_back({""});
    for (const SizePoint& point : fit.Points)
        table.AddRow(SizeRow(point, true));
    y = PrintResultList(page, y, table);
    const double line = page.ReportLineHeight(ReportLine::Row);
    page.PrintRule(y, page.Area().left(), page.Area().right());
    y += 90;
    // The summary and the warnings, wrapped to the page: a line of their own would be cut short.
    y = page.PrintWrappedLines({SizeSummaryText(fit), fit.Warning}, y, 150) + 500;
    const double bottom = page.Area().bottom() - 500;
    const double room = PageGraphHeight(y, bottom, line, shareWithPattern);
    // Leaves out the pattern's graph as well, since it would stand below the plot. The table and
    // the summary are already printed.
    if (room <= LeastPageGraph)
        return;
    // The frame starts 900 inside the left edge and ends 600 before the right one, which leaves
    // the captions of the Y axis their room.
    DrawSizePlot(page.Sheet(), QRectF(page.Area().left() + 900, y, page.Area().width() - 1500, room), fit);
    y += room;
    // y now stands below the plot, so the test sees only what the plot left over; one row's height
    // separates the two graphs.
    if (withPattern && bottom - y > LeastPageGraph)
        PrintZoomOnReport(page, QRectF(page.Area().left(), y + line, page.Area().width(), bottom - y - line));
}

bool PrintSizeReport(const QString& title, bool withPattern, bool shareWithPattern)
{
    return PrintReport({SizeGraphTitle(title), "pss"},
                       [&](ReportPage& page) { DrawSizeReport(page, title, withPattern, shareWithPattern); });
}

} // namespace kelo
