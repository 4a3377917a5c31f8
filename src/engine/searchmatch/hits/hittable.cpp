/*
 * Turns the hit list or the accepted phases into tables, plot data and saved reports. HitColumns
 * is the common source: it pairs a code and a caption with the function that writes the cell, and
 * tables, sort keys and the scatter plot refer to its entries by code or position. TabulateHits
 * builds the rows and colours them, while the plot functions turn the same cells into numbers.
 * Saving goes either through a table or, for the user's own entries, straight from the cards.
 */
#include "engine/searchmatch/hits/hittable.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/messages.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/hits/strings.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/xmlfiles/phasecontent.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

namespace kelo {
namespace {

using Hit = const CardEntry&;

// Text is a plain function pointer, so the lambdas in the column list cannot capture anything; a
// cell depends on the hit and on global state.
struct HitColumn {
    const char* Code;
    QString Caption;
    QString (*Text)(Hit);
    Align Alignment = Align::Right;
};

// These count from 0 in the order of HitColumns and must change with it. The short list ends with
// the ratio at position 10, so that column exists in every layout; the side list ends with "zz" at
// 16.
constexpr int FomColumn = 2;
constexpr int RatioColumn = 10;
constexpr int SpaceGroupColumn = 12;
constexpr int ShortColumnCount = 11;
constexpr int SideListColumnCount = 17;

std::vector<HitColumn> HitColumns()
{
    return {
        {"id", "?", [](Hit h) { return h.Name.trimmed() + KeptHitNote(h); }, Align::Left},
        {"cf", Str::ChemicalFormula, [](Hit h) { return h.Formula.trimmed(); }, Align::Left},
        {"fm", Str::HitFomColumn, FomText},
        {"qm", "K", QualityMarkText},
        {"ds", "D", [](Hit h) { return SumSource(h.Summary); }},
        {"c#", Str::PdfNumber, CardPDFNum, Align::Centre},
        {"ht", QString(Str::SearchTabHits).remove('&'), [](Hit h) { return NumText(h.HitFrequency); }},
        {"nl", Str::LineCount, [](Hit h) { return NumText(h.LineCount); }},
        {"i%", "I%", [](Hit h) { return WholePctText(h.IScale); }},
        {"of", Str::ZeroShift, [](Hit h) { return FormatFixed(h.Shift2T, 3); }},
        {"d0", Str::DRatio, [](Hit h) { return FormatFixed(h.DRatio < LeastDRatio ? 1 : h.DRatio, 3); }},
        {"rr", Str::Rir, [](Hit h) { return SumRIR(h.Summary); }},
        {"sg", Str::SpaceGroup, [](Hit h) { return SumSGroup(h.Summary); }, Align::Left},
        {"aa", "a   ", [](Hit h) { return SumCellEdge(h.Summary, 0); }},
        {"bb", "b   ", [](Hit h) { return SumCellEdge(h.Summary, 1); }},
        {"cc", "c   ", [](Hit h) { return SumCellEdge(h.Summary, 2); }},
        {"zz", "Z", [](Hit h) { return SumZ(h.Summary); }},
        {"it", "G", HitGroupText},
        {"cs", Str::CsdNumber, [](Hit h) { return CardSourceText(h.Id.Flags); }},
    };
}

std::vector<HitColumn> HitColumns(HitListKind kind)
{
    // Shortening cuts from the end, so a position means the same column in each layout. The short
    // setting wins over the side list's length.
    std::vector<HitColumn> columns = HitColumns();
    if (SMState.SMShortColumns || kind == HitListKind::SideList)
        columns.resize(SMState.SMShortColumns ? ShortColumnCount : SideListColumnCount);
    return columns;
}

void ColorCells(TableRow& row, int lastColumn, ColorRef color)
{
    for (int column = 0; column <= lastColumn; ++column)
        row.CellColors[column] = ToQColor(color);
}

void ColorHitRow(TableRow& row, Hit hit)
{
    // With a limit set, the figure of merit decides the highlight and checks play no part; with a
    // limit of 0 the checks decide. A Fom of 0 is not highlighted under a limit.
    const int limit = 10 * SMParams.ColorFOMLimit;
    if (SMState.SMClassColors) {
        // The number of the scheme sets how far the colour runs: a scheme with value 1 colours
        // columns 0 to 3.
        ColorCells(row, 4 - static_cast<int>(CardClasses.HitClassMode), HitClassColor(hit));
        if (CardClasses.HitClassMode == ClassScheme::CrystalSystem)
            row.CellColors[SpaceGroupColumn] = ToQColor(HitClassColor(hit));
    } else if (limit > 0 ? hit.Fom > 0 && hit.Fom <= limit : hit.Checked) {
        ColorCells(row, FomColumn, SMState.SMHitColor != 0 ? SMState.SMHitColor : Colors::LightBlue);
    }
}

/// What the scatter plot takes from a cell.
double ValueOf(const QString& code, const QString& cell, Hit hit)
{
    // Marks and letters have no numeric reading, so the columns below take their value from a rank
    // or from the hit itself instead of the cell's text.
    if (code == "qm")
        return QualityRank(cell);
    // Sources are numbered from 1, and those from the fourth on share the value 4.
    if (code == "ds")
        return std::min(static_cast<int>(hit.Summary.Source) + 1, 4);
    if (code == "sg")
        return hit.Summary.SGNumber;
    if (code == "i%") // the cell of a faint hit reads "<1"
        return 100.0 * hit.IScale;
    // The cell may show a letter or a count of hidden hits, so the group number is plotted
    // instead.
    return code == "it" ? hit.Group : Val(cell);
}

std::vector<XYSource::Column> GetXYList()
{
    const QStringList notPlotted{"id", "cf", "c#", "of", "cs"};
    const std::vector<HitColumn> columns = HitColumns();
    std::vector<XYSource::Column> offered;
    // The table may be shorter than the full column list, but it is a prefix of it, so the codes
    // line up. The number goes up before it is stored and so counts from 1. A blanked ratio
    // column, where all ratios are 1, is not offered.
    for (int number = 0; const TableColumn& column : TabulateHits(HitListKind::Results).Columns) {
        if (!notPlotted.contains(columns[number++].Code) && !column.Caption.trimmed().isEmpty())
            offered.push_back({number, column.Caption.trimmed()});
    }
    return offered;
}

std::vector<float> ColumnValues(int column)
{
    std::vector<float> values(SMHits.Count());
    // Column 0 stands for no column and yields a zero for each hit, which keeps the lengths equal.
    if (column < 1)
        return values;
    const HitColumn shown = HitColumns().at(column - 1);
    std::ranges::transform(SMHits, values.begin(),
                           [&](Hit hit) { return static_cast<float>(ValueOf(shown.Code, shown.Text(hit), hit)); });
    return values;
}

XYSource::Points GetXYData(int xColumn, int yColumn)
{
    const std::vector<float> x = ColumnValues(xColumn);
    // Without a y column the three cell edges are plotted against x, giving three points per hit.
    return yColumn > 0 ? XYSource::Points{x, ColumnValues(yColumn)} : CellEdgePoints(SMHits.Items(), x);
}

void SelectItem(bool erase, int point)
{
    if (SMHits.Empty() || point < 1)
        return;
    // Points of the cell edge plot run through the hits three times. With 12 hits, point 14 is (14
    // - 1) % 12 + 1 = 2, the second hit. Selecting comes first because EraseHit acts on the
    // selection.
    SelectSMHit((point - 1) % SMHits.Count() + 1);
    if (erase)
        EraseHit(Erasing::Selected);
}

} // namespace

QString WholePctText(float scale)
{
    // Rounds down, so 0.129 reads 12, and 0.007 reads "<1" rather than 0.
    const int percent = ClampToInt(std::floor(scale * 100));
    return percent < 1 ? QStringLiteral("<1") : NumText(percent);
}

Table TabulateHits(HitListKind kind)
{
    const bool accepted = kind == HitListKind::Accepted;
    NumberedList<CardEntry>& listed = accepted ? PhaseIdList : SMHits;
    const std::span<const CardEntry> all = listed.Items();
    const std::span<const CardEntry> hits = all.first(std::min<std::size_t>(all.size(), MaxSMHits));
    // The ratio that the list shows for one too small is that of the hit itself, so that its lines, its simulation
    // and its size estimate stand where the list says, and an adjustment starts from there.
    for (CardEntry& hit : listed)
        if (hit.DRatio < LeastDRatio)
            hit.DRatio = 1;
    // Must follow the correction above, or a ratio that is about to read 1 would keep the column
    // visible.
    const bool showRatio = std::ranges::any_of(hits, [](Hit hit) { return hit.DRatio != 1; });
    const std::vector<HitColumn> columns = HitColumns(kind);

    Table table{.Title = Str::SMHitListing};
    for (const HitColumn& column : columns)
        table.Columns.push_back({column.Caption, column.Alignment});
    table.Columns[0].Caption = SortKeyCaption(CountOf(hits), accepted ? HitSortColumn : SMState.SMSortKey);
    if (!showRatio)
        table.Columns[RatioColumn].Caption = " ";

    for (Hit hit : hits) {
        TableRow& row = table.AddRow({});
        for (const HitColumn& column : columns)
            row.Cells << column.Text(hit);
        if (!showRatio)
            row.Cells[RatioColumn] = " ";
        if (kind == HitListKind::Results)
            row.Checked = hit.Checked;
        ColorHitRow(row, hit);
        if (RefDbOptions.ListColorKey && !accepted)
            row.CellColors[HitNumberColumn] = ToQColor(hit.ListColor);
    }
    return table;
}

Table TabulateColumns(std::span<const CardEntry> cards, const QStringList& codes)
{
    std::vector<HitColumn> known = HitColumns();
    // Added to this copy alone, so that the positions in the hit table stay as they are.
    known.push_back({"dx", Str::Density, [](Hit h) { return SumDensity(h.Summary); }});

    Table table;
    table.Rows.resize(cards.size());
    for (const QString& code : codes) {
        // An unknown code gives an index one past the end, at which at() throws.
        const HitColumn& column = known.at(std::ranges::find(known, code, &HitColumn::Code) - known.begin());
        table.Columns.push_back({column.Caption, column.Alignment});
        for (std::size_t row = 0; row < cards.size(); ++row)
            table.Rows[row].Cells << column.Text(cards[row]);
    }
    return table;
}

int HitColumnKey(int column, int current)
{
    return FieldCodeIndex(HitColumns().at(column).Code, current);
}

ColorRef HitClassColor(const CardEntry& card)
{
    // Continues the numbering of KindColors, whose entries from 0 are picked by data source: these
    // classes use 5 to 8.
    enum { Common = 5, Intermediate, Uncommon, Calculated };
    const CardSummary& summary = card.Summary;
    switch (CardClasses.HitClassMode) {
    case ClassScheme::DataSource:
        return CardClasses.KindColors[static_cast<int>(std::min(summary.Source, DataSource::Unknown))];
    case ClassScheme::CrystalSystem: {
        constexpr std::array ColorOfSystem{5, 5, 4, 3, 2, 1, 1, 0}; // by CardSystem
        return CardClasses.SystemColors[summary.System <= CardSystem::Cubic ? ColorOfSystem[int(summary.System)] : 5];
    }
    case ClassScheme::PatternClass:
        break;
    }
    // The order sets the precedence: a deleted or uncommon card shows as such even if it is also
    // intermediate or calculated.
    if (summary.ClassBits & CardSummary::Uncommon || card.Id.IsDeleted())
        return CardClasses.KindColors[Uncommon];
    if (summary.ClassBits & CardSummary::Intermediate)
        return CardClasses.KindColors[Intermediate];
    return CardClasses.KindColors[InCalcSets(card.Id.Set) ? Calculated : Common];
}

int QualityRank(const QString& mark)
{
    // Ranks start at 1 in this order, so "?" gives 4; a mark not listed here gives 6.
    const qsizetype place = QStringList{"+", "C", " ", "?", "D"}.indexOf(mark);
    return place < 0 ? 6 : static_cast<int>(place) + 1;
}

QString HitGroupText(const CardEntry& hit)
{
    const int group = GroupOf(hit);
    if (group == 0)
        return " ";
    const auto hidden = std::ranges::count(HiddenHits, group, GroupOf);
    // A group with hidden members shows how many there are; otherwise group 3 reads "C".
    return hidden > 0 ? NumText(hidden) : QString(QChar('A' + group - 1));
}

bool SaveHitList(const QString& path)
{
    if (IsXmlFile(path))
        return SaveOwnHits(path, HitBlock::Hits);
    // Sorting first puts the report in the order of the current key, even if hits were edited
    // since the last sort.
    SortHits(SMState.SMSortKey);
    return SaveListReport(path, TabulateHits(HitListKind::Results));
}

bool SaveOwnHits(const QString& path, HitBlock block)
{
    const NumberedList<CardEntry>& all = block == HitBlock::Hits ? SMHits : PhaseIdList;
    const NumberedList<CardEntry> own = OwnEntries(all);
    // With no entries of the user's own, nothing is written and the result is false; the note
    // about those left out still appears.
    const bool saved =
        !own.Empty() && (IsXmlFile(path) ? XmlSavePhaseList(path, own.Items()) : FileOwnHits(path, block));
    if (own.Count() < all.Count()) {
        HeldNote(ResTextSub(Str::KeptHitsNotSaved, KeptFromNames(all.Items())));
    }
    return saved;
}

XYSource::Points CellEdgePoints(std::span<const CardEntry> cards, const std::vector<float>& x)
{
    XYSource::Points edges;
    // All first edges come before the second and third ones, with x repeated for each axis.
    // SelectItem relies on this order to get from a point back to its hit, and x must hold one
    // value per card.
    for (const int axis : {0, 1, 2}) {
        edges.X.insert(edges.X.end(), x.begin(), x.end());
        for (const CardEntry& card : cards)
            edges.Y.push_back(card.Summary.Edge[axis]);
    }
    return edges;
}

XYSource HitXYSource()
{
    // Hands over functions instead of data, so columns and points are taken from the list as it is
    // when they are called.
    return {GetXYList, GetXYData, SelectItem};
}

} // namespace kelo
