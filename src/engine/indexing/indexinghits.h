// The hits of indexing as the window shows them: the hit list, the selected hit's reflections against the peaks, and
// the erasing, ordering and grafting of hits.
#pragma once

#include "engine/core/table.h"
#include "engine/model/indexing.h"

namespace kelo {

/// Clears the fixed marks, takes the error window into the line matching, switches the zero offset and the
/// displacement of the working cell off, forgets the hits and brings the options into their ranges.
void InitIndexing(IndexingState& state);

/// Whether untagged peaks up to the angle limit have the place and height of an earlier one's K-alpha-2 line, two or
/// more and at least a quarter of the lines whose twin would be resolved and not too faint to index, so that the lines
/// come in twins that no cell explains until K-alpha-2 is stripped.
bool PeaksComeInTwins(float angleLimit);
/// What the window says of such peaks: strip K-alpha-2, or, where the counts have lost it, search the peaks again.
QString PeaksInTwinsText();

/// The proposed angle limit: a degree above the ninth untagged peak that is not too faint to index, or the end of the
/// pattern, in whole degrees (halves to the even one). `counted` gets the number of those peaks counted, at most 9.
float ProposedAngleLimit(int& counted);

/// Restores the built-in indexing options of the working cell.
void ResetIndexingOptions();

/// The hit list's column (2 fm .. 14 volume) by which it is ordered; 1, 4 and 5 order by fm.
CellOrder HitOrderOfColumn(int column);

/// Orders the hits by a column of the list. Returns whether anything changed.
bool SortHitsByColumn(IndexingState& state, int column);

/// "%1/%2 Peaks to Index (%3 Reflections)".
QString PeakCountText(const IndexingState& state, int counted);

/// "%1 Hits Sorted on %2 ".
QString HitsSortedText(const IndexingState& state);

/// The reflections of a hit over the whole pattern become Refl, matched to the peaks, whose untagged ones take their
/// Miller indices. The working cell takes the hit's zero offset and displacement, with which they are shown.
void ShowIndexHit(IndexingState& state, int hit);

/// Under the wavelength in use, where `previousLambda` was that of the run, the run's lines have the d-spacings of its
/// peaks, and each hit the cell that indexes them: its lengths, their ESDs and its volume as far changed as the peaks'
/// d-spacings, its reflections at the angles and with the figures of merit that they had.
void MoveHitsToWavelength(IndexingState& state, float previousLambda);

/// The working cell takes back the zero offset and displacement that it had before a hit's were shown in it. Where
/// they differ from the hit's, the hit's reflections go with them.
void PutBackCellErrors(IndexingState& state);

/// Matches Refl to the peaks with the selected hit's zero offset and displacement, and inserts the peaks that no
/// reflection explains.
void GraftHKL(IndexingState& state);

/// A hit takes its cell as a refinement left it, and where the refinement changed the cell, the figures of the refined
/// cell over the lines of the run and its place in the list by them; the selected hit stays selected. Returns the
/// hit's number then.
int TakeRefinedHit(IndexingState& state, int hit, const CellRec& refined);

/// Removes the selected hit; with a modifier key also those below it, or all when the first is selected.
void EraseIndexHits(IndexingState& state, bool modifierDown);

/// The other space groups that a powder pattern cannot tell from the hit's, by their table entries.
std::vector<int> SimilarSpaceGroups(const CellRec& hit);

/// The hit list: one row per hit.
Table HitTable(const IndexingState& state, bool colored);

/// The line list: Refl against the peaks, or the untagged peaks when there are no hits.
Table LineTable(const IndexingState& state);
/// The line list as the report and the clipboard write it: the check boxes of the fixed indices are the screen's.
Table LineListText(const IndexingState& state);

/// What the hits of a finished run say against themselves: that they were found from peaks in K-alpha doublets, and
/// that no ticked crystal system fits well. Empty during a run, without hits, and for sound hits.
QStringList IndexingDoubts(const IndexingState& state);

/// The body of the indexing report: the peak search, the options, and each hit with its reflections against the
/// peaks; with `detailed` false only the first 12 hits, without their reflections. The selected hit is shown again.
QStringList IndexingReportLines(IndexingState& state, float angleLimit, bool detailed);

/// That report as a text file, or for an XML name as an XML document with the options, the peaks and the hits.
bool SaveIndexingReport(const QString& path, IndexingState& state, float angleLimit, bool detailed);

/// The caption of the working cell's depth of search, "Rapid Indexing" .. "Exhaustive Indexing".
QString IndexingDepthText(const CellRec& options);

/// The options that the reports of the hits name, and the angle limit: those of the run or hit file that gave them;
/// before one, those set now, and `angleLimit`.
const CellRec& ReportedIndexingOptions(const IndexingState& state);
float ReportedAngleLimit(const IndexingState& state, float angleLimit);

/// Whether the peak of a row of the line list may carry fixed indices; for the rows of Refl in order.
std::vector<bool> MarkableRows();

/// Toggles the fixed mark of the peak of a row of the line list. Returns its new state.
bool ToggleFixedMark(IndexingState& state, int row);

/// Whether the row of the line list is the first row of a peak that the user has marked to keep its Miller indices.
bool CarriesFixedIndices(const IndexingState& state, int row);

/// The angle and the scan tag of each peak, in list order: where the peaks stand.
using PeakPlaces = std::vector<std::pair<float, int>>;
PeakPlaces PeakPlacesNow();

/// The marks of fixed indices go with the peaks that were marked among `before` to where the same peaks, at their
/// angle and in their scan, now stand in the list; a mark whose peak is gone, or now stands beyond those that can be
/// marked, goes with it. A mark stands for the indices of one peak, and on another peak the next run would take that
/// peak's indices as fixed.
void KeepFixedMarksWithTheirPeaks(IndexingState& state, const PeakPlaces& before);

/// Gives the peak of a row that carries fixed indices those Miller indices, when they are not all 0 and lie between
/// -10 and 10.
bool SetFixedIndices(IndexingState& state, int row, Miller hkl);

/// Sets the cell filter of the reference retrieval to cells like a hit: its system, edges within SimilarCellPercent
/// and a volume within twice that; every other criterion of the filter stays.
void SimilarCellFilter(const CellRec& hit);

/// The letter of a crystal system in the hit list.
QString SystemLetter(CrystalSystem system);

} // namespace kelo
