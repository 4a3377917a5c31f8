#pragma once

// Where the full text of a card can be had.

#include "engine/model/cards.h"

namespace kelo {

enum class CardOrigin {
    DataFile,   // see ReadCardRecord
    Relational, // see QueryRDB and RDBCardId
    IndexFiles, // see ReadPattern
};

/// The fullest source of the card that is at hand. A relational database is connected on the way.
CardOrigin SelectPDFSource(const CardEntry& card);

/// The source of a database, from its .fid file. Both texts are empty when it has none.
struct DataPathLine {
    QString Date;
    QString Source;
};
DataPathLine ReadDataPathFile(int db);

} // namespace kelo
