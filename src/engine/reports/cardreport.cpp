/*
 * Turns one of the three card listings into a table report and prints it. CardListPages picks the
 * list of cards, adds the columns from left to right (name, match figures, card number, data) and
 * then wraps the finished table with its heads and legends. The helpers take the listing and read
 * the shared search state and options, so the same cards can come out with other columns and
 * captions after a change of settings.
 */
#include "engine/reports/cardreport.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/retrieval/cardcolumns.h"
#include "engine/reports/strings.h"
#include "engine/reports/tabulator.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/services/files/reportlines.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

using Card = const CardEntry&;
using CardTabulator = Tabulator<CardEntry>;

// Retrieved cards and line hits share PhaseIdList but are sorted by different keys, so the listing
// decides, not the list.
int SortKey(CardListing listing)
{
    return listing == CardListing::Hits       ? SMState.SMSortKey
           : listing == CardListing::LineHits ? SMView.SortKey
                                              : HitSortColumn;
}

/// The name and the formula share what their columns have in the window.
double NameWidth(CardListing listing)
{
    return listing == CardListing::Hits ? SMState.SMPaneWidths[0] + SMState.SMPaneWidths[1]
                                        : RefDbOptions.CardPaneWidths[0] + RefDbOptions.CardPaneWidths[2];
}

// Line hits get the first two columns only; the shift, the d ratio and the check marks belong to
// the listing of hits.
void AddMatchColumns(CardTabulator& table, CardListing listing)
{
    table.Add("FOM", FomText);
    table.Add("I%", [](Card card) { return WholePctText(card.IScale); });
    if (listing != CardListing::Hits)
        return;
    table.Add(Str::ZeroShift, [](Card card) { return FormatFixed(card.Shift2T, 3); });
    // A ratio below the least one is shown as 1.000, that is, as no change of the d-spacings.
    table.Add("d/d(0)", [](Card card) { return FormatFixed(card.DRatio < LeastDRatio ? 1 : card.DRatio, 3); });
    table.ForEachRow([](TableRow& row, Card card) { row.Checked = card.Checked; });
}

// Retrieved cards show the columns chosen for their window. The searched listings take the fixed
// data columns, less the one with the code "ps".
void AddDataColumns(CardTabulator& table, CardListing listing)
{
    const bool retrieved = listing == CardListing::Retrieved;
    for (const CardColumn& column : retrieved ? ChosenCardColumns() : CardDataColumns())
        if (retrieved || QString(column.Code) != "ps")
            table.Add(column.Caption.trimmed(), column.Text, column.Alignment);
}

// The preset and the chemistry filter are named for hits only; line hits get just the intensity
// unit and the zero shift.
QString SearchLine(CardListing listing)
{
    QString line = IntensityUnitNote() + ", " + ZeroShiftLine();
    if (listing == CardListing::Hits)
        line += SMCaption(true) + (HitsFilteredByChemistry() ? AddParen(Str::UseChemistryFilter) : QString());
    return line;
}

/// The hits of the list that were matched on another pattern, kept when the current one was loaded, say of which:
/// their figures are not of the pattern whose scan line heads the listing.
QStringList KeptHitsLine(std::span<const CardEntry> cards)
{
    const QString patterns = KeptFromNames(cards);
    // An empty list, not an empty string, so that no blank line appears among the head bands.
    return patterns.isEmpty() ? QStringList() : QStringList(ResTextSub(Str::HitsKeptFrom, patterns));
}

} // namespace

TableReport CardListPages(CardListing listing)
{
    const bool searched = listing != CardListing::Retrieved;
    const NumberedList<CardEntry>& cards = listing == CardListing::Hits ? SMHits : PhaseIdList;
    CardTabulator table(searched ? Str::HitListReport : Str::CardListReport, cards.Items());
    // The index of this column is kept, since the width limit below applies to it.
    const int name = table.Add(SortKeyCaption(cards.Count(), SortKey(listing)), PhaseCaption, Align::Left);
    if (searched)
        AddMatchColumns(table, listing);
    table.Add(Str::PdfNumber, CardPDFNum);
    AddDataColumns(table, listing);

    const QStringList legends{QualityLegendText(), SourceLegendText()};
    // The table is read here, so columns must be added before this point. A searched listing is
    // headed by the scan and its search and has the folder stamped; retrieved cards have the
    // database's title and the legends alone.
    return {.Title = table.Result().Title,
            .Tag = "hit",
            .Body = table.Result(),
            .Subtitle = searched ? std::nullopt : std::optional(PDFSourceTitle()),
            .HeadBands = searched
                             ? ScanHeadBands(QStringList(SearchLine(listing)) + KeptHitsLine(cards.Items()) + legends)
                             : QList<QStringList>{legends},
            .Note = NotePlace::PhaseIdReport,
            .WidthLimits = {{name, NameWidth(listing)}},
            .Overflow = TableOverflow::Columns,
            .StampFolder = searched};
}

bool PrintCardReport(CardListing listing)
{
    return PrintTable(CardListPages(listing));
}

// The letter D occurs in both legends: here it marks a deleted card, in the column "D" a
// diffractometer.
QString QualityLegendText()
{
    const auto mark = [](const char* symbol, ResText meaning) { return InBracketsSp(symbol) + meaning; };
    // Two blanks stand for the empty mark, so that its brackets are as wide as can be seen.
    const QStringList marks{mark("+", Str::CommonPatterns), mark("?", Str::UncommonPatterns),
                            mark("  ", Str::IntermediatePatterns), mark("D", Str::Deleted)};
    return ResTextSub(Str::ColumnLegend, "K") + marks.join(", ");
}

QString SourceLegendText()
{
    const auto source = [](QChar letter, ResText meaning) { return QString(letter) + '=' + meaning; };
    const QStringList sources{source('C', Str::Calculated), source('D', Str::Diffractometer),
                              source('F', Str::Densitometer), source('V', Str::FilmVisual),
                              source('X', Str::OtherUnknown)};
    return ResTextSub(Str::ColumnLegend, "D") + sources.join(", ");
}

QString SMCaption(bool asSuffix)
{
    // Without a preset name the default search is named, so the caption is never left blank.
    const QString name = RefDbPaths.SMPresetName.isEmpty() ? Str::DefaultSearchMatch : RefDbPaths.SMPresetName;
    return asSuffix ? ", S/M: " + name : SpInBrackets(name);
}

} // namespace kelo
