// An indexing run: the observed lines of the peak list, the walk through crystal systems, space groups and prototype
// cells, and the library's search for each.
#pragma once

#include "engine/model/indexing.h"

#include <QString>

#include <span>
#include <vector>

namespace kelo {

/// What a run found, for the status line and the caller.
enum class IndexingOutcome { TooFewPeaks, Cancelled, NothingNew, NewHits };

struct IndexOptions {
    CellRec Cell;         // the indexing options, with the other fields of the working cell
    float AngleLimit = 0; // degrees 2-theta
    int SGChoice = 0;     // entry of the space-group table, 0 for all
};

/// The fewest observed lines that a crystal system (0 cubic .. 5 triclinic, -1 none) can be indexed from.
int MinPeaksFor(int systemIndex);

/// The code of CrystalSystem of a system's index among the six of SystemOn.
CrystalSystem SystemOfIndex(int systemIndex);

/// Whether an earlier entry of the table, from `first` on, has the Laue class and the reflection conditions of `g`.
bool IsDuplicateSG(int first, int g);

/// The entries of the space-group table that are searched for a system: those of ascending numbers up to 230 that are
/// not duplicates.
std::vector<int> SearchedGroups(CrystalSystem system);

/// Two lines of one width show two tops only when they lie further apart than this share of that width.
constexpr double ResolvedShare = 0.85;

/// The area below which a peak of the current pattern is too faint to index: 3 % of the strongest untagged line's area
/// for a pattern measured with a tube's lines, where such peaks are mostly noise and traces of other phases; 0
/// otherwise. A largest peak wider than the others, a blend, counts with the area of its height at their width.
int FaintPeakArea();

/// Whether each peak, by number (element 0 unused), is one that indexing takes as a line: untagged, above 1 degree,
/// not too faint, and no mere top beside a stronger peak.
std::vector<bool> PeaksTakenAsLines();

/// The peaks up to the angle limit that are lines of their own, as PeaksTakenAsLines says, but too faint to be taken as
/// lines, without those that lie where the K-alpha-2 of a line falls: they only confirm a cell. Each comes with how far
/// its top may lie from its place within the noise of its counts.
std::vector<FaintPeak> FaintLines(float angleLimit);

/// The counts of the current pattern with the places of its peaks, as the order of a cell and its multiples weighs
/// them; none for a list without its pattern or of a user's wavelength.
IndexedCounts CountsOfThePattern();

/// The peaks taken as lines up to the angle limit, with their intensities in
/// percent of the strongest. Peaks 1 to 6 with a fixed mark and indices bring those indices along, and each line that
/// TwinsAmong them finds is marked a twin.
std::vector<ObsLine> ObservedLines(float angleLimit, const std::array<bool, MostFixedPeaks + 1>& fixedMarks);

/// Which of the lines, in ascending 2-theta, lie where the K-alpha-2 of an earlier line falls, with about half its
/// height, where the anode has a doublet: a list that was not stripped of K-alpha-2 holds such twins, and any cell
/// that explains a line explains its twin with it. In a pattern whose counts show K-alpha-2 at a share of their own,
/// as a monochromator that passes part of it leaves it, the lines at that share of an earlier line's height are its
/// twins too. None where the wavelength is a single one.
std::vector<bool> TwinsAmong(std::span<const ObsLine> lines);

/// A hit whose fm is below 20, or whose F(N) is above 20.
bool IsConvincingHit(const CellRec& hit);
/// The first hit is convincing.
bool Convincing(const IndexingState& state);
/// Where none of the hits of a finished run convinces, nor indexes all the lines but one at an F(N) of 10 or more, that
/// no ticked crystal system fits well, with the best fm among them. Empty during a run, without hits, and where one
/// fits.
QString NoSystemFitsWellText(const IndexingState& state);

/// Runs the search over the chosen systems and groups, adding its candidates to state.Hits. When it ends with a
/// convincing best hit, that becomes the working cell.
IndexingOutcome RunIndexing(IndexingState& state, const IndexOptions& options);

/// Judges a candidate of a run and stores it as a hit when it qualifies. With keepControl the candidate is the
/// library's control record and is left as it was.
void SaveCell(IndexingState& state, CellRec& candidate, bool keepControl);

/// Whether the control record holds a candidate of the search, not a stage code or a stop.
bool IsCandidate(const CellRec& candidate);
/// Refines and judges a candidate as the hit list does: its figures of merit, its unindexed lines; true when the list
/// may keep it.
bool JudgeCandidate(const IndexingState& state, CellRec& candidate);
/// Judges a cell as it stands, as JudgeCandidate does after refining it.
bool JudgeCell(const IndexingState& state, CellRec& cell);
/// Stores a judged candidate in the hit list, in the place of the same cell where it is better, and orders the list.
void StoreHit(IndexingState& state, const CellRec& hit);

/// Whether two cells of one space group have the same edges within 0.1 angstrom, in any order where the system
/// allows it, and, where the system leaves the angles open, the angles of one lattice as far as the lines up to the
/// run's angle limit tell.
bool IsSameCell(const IndexingState& state, const CellRec& candidate, const CellRec& hit);

/// Refines a candidate of high symmetry against the peaks by one least-squares pass.
void RefineCandidate(const IndexingState& state, CellRec& candidate);

/// Sorts the hits by their order.
void SortHits(IndexingState& state, CellOrder order);

} // namespace kelo
