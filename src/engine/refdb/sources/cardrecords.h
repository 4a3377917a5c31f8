#pragma once

// A card of a data file is a run of 80-character records. Columns 73 to 78 of each hold its set and number, and
// column 80 says what kind of record it is.

#include "engine/refdb/sources/sourcecard.h"

#include <QStringList>

namespace kelo {

constexpr int RecordLength = 80;

/// CardId::Key of the card that a record belongs to; 0 when it has no valid number.
int KeyOfRecord(QByteArrayView record);

/// The lines of the card's "I" records, in their order.
std::vector<LineRec> ParseCardLines(const QStringList& records);

/// Throws Error for a value out of all range.
SourceCard ParseCardRecords(const QStringList& records, CardId id);

} // namespace kelo
