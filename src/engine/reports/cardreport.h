#pragma once

// The printed lists of reference cards.

#include "engine/reports/page/tablereport.h"

namespace kelo {

enum class CardListing {
    Retrieved, ///< PhaseIdList, with the columns that its window shows.
    Hits,      ///< SMHits.
    LineHits,  ///< PhaseIdList, after a line-based search.
};

TableReport CardListPages(CardListing listing);
bool PrintCardReport(CardListing listing);

/// What the letters in the columns "K" and "D" mean.
QString QualityLegendText();
QString SourceLegendText();

/// ", S/M: " and the name of the search's preset; or that name in brackets.
QString SMCaption(bool asSuffix);

} // namespace kelo
