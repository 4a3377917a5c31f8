#pragma once

#include "engine/indexing/indexingrun.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// What an indexing run, the keeping of its hits and their order share: the lines that the search takes and that judge
// a cell, the reflections listed for a candidate, whether two cells are one lattice, and the order itself.
namespace kelo::indexingrun {

inline constexpr int EvaluationIndex = 99; // a candidate's reflections: every one up to the last line that judges it
inline constexpr int EvaluationLines = 2000;
inline constexpr int RefinementIndex = 10; // the reflections that refine a candidate of high symmetry
inline constexpr int RefinementLines = 100;
inline constexpr int HighestFN = 99;
inline constexpr int CentredOnA = 1; // codes of ReflConditions[0]: 1 A, 2 B, 3 C
inline constexpr int CentredOnC = 3;
// The first lines by position, which the search takes; the others confirm the cells that it finds. Thirty lines, those
// of F(N), hold enough lines beside a zone that takes most of the first ones, and the search's time grows quickly
// with their number.
inline constexpr std::size_t SearchedLines = 30;
// The first lines, up to whose last every reflection of a cell counts in its figures of merit, as in de Wolff's M(20):
// further up a list often holds only the strongest of many reflections, and there only a line without a reflection
// counts against the cell.
inline constexpr std::size_t JudgedLines = 20;

std::vector<LineRec> LinesOf(CellRec cell, double low, double high, int maxIndex, int maxLines);

/// The observed lines as they lie without the candidate's zero offset.
std::vector<ObsLine> WithoutZero(const std::vector<ObsLine>& observed, float zero);

/// A limit of 1/d as it lies without the candidate's zero offset, as WithoutZero moves the lines.
float WithoutZero(float dStar, float zero);

/// The lines that the search takes: the first SearchedLines of the run.
std::span<const ObsLine> SearchedOf(const IndexingState& state);

/// The range of two-theta, in degrees, over which the lines of the search lie; 0 with fewer than two.
double SearchedSpan(const IndexingState& state);

/// The upper 1/d of the reflections that judge a cell by the first `count` lines: half-way between the last of them
/// and the next, or, after the last line of the run, an error window above it. A reflection further up has no line to
/// show it or not, whatever the angle limit.
float ReachOf(const IndexingState& state, std::size_t count, float errWindow);

/// The upper 1/d of the search.
float SearchDMax(const IndexingState& state, float errWindow);

/// The lines that judge a cell: the first JudgedLines of the run.
std::span<const ObsLine> JudgedOf(const IndexingState& state);

/// The upper 1/d of fm: an error window above the last line that judges the cell. The reflections further up are
/// those of the lines that confirm it.
float JudgedDMax(const IndexingState& state, float errWindow);

/// Which of the lines after those of the search the cell leaves without a reflection, over the whole angle range: one
/// flag for each line of the run, none set among the lines of the search.
std::vector<bool> UnconfirmedOf(const IndexingState& state, const CellRec& cell);

/// The lines after those of the search that the cell leaves without a reflection.
int UnconfirmedLines(const IndexingState& state, const CellRec& cell);

/// Whether the lattice of an orthorhombic cell is centred on one face, A, B or C: the same edges in another order make
/// another lattice, with reflections of its own.
bool CentredOnOneFace(const CellRec& cell);

/// The axis off the centred face of such a cell: 0 for A, 1 for B, 2 for C.
std::size_t CentredOffAxis(const CellRec& cell);

/// The chance that at least `explained` of some lines fall within windows by chance, where each line falls within them
/// with its own chance `chances`.
double ChanceOfExplainingEach(int explained, const std::vector<double>& chances);

/// Reflections where the peaks of a cell with that zero offset lie, which F(N) compares with the peaks' own angles.
std::vector<LineRec> AtMeasuredAngles(const std::vector<LineRec>& lines, float zero);

/// Which lines of the run a hit leaves without a reflection, the lines of the search as fm judges them and the later
/// ones as they confirm it.
std::vector<bool> LinesLeft(const IndexingState& state, const CellRec& hit);

/// The angles of a hit's reflections up to the reach of the run's lines, in degrees 2-theta where the hit's zero offset
/// puts them, rising.
std::vector<double> ReflectionAngles(const IndexingState& state, const CellRec& hit);

/// How far each line of the run lies from the nearest reflection of a hit, in degrees 2-theta, where the hit's zero
/// offset puts its reflections.
std::vector<double> LineOffsets(const IndexingState& state, const CellRec& hit);
/// The same of the reflections' angles `angles`, as ReflectionAngles gives them.
std::vector<double> LineOffsets(const IndexingState& state, const std::vector<double>& angles);

/// Adds to the hits the multiples of the first of them that leave lines unindexed, each in the best of the space
/// groups of its system, where it indexes lines that its subcell leaves, and those of the first three hits that meet
/// the lines that the hit explains closer than their extra reflections would by chance; in the systems of `systemsOn`
/// alone.
void OfferMultiplesOfSubcells(IndexingState& state, const std::array<bool, 6>& systemsOn);

/// Orders hits by `order`; by the figure, with the rules that put a cell above one whose lines it explains.
void OrderHits(const IndexingState& state, std::span<CellRec> hits, CellOrder order);

/// How often chance would raise the counts as high as they stand at the places of `multiple`'s reflections where
/// `cell` has none: the reflections of each in degrees 2-theta, rising, over the span from `from` to `to`, with the
/// run's `lines`. Each place's rise above the background beside it is weighed against the rises of places of the
/// pattern apart from every peak and from the reflections of both, which the noise and the weak lines that the peak
/// search did not find make; the one to three highest rises are weighed together. Places near a line, near a
/// reflection of the cell, or where the K-alpha-2 or K-beta of either falls, are left out: the rules of lines judge
/// those. 1 where the counts cannot tell: a list without its pattern, or too few places of background.
double ChanceOnTheCounts(const IndexedCounts& counts, const std::vector<double>& multiple,
                         const std::vector<double>& cell, const std::vector<double>& lines, double from, double to);

/// Whether the peaks too faint to be lines confirm `multiple`, a multiple of `cell` that leaves none of its lines, as
/// the multiple's own weak lines, by which the order puts it above the cell.
bool FaintLinesConfirm(const IndexingState& state, const CellRec& multiple, const CellRec& cell);

/// Whether a triclinic `cell` meets the lines that a smaller triclinic cell of a pseudo-symmetry leaves as the lines
/// of its own lattice. Such a cell meets the strong lines of the lattice loosely and leaves others, which no figure
/// charges: fm lets it leave them at no cost and charges the larger cell for its many reflections without a line, and
/// F(N) weighs its looser lines against its fewer reflections alike. The larger cell puts the lines that the smaller
/// leaves as near to its reflections as its other lines lie, where reflections are sparse enough that lines of
/// something else fall so near only seldom: its reflections within an error window of each such line cover only a
/// small share of that window within such a distance. It meets them as its own where the chance that lines of
/// something else fall as near is below one in ten thousand, the lines are on average as strong as the middle line of
/// the run, and it leaves fewer lines and meets the lines that both explain as closely. The lines that such a smaller
/// cell leaves are the lattice's, as strong as its others; fainter lines that a larger cell meets may be lines of
/// something else, which one of the many cells that the search offers meets so near by chance. Only triclinic cells:
/// with six constants free, the search finds near the strong lines of any lattice smaller cells that meet them
/// loosely, where the cells of the other systems keep their angles.
bool MeetsTheLinesLeftBy(const IndexingState& state, const CellRec& cell, const CellRec& smaller);

/// Of the `offered` cells other than the `chosen`, the one under which the lines of the run are likeliest, where they
/// are a hundred times likelier under it than under each of the `chosen`, by the likelihood by which the order of the
/// hits puts a cell that meets most lines within their errors above one that meets every line loosely; none otherwise.
const CellRec* LikeliestAboveThem(const IndexingState& state, std::span<const CellRec> offered,
                                  std::span<const CellRec> chosen);

/// How much likelier the lines of the run, K-alpha-2 twins aside, lie as `hit` places them than spread at random over
/// their span, as a natural logarithm, by the likelihood by which the order of the hits puts a cell that meets most
/// lines within their errors above one that meets every line loosely: 0 or less for a cell of chance.
double LinesLikelierThanAtRandom(const IndexingState& state, const CellRec& hit);

/// Whether the hit that the list puts first by its figure explains every line that the search takes.
bool BestHitExplainsTheSearchedLines(const IndexingState& state);

/// The relative error of 1/d that the error window allows at the angle limit, cot(theta) d(theta). Two cells that both
/// index the lines within the window may differ by twice that.
double LatticeTolerance(const IndexingState& state, float errWindow);

/// Whether two cells, of any systems, describe one lattice as far as the lines up to the angle limit can tell.
bool OneLattice(const IndexingState& state, const CellRec& x, const CellRec& y);

/// What judges a cell over the lines of the search: its reflections, with every one up to the lines that judge the
/// cell and further up those that explain a line, and the searched lines as the cell's zero offset puts them.
struct SearchedJudgement {
    std::vector<LineRec> Lines;
    std::vector<ObsLine> Observed;
    float JudgedLimit = 0;
    float Limit = 0;
    bool ForeignShare = false; // lines of something else may make up a third of the searched ones
};

/// What judges a candidate over the lines of the search.
SearchedJudgement JudgementOf(const IndexingState& state, const CellRec& cell);

/// fm of a cell over the lines of the search, as the run judges a candidate; `explained`, where given, receives the
/// searched lines that its reflections explain.
void JudgeBySearchedLines(CellRec& cell, const SearchedJudgement& judged, std::vector<bool>* explained = nullptr);

} // namespace kelo::indexingrun
