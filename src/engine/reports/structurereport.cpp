#include "engine/reports/structurereport.h"

#include "engine/core/clipboard.h"
#include "engine/core/keystate.h"
#include "engine/model/prefs.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/strings.h"
#include "engine/structures/atomcolumns.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/calcsettingstext.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/surface/typeface.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

constexpr int OccupancyCharacters = 5;
constexpr int IsotropicGridColumns = 9;
constexpr double WidthPadding = 120; // beside the sample texts of the label, site and occupancy columns
constexpr double NumberPadding = 90; // beside that of the number columns
constexpr double IsotropicScale = 1.2;
constexpr double LeastScale = 0.9;
constexpr double IsotropicGap = 150;
constexpr double AnisotropicGap = 90;
constexpr double CoordinateGap = 90;  // between the occupancy and the coordinates, and before B
constexpr double RightTextRoom = 180; // around the text at the right of a head line
constexpr double RightTextRule = 90;  // from the rule to that text
constexpr double BlockGap = 90;       // below the reference and below the notes
constexpr double FrameBelowRows = 30; // where the report leaves room for another below it
constexpr double NextReportGap = 120;
constexpr double ShadowOffset = 60;
constexpr QColor ShadowColor{128, 128, 128};
constexpr int BondNumberRows = 99; // the bond lists' number column is as wide as for this many

bool HasEsd(const Structure& s, const AtomRec& a)
{
    const auto positive = [](float e) { return e > 0; };
    return s.Header.PrintEsd && (a.OccEsd > 0 || a.BisoEsd > 0 || std::ranges::any_of(a.XyzEsd, positive) ||
                                 std::ranges::any_of(a.AnisoEsd, positive));
}

bool HasAnisoCells(const Structure& s, const AtomRec& atom)
{
    return AtomGridColumns(s.Header) > IsotropicGridColumns && atom.Aniso[0] != 0;
}

QString EsdCell(float esd, int decimals)
{
    return esd > 0 ? FormatNum(esd, decimals) : BlankCell;
}

/// The printed row of an atom from its row in the grid: the occupancy cut to five characters, and B named with its
/// uncertainty where anisotropic values may stand beside it.
QStringList AtomCells(const Structure& s, const AtomRec& atom, QStringList grid)
{
    for (QString& cell : grid)
        cell = cell.trimmed();
    grid[OccupancyColumn] = grid[OccupancyColumn].left(OccupancyCharacters);
    QString& b = grid[BisoColumn];
    if (s.Header.ThermalKind != ThermalKind::Biso)
        b = ThermalLabel(ThermalKind::Biso) + QStringLiteral(" = ") + b;
    if (atom.BisoEsd > 0 && s.Header.PrintEsd)
        b += Paren(FormatNum(atom.BisoEsd, 3));
    return grid;
}

/// The row of its uncertainties, in the columns of the values.
QStringList EsdCells(const Structure& s, const AtomRec& atom)
{
    QStringList cells{BlankCell, Str::EsdTag, BlankCell, BlankCell, EsdCell(atom.OccEsd, 3)};
    for (const float e : atom.XyzEsd)
        cells << EsdCell(e, 5);
    cells << BlankCell;
    if (HasAnisoCells(s, atom))
        for (const float e : atom.AnisoEsd)
            cells << EsdCell(e, 5);
    return cells;
}

QString TitleOf(const QString& title)
{
    return title.isEmpty() ? QString(Str::CrystalStructureTitle) : title;
}

/// The notes, and the editorial text after them.
QString NoteOf(const Structure& structure)
{
    QStringList parts;
    for (const QString& part : {structure.Notes.trimmed(), structure.Editorial.trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

/// A report that shares its page with another stands on a white box with a grey shadow.
void PrintShadow(const ReportPage& page, const QRectF& report)
{
    page.Sheet().FillRect(report.translated(ShadowOffset, ShadowOffset), ShadowColor);
    page.Sheet().FillRect(report, Qt::white);
}

/// The frame of a structure report is drawn dashed.
class DashedFrame {
public:
    explicit DashedFrame(ReportPage& page) : m_page(page), m_style(std::exchange(page.FrameStyle, LineStyle::Dash)) {}
    ~DashedFrame() { m_page.FrameStyle = m_style; }
    DashedFrame(const DashedFrame&) = delete;
    DashedFrame& operator=(const DashedFrame&) = delete;

private:
    ReportPage& m_page;
    LineStyle m_style;
};

bool IsEsdRow(const TableRow& row)
{
    return row.Cells.value(0).trimmed().isEmpty();
}

/// The text of a head line at the right, after a rule; answers where the text at the left must end.
double PrintRightText(const ReportPage& page, const QRectF& line, const QString& text, double leftGap)
{
    if (text.isEmpty())
        return line.right() - TextInset;
    const double width = page.TextWidth(text);
    const double rule = line.right() - width - RightTextRoom;
    page.Sheet().PlotVLine(rule, line.top(), line.bottom(), page.FramePen());
    page.PrintAt({rule + RightTextRule, line.top(), width + RightTextRule, line.height()}, text);
    return rule - leftGap;
}

/// The heading of a list at `top`, with its text at the right after a rule. Returns the row below it.
double PrintListHeading(const ReportPage& page, const QStringList& heading, double top)
{
    const double h0 = page.ReportLineHeight(ReportLine::Head);
    const QRectF line = page.Band(top, h0);
    page.Sheet().PlotHLine(top, line.left(), line.right(), page.FramePen());
    const double end = PrintRightText(page, line, heading.value(1), TextInset);
    const double left = page.Area().left() + TextInset;
    page.PrintAt({left, top, end - left, h0}, heading.value(0));
    return line.bottom();
}

/// What stands above a table of the structure: two head lines and, on the first page, the reference and the notes.
class StructureHead {
public:
    StructureHead(const ReportPage& page, const Structure& structure) : m_page(page), m_structure(structure)
    {
        const double width = page.Area().width() - 2 * TextInset;
        if (!structure.Reference.isEmpty())
            m_reference = WrapText(structure.Reference, page.Face, width);
        if (const QString note = NoteOf(structure); !note.isEmpty())
            m_notes = WrapText(note, page.Face, width);
    }

    /// The room that the reference and the notes take below the head lines, while they are still to be printed.
    double TextsHeight() const { return BlockHeight(m_reference) + BlockHeight(m_notes); }
    bool HasTexts() const { return !m_reference.isEmpty() || !m_notes.isEmpty(); }

    /// Prints the head lines below the title bar at `y1` and then, once, the lines of the reference and the notes
    /// that end above `bottom`; those below it are kept for the next page. Returns the row below them.
    double Print(double y1, double bottom = std::numeric_limits<double>::max())
    {
        const Structure& s = m_structure;
        const CellRec& cell = s.Cell;
        const double h0 = m_page.ReportLineHeight(ReportLine::Head);
        const QRectF first = m_page.Band(y1, h0);
        const QRectF second = first.translated(0, h0);
        const double left = m_page.Area().left() + TextInset;
        const Pen pen = m_page.FramePen();

        const QString group =
            SpaceGroupTable.Has(cell.SpaceGroup)
                ? SpaceGroupName(false, cell.SpaceGroup) +
                      SpInBrackets(QStringLiteral("M=") +
                                   QString::number(SpaceGroupTable[cell.SpaceGroup].GeneralMultiplicity))
                : SpaceGroupName(false, 0);
        const QString system = FillSystemList(false).value(int(cell.CrystalSystem));
        double end = PrintRightText(m_page, first, system + QStringLiteral(": ") + group, 2 * TextInset);
        m_page.PrintAt({left, first.top(), end - left, h0}, s.Formula);

        const QString pearson =
            s.Header.CellAtoms != 0 ? PearsonSymbol(cell.SpaceGroup, s.Header.CellAtoms) : QString();
        end = PrintRightText(m_page, second, pearson, TextInset);
        m_page.PrintAt({left, second.top(), end - left, h0},
                       StructSummaryText(s, 0) + QStringLiteral(", ") + CrystalDataText(s, false));

        const double right = m_page.Area().right();
        m_page.Sheet().PlotHLine(first.top(), m_page.Area().left(), right, pen);
        m_page.Sheet().PlotHLine(second.top(), m_page.Area().left(), right, pen);
        m_page.Sheet().PlotHLine(second.bottom(), m_page.Area().left(), right, pen);
        double y = PrintBlock(second.bottom(), m_reference, false, bottom);
        return PrintBlock(y, m_notes, true, bottom);
    }

private:
    double Pitch() const { return m_page.ReportLineHeight(ReportLine::Note); }

    double BlockHeight(const QStringList& lines) const
    {
        return lines.isEmpty() ? 0 : CountOf(lines) * Pitch() + BlockGap;
    }

    /// Prints the lines that end above `bottom`, and takes them from `lines`.
    double PrintBlock(double top, QStringList& lines, bool ruled, double bottom) const
    {
        const double room = (bottom - top - BlockGap) / Pitch() + 1e-6;
        const qsizetype fit = room >= double(lines.size()) ? lines.size() : qsizetype(std::max(0.0, std::floor(room)));
        if (fit == 0)
            return top;
        const QStringList printed = lines.mid(0, fit);
        lines.remove(0, fit);
        if (ruled)
            m_page.Sheet().PlotHLine(top, m_page.Area().left(), m_page.Area().right(), m_page.FramePen());
        m_page.PrintTextLines(printed, Inset(m_page.Band(top + BlockGap / 2, Pitch())));
        return top + BlockHeight(printed);
    }

    const ReportPage& m_page;
    const Structure& m_structure;
    QStringList m_reference;
    QStringList m_notes;
};

/// The pages of the atom table.
class AtomPages {
public:
    AtomPages(ReportPage& page, const Structure& structure, StructureSeries& series, const QString& title)
        : m_page(page), m_structure(structure), m_series(series), m_title(TitleOf(title)),
          m_table(AtomTable(structure)), m_head(page, structure), m_titles(AtomGridTable(structure, false).Columns)
    {
    }

    void Print()
    {
        if (m_series.PageUsed && m_series.ContinueY == 0)
            m_page.NewPrintPage();
        m_series.PageUsed = true;
        for (;;) {
            if (!PrintPage())
                continue; // it did not fit below the report before it
            if (m_next >= m_table.RowCount() && !m_head.HasTexts())
                break;
            if (EscPressed()) {
                m_series.Stopped = true;
                m_series.ContinueY = 0;
                break;
            }
            m_page.NewPrintPage();
            m_series.ContinueY = 0;
        }
    }

private:
    /// False when the report had to move to a new page first.
    bool PrintPage()
    {
        const QRectF area = m_page.Area();
        const double top = m_series.ContinueY != 0 ? m_series.ContinueY : area.top();
        const double h0 = m_page.ReportLineHeight(ReportLine::Head);
        const double h = m_page.ReportLineHeight(ReportLine::Row);
        const double y1 = top + m_page.ReportLineHeight(ReportLine::Title);
        if (y1 + 2 * h0 + m_head.TextsHeight() + 2 * h > area.bottom()) {
            // The reference and the notes leave no room for the table: the page holds the head and as much of them
            // as fits, and the rest go on over the next, above the table.
            if (m_series.ContinueY != 0) {
                m_series.ContinueY = 0;
                m_page.NewPrintPage();
                return false;
            }
            PrintTitleBar(m_page, m_title, m_structure.Name, top);
            const double end = m_head.Print(y1, area.bottom());
            m_page.Sheet().FrameRect(QRectF(QPointF(area.left(), top), QPointF(area.right(), end)), m_page.FramePen());
            return true;
        }
        const double bandTop = y1 + 2 * h0 + m_head.TextsHeight();
        const double firstRow = bandTop + h;
        int n = std::max(FloorToInt((area.bottom() - firstRow) / h + 0.1), 1);
        double bottom = firstRow + n * h;
        const int remaining = m_table.RowCount() - m_next;
        const bool last = remaining <= n;
        if (last) {
            n = std::min(remaining + 1, n);
            if (!m_series.Last) {
                n = remaining;
                bottom = firstRow + n * h + FrameBelowRows;
            } else if (m_series.ContinueY != 0) {
                bottom = firstRow + n * h; // one empty row below the last, as the reports above it end
            }
        } else if (m_series.ContinueY != 0) {
            m_series.ContinueY = 0;
            m_page.NewPrintPage();
            return false;
        }
        const double numberRight = area.left() + m_page.NumColumnWidth(m_structure.AtomCount());
        const QRectF report(QPointF(area.left(), top), QPointF(area.right(), bottom));
        PrintFrame(report, bandTop, firstRow, numberRight, n);
        PrintTitleBar(m_page, m_title, m_structure.Name, top);
        m_head.Print(y1);

        QStringList labels;
        for (const TableRow& row : m_table.Rows)
            labels << row.Cells.value(LabelColumn) << row.Cells.value(SpeciesColumn);
        m_widths = AtomTableColumns(m_page, AtomGridColumns(m_structure.Header) > IsotropicGridColumns, numberRight,
                                    area.right(), labels);
        m_numberRight = numberRight;
        PrintTitles(m_page.Band(bandTop, h));
        QRectF line = m_page.Band(firstRow, h);
        const int capacity = last ? remaining : n;
        for (int count = 0; count < capacity && m_next < m_table.RowCount(); ++m_next) {
            const TableRow& row = m_table.Rows[std::size_t(m_next)];
            const bool withEsd = m_next + 1 < m_table.RowCount() && IsEsdRow(m_table.Rows[std::size_t(m_next) + 1]);
            // An atom and its uncertainties stay together, unless they take a page of their own.
            if (!IsEsdRow(row) && withEsd && count + 2 > capacity && count > 0)
                break;
            PrintRow(line, row);
            line.translate(0, h);
            ++count;
        }
        const double rowsEnd = line.top();
        if (last) {
            const bool room = !m_series.Last && area.bottom() - rowsEnd > firstRow - top;
            m_series.ContinueY = room ? rowsEnd + ReportLineGap(ReportLine::Note) + NextReportGap : 0;
        }
        return true;
    }

    void PrintFrame(const QRectF& report, double bandTop, double firstRow, double numberRight, int rows) const
    {
        Surface& sheet = m_page.Sheet();
        const Pen pen = m_page.FramePen();
        if (Prefs.PaintHeader && (!m_series.Last || m_series.ContinueY != 0))
            PrintShadow(m_page, report);
        const QRectF band(QPointF(report.left(), bandTop), QPointF(report.right(), firstRow));
        m_page.Shade(band);
        m_page.Shade({QPointF(report.left(), firstRow), QPointF(numberRight, report.bottom())});
        sheet.FrameRect(report, pen);
        sheet.PlotHLine(bandTop, report.left(), report.right(), pen);
        sheet.PlotHLine(firstRow, report.left(), report.right(), pen);
        sheet.PlotVLine(numberRight, bandTop, report.bottom(), pen);
        const double h = band.height();
        for (int i = 1; i < rows; ++i)
            if (const double y = firstRow + i * h; y < report.bottom() - 1)
                m_page.PrintRule(y, report.left(), report.right());
    }

    /// Prints a cell at x and moves x on; false when it would end beyond the right edge.
    bool PrintCell(double& x, double width, const QRectF& line, const QString& text, double shift = 0) const
    {
        if (x + width > line.right())
            return false;
        m_page.PrintAt({x - shift, line.top(), width, line.height()}, text);
        x += width;
        return true;
    }

    /// A number whose minus stands left of the column, so that its digits line up with those of the others.
    bool PrintSignedCell(double& x, double width, const QRectF& line, const QString& text) const
    {
        return PrintCell(x, width, line, text, text.startsWith(u'-') ? m_widths.Minus : 0);
    }

    QRectF NumberCell(const QRectF& line) const
    {
        return {line.left(), line.top(), m_numberRight - line.left(), line.height()};
    }

    /// The columns after the coordinates: B, or the six anisotropic values.
    std::vector<int> ValueColumns(bool anisotropic) const
    {
        if (!anisotropic)
            return {BisoColumn};
        std::vector<int> columns;
        for (int c = FirstAnisoColumn; c < AtomColumnCount; ++c)
            columns.push_back(c);
        return columns;
    }

    void PrintTitles(const QRectF& line) const
    {
        const auto title = [this](int column) { return m_titles.at(std::size_t(column)).Caption.trimmed(); };
        m_page.PrintAt(NumberCell(line), QStringLiteral("#"), {.Alignment = Align::Centre});
        double x = m_numberRight + m_widths.Gap;
        PrintCell(x, m_widths.Label, line, title(LabelColumn));
        PrintCell(x, m_widths.Label, line, title(SpeciesColumn));
        PrintCell(x, m_widths.Multiplicity, line, title(SiteColumn));
        PrintCell(x, m_widths.Occupancy, line, title(OccupancyColumn));
        x += CoordinateGap; // the titles of the numbers stand a little right of their digits
        std::vector<int> columns{FirstCoordinateColumn, FirstCoordinateColumn + 1, FirstCoordinateColumn + 2};
        for (const int c : ValueColumns(CountOf(m_titles) > IsotropicGridColumns))
            columns.push_back(c);
        for (const int c : columns)
            if (!PrintCell(x, m_widths.Number, line, title(c)))
                break;
    }

    void PrintRow(const QRectF& line, const TableRow& row) const
    {
        const AtomRec& atom = m_structure.Atoms[row.Key];
        const QStringList& cells = row.Cells;
        const bool esd = IsEsdRow(row);
        if (!esd)
            m_page.PrintAt(NumberCell(line), cells[0], {.Alignment = Align::Centre});
        double x = m_numberRight + m_widths.Gap;
        PrintCell(x, m_widths.Label, line, cells[LabelColumn]);
        PrintCell(x, m_widths.Label, line, cells[SpeciesColumn]);
        PrintCell(x, m_widths.Multiplicity, line, cells[SiteColumn]);
        PrintCell(x, m_widths.Occupancy, line, cells[OccupancyColumn]);
        for (int c = FirstCoordinateColumn; c < BisoColumn; ++c)
            PrintSignedCell(x, m_widths.Number, line, cells[c]);
        x += CoordinateGap;
        for (const int c : ValueColumns(HasAnisoCells(m_structure, atom)))
            if (!PrintSignedCell(
                    x, c == BisoColumn && !esd ? std::max(m_widths.Number, line.right() - x) : m_widths.Number, line,
                    cells.value(c)))
                break;
    }

    ReportPage& m_page;
    const Structure& m_structure;
    StructureSeries& m_series;
    const QString m_title;
    const Table m_table;
    StructureHead m_head;
    const std::vector<TableColumn> m_titles;
    AtomColumnWidths m_widths;
    double m_numberRight = 0;
    int m_next = 0; // the row of the table that comes next
};

} // namespace

Table AtomTable(const Structure& structure)
{
    const Table grid = AtomGridTable(structure, false);
    Table table{.Title = Str::CrystalStructureTitle, .Columns = grid.Columns};
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        table.AddRow(AtomCells(structure, atom, grid.Rows[std::size_t(i) - 1].Cells)).Key = i;
        if (HasEsd(structure, atom))
            table.AddRow(EsdCells(structure, atom)).Key = i;
    }
    return table;
}

AtomColumnWidths AtomTableColumns(const ReportPage& page, bool anisotropic, double numberRight, double right,
                                  const QStringList& labels)
{
    double label = page.TextWidth(QStringLiteral("Mg99"));
    for (const QString& text : labels)
        label = std::max(label, page.TextWidth(text));
    AtomColumnWidths w{.Gap = IsotropicGap,
                       .Label = label + WidthPadding,
                       .Multiplicity = page.TextWidth(QStringLiteral("192")) + WidthPadding,
                       .Occupancy = page.TextWidth(QStringLiteral("0.000")) + WidthPadding,
                       .Number = page.TextWidth(QStringLiteral("-0.00000")) + NumberPadding,
                       .Minus = page.TextWidth(QStringLiteral("-"))};
    double scale = IsotropicScale;
    if (anisotropic) {
        w.Gap = AnisotropicGap;
        const double room = right - (numberRight + w.Gap);
        const auto fitting = [&](int numbers) {
            return room / (2 * w.Label + w.Multiplicity + w.Occupancy + numbers * w.Number + IsotropicGap);
        };
        scale = std::min(fitting(9), IsotropicScale);
        if (scale < LeastScale) {
            scale = fitting(8);
            if (scale < LeastScale)
                scale = 1;
        }
    }
    for (double* width : {&w.Label, &w.Multiplicity, &w.Occupancy, &w.Number})
        *width = std::round(*width * scale);
    return w;
}

void DrawStructureReport(ReportPage& page, const Structure& structure, StructureSeries& series, const QString& title)
{
    const DashedFrame dashed(page);
    AtomPages(page, structure, series, title).Print();
}

bool PrintStructure(const Structure& structure, const QString& title)
{
    return PrintReport({Str::CrystalStructureTitle, "pcs", structure.AtomCount()}, [&](ReportPage& page) {
        StructureSeries one;
        EscFlush();
        DrawStructureReport(page, structure, one, title);
    });
}

TableReport StructureListPages(const Structure& structure, const Table& list, StructureList kind,
                               const QString& caption, const QString& title)
{
    QString heading = StripAmpersand(caption);
    QString right;
    if (kind == StructureList::Bonds) {
        QStringList limits;
        for (const float limit : structure.Header.BondLimits)
            limits << FormatNum(limit, 3);
        heading += QStringLiteral(" (") + QString(Str::BondTag) + limits.join(u'/') + QStringLiteral("%)");
        right = Str::AbnormalDistance;
    } else {
        right = CalcSettingsText(structure.Header, false);
    }
    return {.Title = TitleOf(title),
            .Tag = "pcs",
            .Body = list,
            .Subtitle = structure.Name,
            .HeadBands = {{heading, right}},
            .ZoomPlot = false,
            .StampFolder = true,
            .FirstPageOnly = structure.Header.FirstPageOnly,
            .NumberedFor = kind == StructureList::Bonds ? BondNumberRows : 0};
}

void DrawStructureLists(ReportPage& page, const Structure& structure, const std::vector<TableReport>& lists)
{
    const DashedFrame dashed(page);
    const QRectF area = page.Area();
    const double h0 = page.ReportLineHeight(ReportLine::Head);
    const double h = page.ReportLineHeight(ReportLine::Row);
    double continueY = 0;
    for (const TableReport& list : lists) {
        const bool last = &list == &lists.back();
        StructureHead head(page, structure);
        // From the top of the report to its first row: the title bar, the head lines, the texts, the heading and
        // the captions.
        const double headPart = page.ReportLineHeight(ReportLine::Title) + 3 * h0 + head.TextsHeight() + h;
        const int rows = list.Body.RowCount() + CountOf(list.Remarks);
        // Below the report before only when it fits there whole.
        if (continueY != 0 && FloorToInt((area.bottom() - continueY - headPart) / h + 0.1) < rows)
            continueY = 0;
        if (&list != &lists.front() && continueY == 0)
            page.NewPrintPage();
        if (Prefs.PaintHeader && (!last || continueY != 0)) {
            // The report stands out from the page by a shadow.
            const double top = continueY != 0 ? continueY : area.top();
            const double firstRow = top + headPart;
            const int fitting = std::max(FloorToInt((area.bottom() - firstRow) / h + 0.1), 1);
            double bottom = firstRow + fitting * h;
            if (rows <= fitting)
                bottom = last ? firstRow + std::min(rows + 1, fitting) * h : firstRow + rows * h + FrameBelowRows;
            PrintShadow(page, QRectF(QPointF(area.left(), top), QPointF(area.right(), bottom)));
        }
        TableReport placed = list;
        placed.Top = continueY;
        placed.LeaveRoom = !last;
        const QStringList& heading = list.HeadBands.value(0);
        const double rowsEnd =
            DrawTableReport(page, placed, [&](double top) { return PrintListHeading(page, heading, head.Print(top)); });
        continueY = area.bottom() - rowsEnd > headPart ? rowsEnd + ReportLineGap(ReportLine::Note) + NextReportGap : 0;
    }
}

bool PrintStructureLists(const Structure& structure, StructureList kind, const std::vector<TableReport>& lists)
{
    if (lists.empty())
        return false;
    int rows = 0;
    for (const TableReport& list : lists)
        rows += list.FirstPageOnly ? 0 : list.Body.RowCount();
    const QString job = kind == StructureList::Bonds ? QString(Str::BondListing) : QString(Str::ReflectionListing);
    return PrintReport({job, "pcs", rows}, [&](ReportPage& page) { DrawStructureLists(page, structure, lists); });
}

void CopyAtomTable(const Structure& structure, const QString& header)
{
    const Table grid = AtomGridTable(structure, false);
    const int columns = AtomGridColumns(structure.Header) - 1;
    const auto joined = [columns](const auto& cell) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << cell(c);
        return cells.join(u'\t');
    };
    QString text = header + QStringLiteral("\r\n");
    text += joined([&grid](int c) { return grid.Columns[std::size_t(c)].Caption.trimmed(); }) + QStringLiteral("\r\n");
    for (const TableRow& row : grid.Rows)
        text += joined([&row](int c) { return row.Cells.value(c).trimmed(); }) + QStringLiteral("\r\n");
    text.chop(1);
    ClipText(Str::ListCopied, text);
}

} // namespace kelo
