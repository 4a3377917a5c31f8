// The hits of pattern indexing, and the state of a run.
#pragma once

#include "engine/model/colorref.h"
#include "numlib/cell/cellrec.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/sorts.h"
#include "platform/list.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kelo {

constexpr int MaxIndexHits = 50;
constexpr int MostFixedPeaks = 6; // the low-angle peaks that may carry fixed Miller indices

enum class IndexRunState {
    Idle,
    Running,
    Stopped,
    MacroDone, // a macro's run found a convincing cell
};

/// A peak too faint to be a line, where it lies and how far from there its top may lie within the noise of its counts.
struct FaintPeak {
    float TwoTheta = 0; // degrees
    float Spread = 0;   // degrees 2-theta; 0 where the peak has no width
};

/// The counts of the pattern that a run indexed, with the places of its peaks and their width: where only a multiple of
/// a cell has reflections, what the counts show there tells the two apart. Empty for a list read without its pattern.
struct IndexedCounts {
    float StartAngle = 0; // degrees 2-theta of the first count
    float StepSize = 0;   // degrees
    std::vector<int> Counts;
    std::vector<float> Peaks; // every peak of the list, rising, degrees 2-theta
    float Width = 0;          // the middle FWHM of the peaks, degrees
    double Wavelength = 0;    // angstrom, the one that the lines are indexed with
    double KAlpha2 = 0;       // angstrom, the tube's other lines as they lie beside it; 0 for none
    double KBeta = 0;
};

struct IndexingState {
    NumberedList<CellRec> Hits; // at most MaxIndexHits, in the order of SortKey
    CellOrder SortKey = CellOrder::Fom;
    int SelHit = 0;                // 0 for none
    std::vector<ObsLine> Observed; // of the last run, by rising 1/d
    std::vector<FaintPeak> Faint;  // the last run's peaks too faint to be lines, rising; they only confirm
    IndexedCounts Counts;          // of the last run's pattern; they only confirm
    float InvDMin = 0;             // 1/d of the pattern's start angle
    float InvDMax = 0;             // 1/d of the angle limit
    float AngleLimit = 0;          // degrees 2-theta, of the last run
    /// The options of the run that gave the hits, or of the hit file that brought them, which their reports name:
    /// options changed since found none of them. None before a run.
    std::optional<CellRec> RunOptions;
    float Lambda = 0; // angstrom, at which the peaks gave the lines and the hits their d-spacings
    std::array<bool, MostFixedPeaks + 1> FixedMarks{}; // by peak number; element 0 unused
    IndexRunState Run = IndexRunState::Idle;
    /// Whether the last run searched again for a list that may hold many lines of something else, of any strength:
    /// fm lets a cell leave up to a third of the lines.
    bool ForeignShare = false;
    int SGChoice = 0;  // entry of the space-group table, 0 for all
    int HitsShown = 0; // counts the showings of a hit, each of which lists its similar groups from the first
    // The working cell's own zero offset and displacement while those of a shown hit stand in for them.
    std::optional<std::pair<float, float>> CellErrorsAside;
};

/// Lives while the indexing window is open, and for the steps of a macro.
inline IndexingState Indexing;

/// The space group chosen for indexing, which a macro's indexing step also sets; 0 for all.
inline int IndexSGOption = 0;
/// The angle limit of a macro's indexing step, degrees 2-theta; 0 for none.
inline float MacroAngleLimit = 0;
/// Whether the hit list shows each hit in the colour of its crystal system ("Apply Colors").
inline bool HitColorOption = false;
/// The colours of cubic (and rhombohedral), hexagonal, tetragonal, orthorhombic, monoclinic and triclinic hits.
inline std::array<ColorRef, 6> CellColors{Colors::Red,  Colors::Green,   Colors::Blue,
                                          Colors::Cyan, Colors::Magenta, Colors::Brown};

/// The range of the edges of reference cells that are similar to a hit, percent.
inline int SimilarCellPercent = 10;

} // namespace kelo
