#pragma once

// How lists and captions name the reference databases.

#include "engine/model/cards.h"

namespace kelo {

/// "None", "Inorganics" and so on.
QString SubfileName(Subfile subfile);

enum class DbDetail { Plain, Dated };
/// For instance "Minerals (52/4103) @12/26/26", or "USERFILE (90/12) (Userfile)".
QString DBDescription(DbDetail detail, int db);

/// The name, the set with the number of cards, and the date, separated by tabs.
QString DbListText(int db);

/// The caption that names the current database of retrievals.
QString PDFSourceTitle();

struct DbChoice {
    QString Text;
    int Db = -1; // -1 for the notice that there is no database
};

enum class DbOffer { WithLines, All };
/// The databases that have cards, in the user's order, for a drop-down list. Crystal data has no lines.
std::vector<DbChoice> FillDBList(DbOffer offer);

} // namespace kelo
