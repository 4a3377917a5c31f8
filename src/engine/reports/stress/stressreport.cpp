/*
 * Reports the residual stress analysis of a set of tilt scans as a table, a text file, an XML
 * document, a printed page, a picture and a clipboard list. The scans are grouped by phi, and
 * AnalyseStress is run for a direction wherever its line, doubts or plot are needed, so the
 * outputs agree only while scans and settings stay unchanged. TiltScanTable feeds the text file,
 * the page and the clipboard, while the XML walks the scans itself. The file covers all
 * directions, but the page shows only the chosen one.
 */
#include "engine/reports/stress/stressreport.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fittexts.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/stress/stressplot.h"
#include "engine/reports/stress/strings.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QScopedValueRollback>

#include <cmath>

namespace kelo {
namespace {

// The columns from psi-Angle to d, counted in the order of TiltScanTable; it must change with that
// order.
constexpr int ParabolicColumns = 5;

/// With the decimals of the stress settings, which lists, reports and the page share.
class StressDecimals {
public:
    // Raises the shared display decimals for the lifetime of the object, and the rollbacks restore
    // them on every way out. With 2 decimals set, 2-Theta gets 3 and d gets 4; with 5 they get 5
    // and 6. It has to be a named local, as a temporary would restore them at once.
    StressDecimals()
        : m_twoTheta(Prefs.DecimalPlaces.TwoTheta, std::max(StressSet.PosDecimals, 3)),
          m_d(Prefs.DecimalPlaces.DSpacing, std::max(StressSet.PosDecimals, 3) + 1)
    {
        // Runs after the initialisers, which is why they take the maximum themselves. This value
        // has no rollback and stays raised.
        StressSet.PosDecimals = std::max(StressSet.PosDecimals, 3);
    }

private:
    QScopedValueRollback<int> m_twoTheta;
    QScopedValueRollback<int> m_d;
};

bool SeveralFiles()
{
    // Scans count from 1. The count is tested first because record 2 is read next.
    return ScanCount() > 1 && PatternRecs(2).FileName != PatternRecs(1).FileName;
}

double SinSquared(float psi)
{
    // Psi is in degrees, and the square removes its sign: 30 and -30 both give 0.25.
    return Scalar::Square(std::sin(psi * Scalar::Radian));
}

QStringList ResultLines(int shownPhi)
{
    const std::vector<int> phis = PhiGroups();
    const bool several = phis.size() > 1;
    // The shown direction leads and the others follow in group order, then the doubts of all in
    // group order. With directions 0, 45 and 90 and 45 shown, the results run 45, 0, 90 and the
    // doubts 0, 45, 90.
    QStringList lines{StressResultText(AnalyseStress(shownPhi), ResultLine::Full, several)};
    for (const int phi : phis)
        if (phi != shownPhi)
            lines << StressResultText(AnalyseStress(phi), ResultLine::Full, several);
    for (const int phi : phis)
        lines << StressDoubts(AnalyseStress(phi));
    return lines;
}

void AddValue(XmlNode& parent, const QString& text, const char* unit = nullptr)
{
    // Splits at the first "=": "Fit A = 0.5" becomes an element FitA holding 0.5. A text with
    // either side empty adds nothing, so callers may pass results that the fit did not produce.
    const QString name = text.section('=', 0, 0).trimmed().remove(' ');
    const QString value = text.section('=', 1).trimmed();
    if (name.isEmpty() || value.isEmpty())
        return;
    XmlNode& node = parent.Add(name, value);
    if (unit)
        node.SetAttr("unit", unit);
}

// Writes one direction into `parent`: the line's values, the plot, then a Peak for each of its
// scans. `d0` must be the reference of the same phi, or the strains will not match the line.
void AddDirection(XmlNode& parent, int phi, const D0Reference& d0)
{
    const StressAnalysis analysis = AnalyseStress(phi);
    const StressLine& line = analysis.Line;
    AddValue(parent, line.AText);
    AddValue(parent, line.BText);
    if (!line.RText.isEmpty())
        parent.Add(QString(Str::LinearCorrelation).remove(' '), line.RText.section('=', 1));
    if (!line.StressValue.isEmpty()) {
        parent
            .Add(line.StressValue.section('=', 0, 0).trimmed().remove(' '), line.StressValue.section('=', 1).trimmed())
            .SetAttr("unit", StressUnitName(StressSet.StressUnit));
    }
    GraphToXml(parent, StressPicture(phi));
    // `scan` runs over all scans because it is the key to their records, while n counts only those
    // of this direction: if scans 2 and 5 have this phi, they become peaks 1 and 2.
    for (int scan = 1, n = 0; scan <= ScanCount(); ++scan) {
        const Pattern& pattern = PatternRecs(scan);
        if (pattern.Phi != phi)
            continue;
        // A scan left out of the fit is still listed, with the word in place of an empty content.
        XmlNode& peak = parent.Add("Peak", pattern.StressUse ? QString() : GetResText(Str::Excluded));
        peak.SetAttr("n", QString::number(++n));
        peak.Add("psi-Angle", FormatNum(pattern.Psi, 3)).SetAttr("unit", "Two-Theta");
        const QString x = FormatNum(SinSquared(pattern.Psi), 5);
        // Without a fitted peak there is no angle, d or strain to give, but psi and x are known
        // from the scan and are still written.
        if (const FitProfileRec* fit = StressPeakOf(scan)) {
            if (StressSet.ParabolicFit) {
                peak.SetAttr("type", Str::ParabolicFit).SetAttr("Points", QString::number(StressSet.FitPoints));
            } else {
                peak.SetAttr("type", fit->IsPseudoVoigt() ? Str::PseudoVoigt : Str::PearsonVII);
            }
            XmlSetAngle(peak, "Angle", TwoThetaEsdText(fit->TwoTheta, fit->Esd[EsdTwoTheta]));
            peak.Add("d", DEsdText(fit->TwoTheta, fit->Esd[EsdTwoTheta]))
                .SetAttr("unit", XmlUnitName(Prefs.DSpacingUnit));
            peak.Add("x", x).SetAttr("unit", Str::SinPsiSquared);
            peak.Add("y", StrainText(scan, d0)).SetAttr("unit", Str::StrainCaption);
            // The parabolic fit is reported by its angle, d and strain alone, as in the table,
            // where these four columns stay empty.
            if (!StressSet.ParabolicFit) {
                peak.Add("ShapeMix", ShapeText(*fit));
                peak.Add("Skewness", Format(fit->Skewness, "0.000"));
                XmlSetAngle(peak, "FWHM",
                            FWHMEsdText(SkewedPeakValue(SkewedValue::Width, *fit), SkewedWidthVariance(*fit)));
                peak.Add("Height", CountEsdText(fit->NetHeight(), fit->Esd[EsdHeight]));
            }
        } else {
            peak.Add("x", x).SetAttr("unit", Str::SinPsiSquared);
        }
        if (SeveralFiles())
            peak.Add("FileName", PatternCaption(scan));
    }
}

void AddStressXml(XmlNode& root, const QString& preset, int shownPhi)
{
    // Must live until the last element is written, since the texts below are formatted with the
    // decimals it sets.
    const StressDecimals decimals;
    XmlNode& pattern = XmlAddPattern(root, "ResidualStress", 0);
    pattern.SetAttr("type", StressSet.FitModel == StressModel::WithIntercept ? "Y=A+B*X" : "Y=B*X");
    pattern.Add("Title", StressTitleText());
    if (!preset.trimmed().isEmpty())
        pattern.Add("Preset", preset.trimmed());
    if (StressSet.LPACorrected)
        pattern.Add("Note", Str::LpaApplied);
    // The doubts of all directions stand together at the head of the pattern, even where the
    // directions get elements of their own below.
    for (const int phi : PhiGroups())
        for (const QString& doubt : StressDoubts(AnalyseStress(phi)))
            pattern.Add("Note", doubt);
    pattern.Add("YoungsModulus", FormatNum(StressSet.YoungsModulus, 3))
        .SetAttr("unit", StressUnitName(StressSet.StressUnit) + " (x10^3)");
    pattern.Add("PoissonsRatio", FormatNum(StressSet.PoissonsRatio, 3));
    // Only a given d0 is named: one of 0 leaves d0 to the psi 0 scan.
    if (StressSet.FixedD0 && StressSet.D0 > 0)
        pattern.Add("d0", FormatNum(StressSet.D0, 5));
    const std::vector<int> phis = PhiGroups();
    for (const int phi : phis) {
        // Each direction's strains are those of its own d0.
        const D0Reference d0 = GetD0(phi);
        // A single direction writes straight into the pattern; several each get a Scan element
        // with their phi, which keeps their lines and peaks apart.
        if (phis.size() > 1) {
            XmlNode& scan = pattern.Add("Scan");
            scan.SetAttr("phi", QString::number(phi));
            AddDirection(scan, phi, d0);
        } else {
            AddDirection(pattern, phi, d0);
        }
    }
    (void)shownPhi;
}

} // namespace

// One row for each scan of every direction, in scan order. The cells become text here, so the
// raised decimals last in the table after the guard has restored the settings.
Table TiltScanTable()
{
    const StressDecimals decimals;
    Table table;
    table.Title = StressTitleText();
    table.Columns = {{"psi-Angle", Align::Left}, {"phi"},   {"sin(psi)^2"}, {"2-Theta"}, {DUnitLabel(true)},
                     {Str::StrainCaption},       {"Shape"}, {"Skew"},       {"FWHM"},    {"Height"}};
    // The file name has to be the last column: the rows append it after the ten fixed cells under
    // the same condition.
    if (SeveralFiles())
        table.Columns.push_back({Str::FileName, Align::Left});
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        const Pattern& pattern = PatternRecs(scan);
        QStringList cells{FormatNum(pattern.Psi, 3), QString::number(pattern.Phi),
                          Format(SinSquared(pattern.Psi), "0.000")};
        // Each of the three branches must add exactly seven cells to the three above, or the file
        // name would slip under a wrong caption.
        if (const FitProfileRec* fit = StressPeakOf(scan)) {
            // The reference is looked up by the scan's own phi, as the table mixes directions that
            // may differ in d0.
            cells << TwoThetaEsdText(fit->TwoTheta, fit->Esd[EsdTwoTheta])
                  << DEsdText(fit->TwoTheta, fit->Esd[EsdTwoTheta]) << StrainText(scan, GetD0(pattern.Phi));
            if (StressSet.ParabolicFit)
                cells << ""
                      << ""
                      << ""
                      << "";
            else
                cells << ShapeText(*fit) << Format(fit->Skewness, "0.000")
                      << FWHMEsdText(SkewedPeakValue(SkewedValue::Width, *fit), SkewedWidthVariance(*fit))
                      << CountEsdText(fit->NetHeight(), fit->Esd[EsdHeight]);
        } else if (StressPeakVanished(scan)) {
            // As the profile list shows a profile that the fit lost: no place, strain, width or height.
            const QString none = QStringLiteral("---");
            cells << none << none << none << ""
                  << "" << none << none;
        } else {
            cells << ""
                  << ""
                  << ""
                  << ""
                  << ""
                  << ""
                  << "";
        }
        if (SeveralFiles())
            cells << PatternCaption(scan);
        // The reference is good only until the next AddRow, so the row is finished at once. Key
        // holds the scan number, by which DrawStressReport finds the phi of a row.
        TableRow& row = table.AddRow(cells);
        row.Checked = pattern.StressUse;
        row.Key = scan;
    }
    return table;
}

QString StressNote(const QString& preset)
{
    // An analysis without a preset name gets a bracketed text instead, so the note is not blank.
    QString note = preset.trimmed().isEmpty() ? "[" + GetResText(Str::NewStressAnalysis) + "]" : preset.trimmed();
    if (StressSet.LPACorrected)
        note += AddParen(Str::LpaApplied);
    return note.trimmed();
}

Drawing StressPicture(int phi)
{
    // Whether the caption is needed is settled here and copied into the callback with phi; the
    // analysis itself is made when the picture is drawn.
    const bool several = PhiGroups().size() > 1;
    return GraphPicture([phi, several](Surface& surface) {
        const QRectF box = surface.Bounds().adjusted(900, 900, -450, -600);
        DrawStressPlot(surface, box, AnalyseStress(phi), several ? PhiCaption(phi) : QString());
    });
}

bool SaveStressReport(const QString& path, const QString& preset, int shownPhi)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [&](XmlNode& root) { AddStressXml(root, preset, shownPhi); });
    QStringList body{GetResText(Str::ProcLabel) + StressNote(preset), ""};
    // The table holds all directions, so the results that follow do too, with the shown one first.
    body << TableLines(TiltScanTable()) << "" << ResultLines(shownPhi);
    return SaveReport(path, StressTitleText(), body);
}

void DrawStressReport(ReportPage& page, const QString& preset, int shownPhi, bool largePlot)
{
    double y = PrintGraphFrame(page, StressTitleText());
    y = PrintHeaderLines(page, y, ThirdLabel::Note, StressNote(preset), NotePlace::StressReport);
    Table table = TiltScanTable();
    // Filters by the scan in Key, not by the phi cell, which is only text.
    std::erase_if(table.Rows, [&](const TableRow& row) { return PatternRecs(row.Key).Phi != shownPhi; });
    if (StressSet.ParabolicFit) {
        // Columns and cells are cut to the same count. The strain goes too, along with the profile
        // columns that a parabolic fit leaves empty and the file name.
        table.Columns.resize(ParabolicColumns);
        for (TableRow& row : table.Rows)
            row.Cells = row.Cells.mid(0, ParabolicColumns);
    }
    y = PrintResultList(page, y, table) + 90;
    const QString result = StressResultText(AnalyseStress(shownPhi), ResultLine::Short, PhiGroups().size() > 1);
    // The result and what speaks against it, whole, going on over the page where they must; without a line, why.
    QStringList lines;
    if (!result.isEmpty())
        lines << result;
    for (const QString& doubt : StressDoubts(AnalyseStress(shownPhi)))
        lines << "* " + doubt;
    if (lines.isEmpty())
        return;
    y = page.PrintWrappedLines(lines, y, 150) + 500;
    // Without a result there is no line to plot: the page ends with the doubts that tell why.
    if (result.isEmpty())
        return;
    const double line = page.ReportLineHeight(ReportLine::Row);
    const double bottom = page.Area().bottom() - 500;
    const double h = PageGraphHeight(y, bottom, line, largePlot);
    // When the table and the texts leave too little height, the plot is dropped rather than
    // squeezed; the result is already in print.
    if (h > LeastPageGraph) {
        const QRectF box(page.Area().left() + 900, y, page.Area().width() - 1500, h);
        DrawStressPlot(page.Sheet(), box, AnalyseStress(shownPhi),
                       PhiGroups().size() > 1 ? PhiCaption(shownPhi) : QString());
    }
}

bool PrintStressReport(const QString& preset, int shownPhi, bool largePlot)
{
    return PrintReport({StressTitleText(), "ksi"},
                       [&](ReportPage& page) { DrawStressReport(page, preset, shownPhi, largePlot); });
}

void CopyStressList(int shownPhi)
{
    // The result and, below it, what speaks against it, as the report has them.
    const StressAnalysis analysis = AnalyseStress(shownPhi);
    // The note speaks for the shown direction only, while the copied table below lists the scans
    // of all of them.
    QStringList note{StressResultText(analysis, ResultLine::Full, PhiGroups().size() > 1)};
    note << StressDoubts(analysis);
    CopyListToClipboard(TiltScanTable(), {.Note = note.join('\n')});
}

} // namespace kelo
