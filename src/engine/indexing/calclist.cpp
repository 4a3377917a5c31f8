/*
 * Fills the shared CalcList with the reflections generated from a unit cell, then turns it into
 * tables, titles, an overlay, files and printed pages. CalculateCalcList comes first, since the
 * functions after it read the lines, cell and flags that it stored; CalcListAtWavelength repeats
 * it from the stored cell. Screen table, printed table and overlay are built afresh from
 * CalcList.Lines at each call and hold no state. The descriptive texts take the cell from the
 * global Cell, whereas recalculation uses CalcList.Cell.
 */
#include "engine/indexing/calclist.h"

#include "engine/core/keystate.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/reflections.h"
#include "engine/reports/page/columns.h"
#include "engine/reports/page/pageheads.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/formula.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/spacegroups.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {

namespace {

// Limits the overlay alone; the d-list file is still handed all of CalcList.Lines.
constexpr int MostOverlayLines = 999;

// Tells a list named by its cell's text from one with a name of its own, so that titles and
// overlays don't give the cell twice.
bool IsCellText(const QString& text)
{
    return text.contains(GetResText(Str::CellLabel));
}

/// The printed columns: the merged mark is left out, and the multiplicity stands before 2-theta.
Table PrintedLines()
{
    // Captions and cells are matched by position, so a column moved here must move in AddRow below
    // as well.
    Table table;
    table.Columns.push_back({"#", Align::Centre});
    table.Columns.push_back({DUnitLabel(true)});
    for (const QString& caption : HKLCaptions())
        table.Columns.push_back({caption});
    table.Columns.push_back({"p"});
    table.Columns.push_back({GetResText(Str::TwoTheta)});
    int n = 0;
    for (const LineRec& line : CalcList.Lines)
        table.AddRow(QStringList{QString::number(++n), FormatDSpacing(line.D)} + HKLCells(line.Hkl()) +
                     QStringList{QString::number(line.Intensity), Format2Theta(line.TwoTheta)});
    return table;
}

/// One block of rows from `first` on, between `left` and `right`. Returns the row below it.
double PrintBlock(const ReportPage& page, const Table& table, int first, int count, double left, double right,
                  double top)
{
    const PageColumns columns(page, table, 0, left, right);
    const double height = page.ReportLineHeight(ReportLine::Row);
    QRectF line(left, top, right - left, height);
    const double number = page.NumColumnWidth(table.RowCount());
    // The shading goes down before captions and rows, which would otherwise be painted over; the
    // frame comes last, when the final row's bottom is known.
    page.Shade({left, top, right - left, height});
    page.Shade({left, top + height, number, height * count});
    columns.PrintCaptions(line);
    for (int row = first; row < first + count; ++row) {
        line.translate(0, height);
        columns.PrintRow(line, table.Row(row));
        page.PrintRule(line.bottom(), left, right);
    }
    const Pen pen = page.FramePen();
    page.Sheet().FrameRect({left, top, right - left, line.bottom() - top}, pen);
    page.Sheet().PlotHLine(top + height, left, right, pen);
    return line.bottom();
}

} // namespace

// Returns false when no line is generated, and then the previous lines, cell, centring and Cut
// stay as they were; only NoneInRange records the failure.
bool CalculateCalcList(CentringCode centring, CellRec& cell)
{
    std::vector<LineRec> lines = GenerateReflections(centring, cell);
    CalcList.NoneInRange = lines.empty();
    if (lines.empty())
        return false;
    CalcList.Cut = int(lines.size()) > MaxListedLines;
    // Cut must be taken before this, as the size no longer tells afterwards that lines were
    // dropped from the end.
    if (CalcList.Cut)
        lines.resize(MaxListedLines);
    CalcList.Lines = std::move(lines);
    CalcList.Cell = cell;
    CalcList.Centring = centring;
    return true;
}

bool CalcListFollows()
{
    return CalcList.Cell.CellValid;
}

// True means the list was generated anew. False means either that there is no valid cell and
// nothing changed, or that the old lines were kept with their angles recomputed.
bool CalcListAtWavelength()
{
    if (!CalcListFollows())
        return false;
    // A copy, because CalculateCalcList takes the cell by non-const reference and a failed run
    // must leave the stored one untouched.
    CellRec cell = CalcList.Cell;
    if (CalculateCalcList(CalcList.Centring, cell))
        return true;
    // The lines kept stand where this wavelength puts them, not at the angles of the one they were calculated at; a d
    // below half the wavelength has no angle at all, and its line is left out.
    std::erase_if(CalcList.Lines, [](const LineRec& line) { return HalfLambda() / line.D >= 1; });
    // The ratio is the sine of theta: with half the wavelength at 0.77, a d of 1.54 gives 0.5, so
    // 2-theta is 60 degrees. The erasure has to come first, since a ratio above 1 has no arcsine.
    for (LineRec& line : CalcList.Lines)
        line.TwoTheta = SinToTwoTheta(HalfLambda() / line.D);
    return false;
}

// Compares the indices pairwise, so length and order must agree too; differing d values or
// intensities don't matter. An empty list never counts as held.
bool ReflHoldsCalcList()
{
    return !CalcList.Lines.empty() && CalibSet.ReflKind == ReflContent::CellLines &&
           std::ranges::equal(CalcList.Lines, Refl, {}, &LineRec::Hkl, &ReflRec::Hkl);
}

Table CalcLineTable()
{
    Table table{.Title = CalcList.FileId.trimmed()};
    table.Columns.push_back({" #", Align::Left});
    table.Columns.push_back({DUnitLabel(true)});
    for (const QString& caption : HKLCaptions())
        table.Columns.push_back({caption});
    table.Columns.push_back({GetResText(Str::TwoTheta)});
    table.Columns.push_back({"p"});
    table.Columns.push_back({"m", Align::Left});
    int n = 0;
    for (const LineRec& line : CalcList.Lines)
        table.AddRow(
            QStringList{QString::number(++n).rightJustified(3), FormatDSpacing(line.D)} + HKLCells(line.Hkl()) +
            QStringList{Format2Theta(line.TwoTheta), QString::number(line.Intensity), line.Tag != 0 ? "m" : ""});
    return table;
}

QString CalcListTitle()
{
    const QString id = CalcList.FileId.trimmed();
    return IsCellText(id) || CalcList.Lines.empty() ? id : id + AddParen(CellLineText(Cell));
}

QString CalcCellInfoText()
{
    const QStringList systems = FillSystemList(false);
    const QString system = systems.value(std::clamp(int(Cell.CrystalSystem), 0, 6));
    QString text = CellLineText(Cell) + ' ';
    if (Cell.SpaceGroup > 0) {
        text += SpaceGroupName(true, Cell.SpaceGroup) + ", " + system; // as the list of space groups names it
    } else {
        const std::vector<CellChoice> centrings = FillCentringList(Cell.CrystalSystem);
        // The inner max keeps the clamp's upper bound at 0 for an empty list, where -1 would make
        // the bounds invalid; the index is then not used. With three centrings, a stored 5 becomes
        // 2.
        const auto chosen = std::size_t(std::clamp(Cell.Centring, 0, std::max(0, int(centrings.size()) - 1)));
        text += system + (centrings.empty() ? QString() : Paren(centrings[chosen].Text));
    }
    text += ", " + GetResText(Str::VolumeLabel) + FormatNum(Cell.Volume, 1) + ", Z=" + FormatNum(CellUnits, 2);
    if (CellDensity > 0)
        text += ", Dx=" + Format(CellDensity, "#0.0000");
    return text;
}

QString CalcLinesInRangeText()
{
    const QString count = ResTextSub(Str::LinesInRange, QString::number(CalcList.Lines.size()));
    if (!CalcList.Cut || CalcList.Lines.empty())
        return count;
    // After a cut the count is only that of the lines kept, so the angle of the last one is added
    // to show how far the list reaches.
    return count + ", " + ResTextSub(Str::LinesListedUpTo, Format2Theta(CalcList.Lines.back().TwoTheta));
}

OverlayRec CalcOverlay()
{
    const QString id = CalcList.FileId.trimmed();
    const auto count = std::min<std::ptrdiff_t>(std::ssize(CalcList.Lines), MostOverlayLines);
    // The reflections of a cell carry its text as their name, and no formula.
    OverlayRec overlay{.FileName = IsCellText(id) ? ResTextSub(Str::LinesLabel, QString::number(count)) : id,
                       .Name = CellLineText(Cell)};
    overlay.Lines.assign(CalcList.Lines.begin(), CalcList.Lines.begin() + count);
    overlay.HasHKL = true;
    // An empty overlay keeps its default base. Otherwise the strongest line sets it, so
    // intensities 6, 24 and 48 give 48, and the floor of 1 keeps it from being zero.
    if (!overlay.Lines.empty())
        overlay.ScaleBase = std::max(1, std::ranges::max_element(overlay.Lines, {}, &LineRec::Intensity)->Intensity);
    return overlay;
}

QString CalcListFile(const QString& extension)
{
    return CalcList.FileBase.isEmpty() ? "*." + extension : SetFileExt(CalcList.FileBase, extension);
}

// In an XML file the lines go into the current pattern's node through WriteIntoXml; other files
// get a d-list with the overlay's fields as its header.
bool SaveCalcDIList(const QString& path)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [](XmlNode& root) {
            XmlSaveDIList(XmlCurrentPattern(root), CalcList.Lines, {.Label = CalcListTitle()});
        });
    OverlayRec list = CalcOverlay();
    list.Name = CalcListTitle();
    list.ScaleBase = 100; // the multiplicities stand in the column of percentages as they are
    return WriteDListFile(path, list, CalcList.Lines);
}

bool SaveCalcListing(const QString& path)
{
    if (IsXmlFile(path))
        return SaveCalcDIList(path);
    const QStringList body =
        QStringList{QString(), CalcListTitle(), CalcLinesInRangeText(), QString()} + TableLines(CalcLineTable());
    return SaveReport(path, GetResText(Str::ReflectionListing), body);
}

void DrawCalcLines(ReportPage& page)
{
    const Table table = PrintedLines();
    const double height = page.ReportLineHeight(ReportLine::Row);
    // Rows count from 1. With 100 rows and 40 to a block, the first page takes 1-40 and 41-80, the
    // second 81-100 on the left alone. An empty table draws nothing.
    for (int first = 1; first <= table.RowCount(); page.NewPrintPage()) {
        EscFlush();
        const QRectF area = page.Area();
        const double middle = area.left() + area.width() / 2;
        double top = PrintTitleBar(page, CalcList.FileId.trimmed(), {});
        page.PrintAt(page.Band(top, height), CalcCellInfoText());
        top += height * 1.5;
        // The 0.1 absorbs rounding, so room for 40.95 rows counts as 41; one is taken off for the
        // captions, leaving 40. At least one row per block ensures that the loop advances.
        const int perBlock = std::max(1, int((area.bottom() - top) / height + 0.1) - 1);
        for (const auto& [left, right] :
             {std::pair{area.left(), middle - TextInset}, {middle + TextInset, area.right()}}) {
            const int rows = std::clamp(table.RowCount() - first + 1, 0, perBlock);
            if (rows > 0)
                PrintBlock(page, table, first, rows, left, right, top);
            first += rows;
        }
        // Leaving here, ahead of the loop's NewPrintPage, avoids a blank page after the last rows.
        if (first > table.RowCount() || EscPressed())
            return;
    }
}

bool PrintCalcLines()
{
    return PrintReport({GetResText(Str::ReflectionListing), "clc", int(CalcList.Lines.size())}, DrawCalcLines);
}

} // namespace kelo
