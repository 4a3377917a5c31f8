/*
 * Builds the table of optional columns for a list of cards and picks out those that the user's
 * options leave on. CardDataColumns ties each column's code, mask bit and texts to a plain
 * function that turns a CardEntry into cell text. ChosenCardColumns filters a fresh copy of that
 * table by RefDbOptions, so a changed option shows only in columns fetched afterwards.
 */
#include "engine/refdb/retrieval/cardcolumns.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/retrieval/strings.h"
#include "engine/refdb/strings.h"
#include "platform/text.h"

namespace kelo {
namespace {

// Binds a summary function and its axis at compile time, so that the result fits the plain pointer
// CardColumn::Text. With SumCellEdge and 1 it calls SumCellEdge(card.Summary, 1).
template <auto Text, int... Axis>
QString OfSummary(const CardEntry& card)
{
    return Text(card.Summary, Axis...);
}

QString LineCountText(const CardEntry& card)
{
    return QString::number(card.LineCount);
}

QString StructureText(const CardEntry& card)
{
    return CardSourceText(card.Id.Flags);
}

} // namespace

bool CardColumn::IsChosen() const
{
    // A mask of 0 counts as all columns. Mask 33 has bits 0 and 5 set and so chooses qm and sg
    // alone.
    return RefDbOptions.HitColumnMask == 0 || (RefDbOptions.HitColumnMask >> Bit & 1);
}

std::vector<CardColumn> CardDataColumns()
{
    // The bit belongs to the column, not to its place: a1 to a3 stand between ca and zz but hold
    // bits 14 to 16. Rows can move freely, but a new bit number changes what an existing mask
    // selects.
    return {
        {"qm", 0, "K", "K" + AddParen(Str::PdfClass), QualityMarkText},
        {"ds", 1, "D", "D" + AddParen(Str::DataSourceCaption), OfSummary<SumSource>},
        {"nl", 2, Str::LineCount, Str::LineCount, LineCountText},
        {"rr", 3, "RIR", "RIR (I/Ic)", OfSummary<SumRIR>},
        {"ps", 4, "P.S.", "P.S." + AddParen(Str::PearsonSymbol), OfSummary<SumPearson>, Align::Left},
        {"sg", 5, Str::SpaceGroup, Str::SpaceGroup, OfSummary<SumSGroup>, Align::Left},
        {"aa", 6, "a   ", "a" + AddParen(Str::AAxis), OfSummary<SumCellEdge, 0>},
        {"bb", 7, "b   ", "b" + AddParen(Str::BAxis), OfSummary<SumCellEdge, 1>},
        {"cc", 8, "c   ", "c" + AddParen(Str::CAxis), OfSummary<SumCellEdge, 2>},
        {"ca", 9, "c/a ", "c/a" + AddParen(Str::AxialRatio), OfSummary<SumAxisRatio>},
        {"a1", 14, Str::AlphaColumn, Str::AlphaColumn, OfSummary<SumCellAngle, 0>},
        {"a2", 15, Str::BetaColumn, Str::BetaColumn, OfSummary<SumCellAngle, 1>},
        {"a3", 16, Str::GammaColumn, Str::GammaColumn, OfSummary<SumCellAngle, 2>},
        {"zz", 10, "Z", "Z" + AddParen(Str::FormulaUnits), OfSummary<SumZ>},
        {"cv", 11, Str::VolumeColumn, Str::VolumeColumn, OfSummary<SumVolume>},
        {"dx", 12, Str::Density, Str::Density, OfSummary<SumDensity>},
        {"cs", 13, "CSD#", "CSD#", StructureText},
    };
}

std::vector<CardColumn> ChosenCardColumns()
{
    std::vector<CardColumn> columns = CardDataColumns();
    // HideSummaryCols outweighs the mask, even a mask of 0.
    std::erase_if(columns, [](const CardColumn& column) { return RefDbOptions.HideSummaryCols || !column.IsChosen(); });
    return columns;
}

} // namespace kelo
