// The peak list of the current pattern as a whole: searching, merging and emptying it.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

#include <QString>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace kelo {

/// Searches the current pattern with PeakHeader and merges what it finds into PeakList, in place of peaks kept from
/// another pattern. With `show` it reports on the status line and brings the windows up to date.
void PeakFind(bool show = true);

/// A list of peaks that survives the loading of `current` in place of `previous` holds the peaks of `previous`, unless
/// they are the same file, not `rewritten` since; one kept from `current` is its own again, unless it was
/// `keptFromAnother` measurement than the one that the file holds now.
void MarkKeptPeaks(const QString& previous, const QString& current, bool rewritten = false,
                   bool keptFromAnother = false);
/// Tells the user, and the log, where a search that found as many peaks as a list holds stopped: what lies beyond its
/// last peak was not searched.
void SayIfPeakSearchStopped(const std::vector<PeakRec>& found);
/// Tells the user where peaks of a scan of `step` found areas too large for a peak, and hold their heights instead:
/// their areas, and the intensities that go by area, are not what the counts hold.
void SayIfAreasHeldAsHeights(const std::vector<PeakRec>& found, float step);

/// Searches every overlaid scan at its own wavelength, and adds their peaks to PeakList.
void OverlayPeaks();

/// Adds the peaks of scan `tag` + 1, less K-alpha-2 peaks of the anode in use where Ka2Present says its counts hold
/// them, those under the cutoff and those that are there already.
void MergePeaks(int tag, std::vector<PeakRec> peaks);

/// Where a profile fit starts within the header's range: at the overlays' lines if FitSetup says so, else at the
/// listed peaks, else at those that a search finds.
std::vector<PeakRec> CollectFitPeaks(PeakHeaderRec& header);

void ClearPeakList();

/// Drops the lines of Refl, which refer to peaks by their numbers.
void ResetPeakViews();

/// After any change of PeakList: rebuilds the calibration or width curve that rests on it, and notifies.
void AfterPeakChange();

/// Whether some peaks belong to overlaid scans; with `onlyMixed`, whether others belong to the current pattern as well.
bool PeaksFlagged(bool onlyMixed = false);

/// Whether some peaks belong to the scan of that tag: 0 the current pattern, j the j-th overlaid scan.
bool HasPeaksOf(int tag);
/// Whether the list holds the peaks of the scan of that tag as its search found them, none perhaps: where not, a scan
/// without listed peaks may have peaks still.
bool ScanPeaksKnown(int tag);

enum class PeakListNeed {
    AskFirst,  ///< Searches only with the user's consent.
    Search,    ///< Searches unasked.
    KeepLines, ///< Likewise, and leaves Refl alone.
};

/// The number of listed peaks that were found in the current pattern: none while the list is kept from another.
int OwnPeakCount();
/// While the list is kept from another pattern, what its listings say of it; else an empty text.
QString KeptPeaksNote();
/// The listed peaks, of the pattern and of its overlaid scans: none while the list is one kept from another pattern.
std::span<const PeakRec> PeaksNotKept();
/// While it lives, a list kept from another pattern may give way to the current pattern's peaks; as it ends, that list
/// is back in their place, still the other pattern's.
class KeptPeakList {
public:
    KeptPeakList();
    ~KeptPeakList();
    KeptPeakList(const KeptPeakList&) = delete;
    KeptPeakList& operator=(const KeptPeakList&) = delete;

    /// Whether a list kept from another pattern comes back.
    bool Held() const { return !m_from.isEmpty(); }

private:
    QString m_from;
    std::vector<PeakRec> m_peaks;
    int m_lineMatch = 0;
    std::bitset<SearchedScanTags> m_searchedScans;
    std::optional<PeakSearchSettings> m_search;
};

/// A list that the user edits by hand on the current pattern (a peak added, deleted or moved, indices typed) is that
/// pattern's own from then on, though it was kept from another: its analyses take it as it stands.
void OwnEditedPeaks();

enum class PeakScope {
    Pattern,  ///< The current pattern's own peaks.
    AllScans, ///< Those of the overlaid scans count as well, as a standard measured in one of them.
};

/// Makes sure that peaks are listed, from the fitted profiles or by a search of the current pattern. Returns the
/// number of those in `scope`.
int EnsurePeakList(PeakListNeed need, PeakScope scope = PeakScope::Pattern);

/// Changes the peaks of scan `tag` + 1, and says so when there were any.
void ChangePeaksOf(int tag, const std::function<void(PeakRec&)>& change);

/// The peaks found in the current pattern, in the order of the list.
std::vector<PeakRec> CurrentPatternPeaks();

/// Puts `peaks` in place of those of the current pattern, among the overlaid scans' peaks by angle.
void ReplaceCurrentPatternPeaks(std::vector<PeakRec> peaks);

/// `peaks` in place of those of the overlaid scans, the current pattern's staying.
void ReplaceOverlayPeaks(std::vector<PeakRec> peaks);

/// Multiplies the heights, backgrounds and areas of the peaks of scan `tag` + 1 by `factorAt` their angle, as that
/// scan's counts were. An area sums the counts over the points: where the scan took a new step, `stepRatio` (the old
/// step over the new) gives it the number of points of the new.
void ScalePeakIntensities(int tag, const std::function<double(float)>& factorAt, double stepRatio = 1);

/// Moves the tops and backgrounds of the current pattern's peaks by as much as the counts at their tops moved from
/// `before`, where the counts lost or regained a background under them: their areas above it stay. `ratio` is the
/// scale of the current counts over that of `before` where a rescaling lies between them: the shift is that of the
/// counts on the side that was not rescaled.
void ShiftPeakLevels(const CountArray& before, double ratio = 1);

/// The points of `scan` within a width of the peak's top, on either side: those that its area and width stand on.
/// Empty where the peak lies beyond the scan.
std::pair<int, int> PointsAboutPeak(const PeakRec& peak, const Pattern& scan);

/// After the current counts changed from `before` in a way that no factor or shift follows: the current pattern's
/// peaks whose counts changed leave the list; the others keep theirs, and stay as they were.
void DropPeaksOfChangedCounts(const CountArray& before);

/// After a filter that reshaped the counts of `scan`, scan `tag` + 1, from `before` and kept their sums: the tops of
/// its peaks move by as much as the counts at them, over the same backgrounds, and their widths grow as much as their
/// net heights fall, their areas staying. Those whose tops fall to their backgrounds go.
void ReshapePeakTops(int tag, const Pattern& scan, const CountArray& before);

/// Shows the counts that a peak must exceed, as a derived pattern. Needs a background.
void ShowThresholdCurve();

/// " (12 Peaks, Max P/N = 48.5)", of the current pattern's peaks or of those of all scans.
QString PeakCountText(bool ofAllScans);

} // namespace kelo
