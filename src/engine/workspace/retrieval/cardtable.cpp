#include "engine/workspace/retrieval/cardtable.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/changes.h"
#include "engine/model/colorref.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/retrieval/cardcolumns.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/strings.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

using Card = const CardEntry&;

CardColumn FixedColumn(const char* code, const QString& caption, QString (*text)(Card), Align alignment)
{
    return {code, 0, caption, {}, text, alignment};
}

std::vector<CardColumn> BuildHitColumns(CardListPlace place)
{
    const auto name = [](Card card) { return card.Name.trimmed(); };
    const auto formula = [](Card card) { return card.Formula.trimmed(); };

    std::vector columns{FixedColumn("id", Str::PhaseId, name, Align::Left),
                        FixedColumn("cf", Str::ChemicalFormula, formula, Align::Left)};
    if (FomColumnOn)
        columns.push_back(FixedColumn("fm", "FOM", FomText, Align::Right));
    columns.push_back(FixedColumn("c#", Str::PdfNumber, CardPDFNum, Align::Centre));
    for (const CardColumn& column : ChosenCardColumns())
        if (place == CardListPlace::Window || QString(column.Code) != "cs")
            columns.push_back(column);
    return columns;
}

/// Those that name the card, and those that show what it is classified by.
QList<int> ColouredColumns(const std::vector<CardColumn>& columns)
{
    if (!CardClasses.ColorHits)
        return {};
    const std::array<QStringList, 3> classifying{{{"ds"}, {"qm"}, {"ps", "sg"}}}; // by ClassScheme
    const QStringList codes = QStringList{"id", "cf", "fm", "c#"} + classifying.at(int(CardClasses.HitClassMode));
    QList<int> coloured;
    for (int column = 0; column < CountOf(columns); ++column)
        if (codes.contains(columns[column].Code))
            coloured << column;
    return coloured;
}

double PearsonValue(const CardSummary& summary)
{
    return int(summary.System) * 10000 + CentringCode(LatticeLetter(summary)) * 1000 + summary.Atoms;
}

double PlottedValue(const CardColumn& column, Card card)
{
    const QString code = column.Code;
    if (code == "qm")
        return QualityRank(column.Text(card));
    if (code == "ds")
        return int(card.Summary.Source) + 1;
    if (code == "ps")
        return PearsonValue(card.Summary);
    return code == "sg" ? card.Summary.SGNumber : Val(column.Text(card));
}

std::span<const CardEntry> ShownCards()
{
    return PhaseIdList.Items().first(ShownCardCount());
}

std::vector<XYSource::Column> GetXYList()
{
    const QStringList notPlotted{"id", "cf", "c#", "a1", "a2", "a3", "cs"};
    std::vector<XYSource::Column> offered;
    for (int number = 0; const CardColumn& column : BuildHitColumns(CardListPlace::Window)) {
        ++number;
        if (!notPlotted.contains(column.Code))
            offered.push_back({QString(column.Code) == "ps" ? -number : number, column.Caption.trimmed()});
    }
    return offered;
}

std::vector<float> ColumnValues(int number)
{
    std::vector<float> values(ShownCardCount());
    if (number > 0) {
        const CardColumn column = BuildHitColumns(CardListPlace::Window).at(number - 1);
        std::ranges::transform(ShownCards(), values.begin(), [&](Card card) { return PlottedValue(column, card); });
    }
    return values;
}

XYSource::Points GetXYData(int xColumn, int yColumn)
{
    const std::vector<float> x = ColumnValues(xColumn);
    return yColumn > 0 ? XYSource::Points{x, ColumnValues(yColumn)} : CellEdgePoints(ShownCards(), x);
}

void SelectItem(bool erase, int point)
{
    if (PhaseIdList.Empty() || point < 1)
        return;
    const int entry = (point - 1) % ShownCardCount() + 1;
    SelectHit(entry);
    erase ? EraseListedCards({&entry, 1}) : Notify(Changed::Hits);
}

} // namespace

int ShownCardCount()
{
    return RefDbOptions.PartialList ? std::min(PhaseIdList.Count(), ShortListLimit) : PhaseIdList.Count();
}

Table TabulateCards(CardListPlace place)
{
    const std::vector<CardColumn> columns = BuildHitColumns(place);
    const QList<int> coloured = ColouredColumns(columns);

    Table table{.Title = PDFSourceTitle()};
    for (const CardColumn& column : columns)
        table.Columns.push_back({column.Caption, column.Alignment});
    if (!PhaseIdList.Empty()) {
        const QString roomForIcons(place == CardListPlace::SideList ? 7 : 0, ' ');
        table.Columns[0].Caption = roomForIcons + SortKeyCaption(PhaseIdList.Count(), HitSortColumn);
    }

    for (Card card : ShownCards()) {
        TableRow& row = table.AddRow({});
        row.Cells.reserve(CountOf(columns));
        for (const CardColumn& column : columns)
            row.Cells << column.Text(card);
        for (const int column : coloured)
            row.CellColors[column] = ToQColor(HitClassColor(card));
    }
    return table;
}

void SortCardsByColumn(CardListPlace place, int column)
{
    HitSortColumn = FieldCodeIndex(BuildHitColumns(place).at(column).Code, HitSortColumn);
    ShowHits();
}

XYSource CardXYSource()
{
    return {GetXYList, GetXYData, SelectItem, XYSource::Cards};
}

} // namespace kelo
