#pragma once

// Filling in the texts of a card from each kind of source. The card has its lines, and the texts that follow from them.

#include "engine/refdb/card/formattedcard.h"

namespace kelo {

void DataFileCardFields(FormattedCard& card);
void RDBCardFields(FormattedCard& card);
void IndexCardFields(FormattedCard& card);

/// Where a reference was published.
struct JournalPlace {
    QString Journal;
    QString Volume;
    QString Page;
    QString Year;
};
/// "Acta Crystallogr., v12 p345 (1959)".
QString CitationText(const JournalPlace& place);

/// Smith and Snyder's figure of merit, as a card states it.
struct StatedMerit {
    QString Value;
    QString Lines;
    QString MeanError;
    QString Possible;
    QString Unindexed;
};
/// "F(30)=76.6(0.0126,31/1)"; empty without a value.
QString MeritText(const StatedMerit& merit);

/// A card that names one reference has its cell from that, too.
void IbidReference(CardTextRec& text);

} // namespace kelo
