#pragma once

#include "engine/model/cardfilters.h"
#include "engine/refdb/sources/datafile.h"

// Finding cards by the articles that they cite. A missing or obsolete literature index is reported.

namespace kelo {

/// Appends to PhaseIdList the cards with a reference that meets LitRefAuthor and LitRefOpts, and returns whether there
/// were new ones. It does nothing without an author, a year or a journal. ESC keeps those found so far.
bool FindByLiterature(DataFileKind source);
/// A typed year as LitRefOpts keeps it: from 1901 to this one, or 0 for none.
int ArticleYear(int typed);

/// The authors of one reference for each first author, sorted. A null `initial` stands for all.
std::optional<QStringList> ListAuthors(DataFileKind source, LitRefKind kind, QChar initial);
/// "Tarn, J.A." of "Tarn, J.A., Orle, K.".
QString PrimaryAuthor(const QString& authors);

struct Journal {
    QString Name;
    int Number = 0; ///< As LitRefOpts.Journal.
};

/// Why there is no list of journals; empty when there is one.
QString JournalListFault();
/// Sorted by name. Throws Error.
std::vector<Journal> ListJournals();

} // namespace kelo
