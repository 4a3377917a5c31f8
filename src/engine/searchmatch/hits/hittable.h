#pragma once

// Hits as a table: for the lists on the screen, the clipboard and the text report.

#include "engine/core/commands/hitlists.h"
#include "engine/core/table.h"
#include "engine/model/cards.h"
#include "engine/services/formats/hitfile.h"

namespace kelo {

enum class HitListKind {
    Results,  ///< SMHits, with check boxes.
    SideList, ///< SMHits, without check boxes, groups and structure numbers.
    Accepted, ///< The first MaxSMHits cards of PhaseIdList.
};

/// The column of the card numbers, from 0.
constexpr int HitNumberColumn = 5;

/// A hit's or card's d/d(0) below this has never been matched or set, and stands for none: the ratio is 1.
constexpr float LeastDRatio = 0.5F;

/// A hit's intensity in whole percent, or "<1".
QString WholePctText(float scale);

/// In the order that the list has.
Table TabulateHits(HitListKind kind);

/// Any cards, in the columns with these two-letter codes (see FieldCodeIndex).
Table TabulateColumns(std::span<const CardEntry> cards, const QStringList& codes);
/// The sort key that a click on a column, from 0, chooses: its reverse when that is the `current` one.
int HitColumnKey(int column, int current);

/// The card's colour in the classification that the user has chosen.
ColorRef HitClassColor(const CardEntry& card);

/// The place of a QualityMarkText on the axis of a plot, from 1.
int QualityRank(const QString& mark);
/// How many members of the hit's similarity group are hidden or, when none is, the group's letter.
QString HitGroupText(const CardEntry& hit);

/// Sorts the hits, and writes them as a text report or, to the path of an XML document, as a phase list of the
/// pattern's own hits (SaveOwnHits).
bool SaveHitList(const QString& path);
/// Saves the entries of the hits or of the card list that are the pattern's own, as a hit file or an XML listing: one
/// kept from another pattern is left out, for whatever reads the file takes its figures for this pattern's, and the
/// status line says so, as a macro's notes do with the pattern. Nothing is written where all are kept.
bool SaveOwnHits(const QString& path, HitBlock block);

/// The hit list for the scatter plot.
XYSource HitXYSource();
/// The edges a, then b, then c of the cards, each over its card's `x`.
XYSource::Points CellEdgePoints(std::span<const CardEntry> cards, const std::vector<float>& x);

} // namespace kelo
