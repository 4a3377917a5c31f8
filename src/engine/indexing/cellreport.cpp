/*
 * Describes the working cell after a refinement in three forms: a text file, an XML element and
 * printed pages. The text and the pages share the lines of CellReportLines and the table of
 * CellListing, which the pages cut to the range and extend by intensities; AddCellXml takes the
 * same table apart into elements. The constants come from the present Cell, but the options named
 * beside them come through CellOptions and MatchOptions, which go back to the run that refined the
 * cell while it still stands. Nothing is fitted here, so lines and peaks must have been assigned
 * before.
 */
#include "engine/indexing/cellreport.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellrun.h"
#include "engine/indexing/strings.h"
#include "engine/model/calibration.h"
#include "engine/model/notes.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/peakfigures.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/formula.h"
#include "engine/structures/spacegroups.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {

namespace {

QString SystemText()
{
    // The clamp keeps the position within the seven crystal systems, whatever number the cell
    // holds.
    return FillSystemList(false).value(std::clamp(int(Cell.CrystalSystem), 0, 6));
}

/// The space group as its list names it, with its setting, or without one the centring's name.
QString SymmetryText()
{
    // A space group takes precedence, as in CalcLines, where it sets the centring aside.
    if (Cell.SpaceGroup > 0)
        return SpaceGroupName(true, Cell.SpaceGroup);
    const std::vector<CellChoice> centrings = FillCentringList(Cell.CrystalSystem);
    // The empty list is tested first, because its size less 1 would give the clamp an upper bound
    // below its lower one.
    return centrings.empty() ? QString()
                             : centrings[std::size_t(std::clamp(Cell.Centring, 0, int(centrings.size()) - 1))].Text;
}

/// The constants of the initial cell as the cell boxes show them: edges with up to 5 decimals, angles up to 4.
QStringList InitialCellTexts()
{
    // Gives six texts in the order a, b, c, alpha, beta, gamma; the callers pick them by position.
    QStringList texts;
    for (const float edge : InitialCell.Lengths)
        texts << FormatNum(edge, 5);
    for (const float angle : InitialCell.Angles)
        texts << FormatNum(angle, 4);
    return texts;
}

// Needs both a positive deviation and the constant's refinement switched on, so a value that was
// held fixed shows no parenthesis even if a number is left in its place.
QString EsdAfter(float esd, int decimals, bool refined)
{
    return esd > 0 && refined ? Paren(FormatNum(esd, decimals)) : QString();
}

// An unknown density is an empty text rather than "0.0000", which would read as a result.
QString DensityText()
{
    return CellDensity > 0 ? Format(CellDensity, "#0.0000") : QString();
}

/// The options that the report names: while the cell stands as a run refined it, those of that run, for options set
/// since refined nothing; else those set now.
const CellRec& CellOptions()
{
    // Both records of the run must exist, although only one is returned. MatchOptions makes the
    // same test, so the range and weighting never come from the run while the error window comes
    // from the present settings, or the reverse.
    return IsRefinedCell(Cell) && CellAsRefined && CalibAsRefined ? *CellAsRefined : Cell;
}

const CalibSetRec& MatchOptions()
{
    // Has to stay the same condition as in CellOptions, for the report prints values from both
    // side by side.
    return IsRefinedCell(Cell) && CellAsRefined && CalibAsRefined ? *CalibAsRefined : CalibSet;
}

QString WeightingText()
{
    const CellRec& cell = CellOptions();
    const CalibSetRec& match = MatchOptions();
    QStringList parts;
    // The weighting is a set of flags: none set prints the word for none, both set prints the two
    // names joined by a comma.
    if (cell.Weighting == 0) {
        parts << GetResText(Str::LeastSquareWeighting) + " = " + GetResText(Str::NoneChosen);
    } else {
        QStringList chosen;
        if ((cell.Weighting & WeightByIntensity) != 0)
            chosen << GetResText(Str::IntensityWeighting);
        if ((cell.Weighting & WeightByAngle) != 0)
            chosen << GetResText(Str::AngularWeighting);
        parts << chosen.join(", ");
    }
    parts << GetResText(Str::TwoThetaRange) + " " + FormatNum(cell.TwoThetaLo, 2) + "/" +
                 FormatNum(cell.TwoThetaHi, 2) + "(deg)";
    // The "x" is the mark that CellListing puts on excluded lines, so this text doubles as its
    // key. With all peaks in use there is no rejection factor to name.
    parts << (match.UseAllPeaks ? "[" + GetResText(Str::UseAllPeaks) + "]"
                                : "(x) " + ResTextSub(Str::OutlierRejection, FormatNum(match.OutlierFactor, 2)));
    return parts.join(", ");
}

QString CorFormulaText()
{
    // Reads the present mode and not that of the run, because CellListing calculates its corrected
    // columns by the present one; the formula named has to be the one behind the figures.
    return GetResText(CalibSet.CorMode == AngleCorrection::Calculated ? Str::CorCalculated : Str::CorObserved);
}

/// The value of a panel of the fit statistics: after its "=" and before any "(".
QString PanelValue(const QString& panel)
{
    // From "|Delta d| = 0.00012 (unit)" it keeps "0.00012". A panel without "=" before its first
    // parenthesis gives an empty text, as the one of F(N) would, which is why AddCellXml writes
    // that one whole.
    return TextBeforeParen(panel).section('=', 1).trimmed();
}

// Blank panels are dropped, so that joining them leaves no stray commas.
QStringList StatusPanels()
{
    QStringList panels;
    for (const QString& panel : FitStatsTexts(CellFitStats()))
        if (!panel.trimmed().isEmpty())
            panels << panel.trimmed();
    return panels;
}

/// What the report says against its cell: that no run fitted it to these lines, as a cell typed, taken from a card or
/// handed back by whole pattern fitting, and what the lines of a refined one say against it.
QStringList ReportDoubts()
{
    QStringList doubts;
    // This doubt goes ahead of those that CellDoubts finds. The XML element and the report lines
    // both take their notes from here and so raise the same ones.
    if (!IsRefinedCell(Cell))
        doubts << GetResText(Str::CellNotRefined);
    return doubts << CellDoubts(CalibSet, Cell, Refl);
}

void AddCellXml(XmlNode& root)
{
    // The range, error window, rejection and weighting are written from these two, while the
    // constants, offsets and deviations below come from the present Cell.
    const CellRec& options = CellOptions();
    const CalibSetRec& match = MatchOptions();
    XmlNode& element = XmlAddPattern(root, XmlSafeName("Cell Refinement"), Refl.Count());
    XmlSetAngle(element, "StartAngle", FormatNum(options.TwoThetaLo, 2));
    XmlSetAngle(element, "EndAngle", FormatNum(options.TwoThetaHi, 2));
    XmlSetAngle(element, "ErrorWindow", FormatNum(match.ErrorWindow, 2));
    element.Add("OutlierRejection", FormatNum(match.OutlierFactor, 2)).SetAttr("unit", "Sigmas");
    element.Add("PeakLocation", PeaksFromFits() ? "Fitted Peaks" : "Marked Peaks");
    if ((options.Weighting & WeightByIntensity) != 0)
        element.Add("IntensityWeighting", GetResText(Str::IntensityWeighting).section('=', 1).trimmed());
    if ((options.Weighting & WeightByAngle) != 0)
        element.Add("AngularWeighting", GetResText(Str::AngularWeighting).section('=', 1).trimmed());
    // The deviations of the cell lie in one array: 0 to 2 for the edges, 3 to 5 for the angles, 6
    // for the zero offset and 7 for the displacement.
    XmlSetAngle(element, "ZeroOffset", ValueEsdText(Cell.ZeroOffset, Cell.Esd[6], 4));
    XmlSetAngle(element, "Displacement", ValueEsdText(Cell.Displacement, Cell.Esd[7], 4));
    const std::array<QString, 4> panels = FitStatsTexts(CellFitStats());
    const QStringList names{"Fit-ESD", "AverageDelta-2T", "AverageDelta-D"};
    // Pairs the first three panels with the names by position. A panel without a value gets no
    // element, and only the first is given a unit.
    for (int i = 0; i < 3; ++i) {
        if (const QString value = PanelValue(panels[std::size_t(i)]); !value.isEmpty()) {
            XmlNode& child = element.Add(names[i], value);
            if (i == 0)
                child.SetAttr("unit", "Two-Theta");
        }
    }
    element.Add("SmithSnyder-FOM", panels[3]);
    element.Add("Note", CorFormulaText());
    for (const QString& doubt : ReportDoubts())
        element.Add("Note", doubt);

    XmlNode& cell = element.Add("UnitCell").SetAttr("System", SystemText());
    // The element's name tells the reader which kind of text follows, since SymmetryText returns a
    // group or a centring by the same test.
    if (Cell.SpaceGroup > 0)
        cell.Add("SpaceGroup", SymmetryText());
    else
        cell.Add("CellType", SymmetryText());
    const QStringList constants{"a", "b", "c", "Alpha", "Beta", "Gamma"};
    for (std::size_t i = 0; i < 3; ++i) {
        cell.Add(constants[int(i)], ValueEsdText(Cell.Lengths.at(i), Cell.Esd.at(i), 5));
    }
    for (std::size_t i = 0; i < 3; ++i)
        cell.Add(constants[int(i) + 3], ValueEsdText(Cell.Angles.at(i), Cell.Esd.at(i + 3), 3));
    cell.Add("Volume", FormatNum(Cell.Volume, 2));
    // Density and units have no meaning without a formula, so the three elements are written
    // together or not at all.
    if (!CellFormula.trimmed().isEmpty()) {
        cell.Add("Formula", CellFormula.trimmed());
        cell.Add("FormulaUnits", FormatNum(CellUnits, 2));
        cell.Add("Density", DensityText());
    }
    XmlNode& initial = cell.Add("InitialCell");
    const QStringList initialTexts = InitialCellTexts();
    for (int i = 0; i < 6; ++i)
        initial.Add(constants[i], initialTexts[i]);

    // The table has a row for each line of the cell in the order of Refl, so row j belongs to line
    // j. The calculated angle follows the number and the indices: with three index columns `first`
    // is 4, the observed angle is cell 6 and the last difference cell 11.
    const Table listing = CellListing();
    const int first = 1 + int(HKLCaptions().size());
    const bool observed = CalibSet.CorMode == AngleCorrection::Observed;
    for (int j = 1; j <= Refl.Count(); ++j) {
        const ReflRec& line = Refl[j];
        const QStringList& cells = listing.Row(j).Cells;
        // A line in use gets an empty state; only the exceptions are named.
        const QString state = line.State == ReflState::Excluded  ? "Outlier"
                              : line.State < ReflState::Excluded ? "Unmatched"
                                                                 : QString();
        XmlNode& reflection = element.Add("Reflection", state);
        reflection.SetAttr("n", QString::number(j));
        reflection.SetAttr("hkl", QString("%1 %2 %3").arg(line.H).arg(line.K).arg(line.L));
        // The dashes that CellListing sets for a missing observation decide here, not the line's
        // state, so an element is written only where the table has a figure for it.
        const bool hasPeak = cells.value(first + 2) != "---";
        XmlSetAngle(reflection, "Calc-2T", cells.value(first));
        // In observed mode the corrected angle is derived from the peak, and without one the cell
        // is blank; the calculated correction needs no peak.
        if (!observed || hasPeak)
            XmlSetAngle(reflection, "Corr-2T", cells.value(first + 1));
        if (hasPeak) {
            XmlSetAngle(reflection, "Obsv-2T", cells.value(first + 2));
            XmlSetAngle(reflection, "Delta-2T", cells.value(first + 3));
        }
        reflection.Add("Calc-D", cells.value(first + 4));
        if (!observed || hasPeak)
            reflection.Add("Corr-D", cells.value(first + 5));
        if (hasPeak) {
            reflection.Add("Obsv-D", cells.value(first + 6));
            reflection.Add("Delta-D", cells.value(first + 7));
        }
    }
}

/// The listing as the report prints it: the outlier's mark in a column of its own before the intensity of each line's
/// peak in percent of the strongest, and only the lines expected within the range that the report names.
Table PrintedListing()
{
    // The end comes from the options of the run where there is one, so the table stops where the
    // report's range line says it does.
    const float end = CellOptions().TwoThetaHi;
    Table table = CellListing();
    // The mark keeps its column but loses the "?" above it, and the intensities get the new last
    // column.
    table.Columns.back().Caption.clear();
    table.Columns.push_back({"I%"});
    const float scale = PeakAreaPct(0).Chosen();
    // Counts the rows kept and also serves as the row that goes with the current line, so both
    // advance together. Stopping early is what marks the end of the table.
    int shown = 0;
    for (const ReflRec& line : Refl) {
        const float expected =
            Corrected2Theta(line.TwoThetaCalc, {.Zero = Cell.ZeroOffset, .CosTheta = Cell.Displacement});
        if (expected > end) // the lines come in rising 2-theta
            break;
        QString percent;
        if (line.State >= ReflState::Excluded && PeakList.Has(line.PeakIndex)) {
            percent = FormatCounts(scale * PeakAreaOf(PeakList[line.PeakIndex]));
            // A weak peak that rounds to nothing is still a peak, and "0" would read as if none
            // were there.
            if (percent == "0")
                percent = "<1";
        }
        // A line without a peak gets an empty cell, so the row keeps as many cells as there are
        // columns.
        table.Rows[std::size_t(shown++)].Cells << percent;
    }
    // Drops the rows past the range, which got no intensity cell. With an end of 80 and lines
    // expected at 79.5, 80.2 and 81, the loop stops at the second and one row remains.
    table.Rows.resize(std::size_t(shown));
    return table;
}

} // namespace

// The saved text takes these lines as its note and the printed report as the band on its first
// page, so a change here shows in both.
QStringList CellReportLines()
{
    const QStringList initial = InitialCellTexts();
    const QString formula = CellFormula.trimmed().isEmpty() ? GetResText(Str::Unknown) : CellFormula.trimmed();
    // The error window is that of MatchOptions, the offsets those of the present cell. The
    // deviation of the displacement is multiplied into the unit that the closing "(mm)" or "(deg)"
    // names, so that it can stand beside the value.
    QStringList lines{
        GetResText(Str::CellTypeLabel) + " " + SystemText() + ", " + SymmetryText(),
        GetResText(Str::InitialCellLabel) + initial[0] + " x " + initial[1] + " x " + initial[2] + " <" + initial[3] +
            " x " + initial[4] + " x " + initial[5] + ">",
        RefinedCellText(Cell),
        GetResText(Str::VolumeLabel) + " " + Format(Cell.Volume, "#0.0#") + " A^3, " +
            GetResText(Str::DensityCalcLabel) + " " + DensityText() + " (" + GetResText(Str::FormulaLabel) + formula +
            ", Z=" + FormatNum(CellUnits, 2) + ")",
        GetResText(Str::ErrorWindow) + " " + FormatNum(MatchOptions().ErrorWindow, 3) + "(deg), " +
            GetResText(Str::ZeroOffset) + " = " + FormatNum(Cell.ZeroOffset, 4) +
            EsdAfter(Cell.Esd[6], 5, Cell.RefineZero) + "(deg), " + GetResText(Str::DisplacementLabel) + " = " +
            DisplacementValueText(Cell.Displacement) +
            EsdAfter(float(Cell.Esd[7] * DisplacementUnitsPerDegree()), 5, Cell.RefineDisplacement) +
            (DisplacementInMillimetres() ? "(mm)" : "(deg)"),
        StatusPanels().join(", "),
        WeightingText(),
        CorFormulaText() + " (cal=Calculated, obs=Observed, cor=Corrected)",
    };
    return lines << ReportDoubts();
}

bool SaveCellReport(const QString& path)
{
    // The XML branch hands AddCellXml over to fill the root element. The text branch saves
    // CellListing as it is, so unlike the printed table it goes on past the end of the range and
    // has no intensity column.
    if (IsXmlFile(path))
        return WriteIntoXml(path, "xcr", AddCellXml);
    return SaveListReport(path, CellListing(), {.PeakSearchLine = true, .Note = CellReportLines().join("\r\n")});
}

TableReport CellReportPages()
{
    Table body = PrintedListing();
    // Only the title is carried over, so the table loses its columns and rows, while the band with
    // the cell's lines is still printed. The choice of one page keeps the table and limits the
    // pages instead.
    if (CellPrintOption == CellPrintChoice::CellDataOnly)
        body = {.Title = body.Title};
    return {.Title = GetResText(Str::KindCellReport),
            .Tag = "abc",
            .Body = body,
            .Note = NotePlace::CellReport,
            .FirstPageBand = CellReportLines(),
            .FirstPageOnly = CellPrintOption == CellPrintChoice::OnePage};
}

bool PrintCellReport()
{
    return PrintTable(CellReportPages());
}

} // namespace kelo
