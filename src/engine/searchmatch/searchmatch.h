#pragma once

// Search/match of the current pattern, in two steps: DoSearchMatch scores the cards, and RunSearchMatch lists the
// best of them in SMHits. Both show their progress, stop on ESC and report their own errors.

#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace kelo {

enum class SMMode {
    Databases,      ///< The main database and those ticked beside it.
    RetrievedCards, ///< The cards of PhaseIdList.
    Recalculate,    ///< No search: a new figure of merit for the selected hit or, with none selected, for all hits.
    HitListing,     ///< The cards of the frequent-hit listing.
};

/// `mainDb` is a number of RefDB or a MainDb. Leaves SMPendingCount() candidates. A `residual` is searched in
/// place of the current pattern's counts; the hits' scales still refer to the pattern.
void DoSearchMatch(SMMode mode, int mainDb, std::span<const int> residual = {});

int SMPendingCount();
void ResetCandidates();

/// Why the last DoSearchMatch left no candidate: which card came nearest and what share of the peaks it explains, or
/// that no peak stands out of the noise. Empty where it left candidates, was stopped, or cannot say.
QString WhyNoCandidates();

/// The numbers of RefDB that the last DoSearchMatch of databases went through; none after a search of other cards.
std::vector<int> LastSearchedDatabases();

/// Runs a new search as Guarded does, and keeps what ended it for SearchFailure().
bool GuardedSearch(const char* tag, const std::function<void()>& search);

/// The error that ended the last search, full or by lines, as the error log keeps it; empty where it ran to its end.
/// A search ended so found nothing, though none of its cards was weighed.
QString SearchFailure();

enum class SMRun {
    Interactive,
    Macro, ///< Nobody is there to check hits, so they are analysed whatever the parameters say.
};

/// Adds the candidates to SMHits, analyses them as SMParams asks and notifies Changed::Hits. Returns the number of
/// the hit to select; 0 when there were no candidates.
int RunSearchMatch(SMRun run = SMRun::Interactive);

} // namespace kelo
