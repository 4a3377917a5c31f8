// The peak list with its search parameters, and the painted peak areas. Both lists are numbered from 1.
#pragma once

#include "engine/model/colorref.h"
#include "platform/list.h"

#include <QString>

#include <bitset>
#include <functional>
#include <optional>

namespace kelo {

constexpr int MaxPeaks = 500;
constexpr int MaxPaints = 200;
constexpr int MarkerNotDrawn = -999;
/// The tags below this whose search the peak header keeps: the ten spare bytes of its stored form.
constexpr int SearchedScanTags = 80;

struct PeakRec {
    float TwoTheta = 0;    // degrees, data angle of the peak's own scan
    float TwoThetaESD = 0; // the variance of TwoTheta from a profile fit, square degrees; 0 for a searched peak
    float FWHM = 0;        // degrees
    float FWHMESD = 0;     // the variance of FWHM from a profile fit, as above
    int Height = 0;        // counts at the top, background included
    int Area = 0;          // counts above the background, summed over the peak's points
    int Background = 0;    // counts under the top
    int MarkerX = 0;       // pane coordinates of the marker as last drawn, or MarkerNotDrawn
    int MarkerY = 0;
    float LineTwoTheta = 0; // of the matched reference line
    int LinePhase = 0;      // the reference overlay of that line; 0 = none
    int LineIntensity = 0;
    int H = 0;
    int K = 0;
    int L = 0;
    int Tag = 0; // the peak's scan - 1

    int NetHeight() const { return Height - Background; }
    /// Found in the current pattern, not in an overlaid scan, whose peaks belong to another measurement.
    bool InCurrentPattern() const { return Tag == 0; }
    bool operator==(const PeakRec&) const = default;
};

enum class PaintKind {
    Manual, // a box or a given range
    Full,   // the view's range over a fitted base line
    Auto,   // the view's range narrowed to the peak
};

/// A painted peak area. Angles are degrees.
struct PaintRec {
    PaintKind PaintMode = PaintKind::Manual;
    int CrystalSize = 0; // Angstrom; 0 = not determined
    FillStyle PaintStyle = FillStyle::Solid;
    float ZoomFrom = 0; // the view in which it was painted
    float ZoomTo = 0;
    float LeftAngle = 0; // its first and last point
    float RightAngle = 0;
    float PaintFwhm = 0;
    float CentroidAngle = 0;
    float LeftCounts = 0; // the base line at both ends
    float RightCounts = 0;
    int PaintArea = 0;   // net counts; 0 = not yet measured
    int PaintHeight = 0; // net counts
    ColorRef PaintColor = Colors::Magenta;
    int InfoBoxX = 0; // pane coordinates
    int InfoBoxY = 0;

    bool operator==(const PaintRec&) const = default;
};

enum class PeakFilterShape { Parabolic, Quartic };

/// How the peak tops were located. ProfileFit is never a search setting: it names the tops of peaks taken over
/// from fitted profiles.
enum class PeakLocator { Summit, Centroid, Parabola, ProfileFit };

/// The bits of PeakHeader.LabelItems.
namespace PeakLabel {
enum : int {
    LineMarker = 1,
    DSpacing = 2,
    TwoTheta = 4,
    Intensity = 8,
    RawCounts = 16,
    Fwhm = 32,
    Hkl = 64,
    Number = 128,
    Asterisk = 256,
    VerticalFont = 512,
    PeakToNoise = 1024,
};
} // namespace PeakLabel

/// The bits of PeakHeader.OptionBits.
namespace PeakOption {
enum : int {
    NormalizeAreas = 1, // to the step size
    EstimateFwhm = 2,
    EstimateSize = 4,
    HeightWithBackground = 32,
    HideHkl = 64,
    HideBackground = 128,
    HidePeak = 256,
    HideArea = 512,
    HidePeakToNoise = 1024,
};
} // namespace PeakOption

/// The settings that a search ran with, as the reports of its peaks name them.
struct PeakSearchSettings {
    int Filter = 3;
    PeakFilterShape FilterType = PeakFilterShape::Parabolic;
    PeakLocator PeakLocation = PeakLocator::Summit;
    float Sigmas = 3;
    float Cutoff = 0.1f;
    float BGRange = 1;
    int BGAverage = 3;
    float RangeFrom = 0;
    float RangeTo = 0;

    bool operator==(const PeakSearchSettings&) const = default;
};

struct PeakHeaderRec {
    // The search.
    int Filter = 3; // 0..46: the filter's half-width is Filter + 3 points
    PeakFilterShape FilterType = PeakFilterShape::Parabolic;
    bool AutoFilter = true; // two passes, with a variable filter length
    PeakLocator PeakLocation = PeakLocator::Summit;
    bool EraseExisting = true;
    bool Ka2Screen = true;
    float Sigmas = 3;    // threshold, in standard deviations of the counting noise
    float Cutoff = 0.1f; // percent of the largest area
    float BGRange = 1;   // degrees within which a peak's feet are sought
    int BGAverage = 3;   // half-width of the background average, points
    float RangeFrom = 0; // degrees; an empty range means the whole scan
    float RangeTo = 0;
    float MeanFWHM = 0; // degrees, of the last search

    // Markers and labels.
    int LabelItems = PeakLabel::LineMarker;
    int LabelFontSize = 8;    // points, 4..24
    bool AreaScaling = false; // markers and intensities go by area, not by height
    int TickHeight = 2;       // of short markers, percent of the plot
    float MarkerScale = 1;
    float HeightOffset = 0; // 1 = 100%

    // The info boxes of painted areas, in pane coordinates.
    bool PaintLabels = true;
    int LabelBoxX = 90;
    int LabelBoxY = 90;
    int LabelBoxWidth = 0;
    int LabelBoxHeight = 0;

    // The lists.
    int OptionBits = 1090; // PeakOption
    int LineMatch = 0;     // what the peaks' Line fields hold: 0 nothing, 1 overlay lines, else a cell's reflections
    int IndexedPeaks = 0;  // peaks that carry a line of the working cell, after its assignment or refinement
    bool ColorPhases = false;
    bool ColorRows = false;
    bool Scale999 = false; // intensities of d-I files are scaled to 999
    bool CompareFWHM = true;

    /// Under the mouse in the zoom pane: a peak (> 0), nothing (-1), a painted area (< -1); 0 when idle.
    int PeakPick = 0;

    /// The overlaid scans whose peaks the list holds as their search found them, by tag, as far as a stored header
    /// has room: such a scan without a listed peak has none, where of one never searched nothing is known.
    std::bitset<SearchedScanTags> SearchedScans;

    /// What the search of the listed peaks ran with, where the settings above may have been changed since; none for a
    /// list of no search of this run, as one read from a file, whose settings are those above.
    std::optional<PeakSearchSettings> ListSearch;
};

extern PeakHeaderRec PeakHeader;

/// Whether any of these bits of PeakOption is set.
inline bool HasPeakOption(int option)
{
    return (PeakHeader.OptionBits & option) != 0;
}
/// In ascending 2-theta.
extern NumberedList<PeakRec> PeakList;
/// The path of the pattern that the listed peaks were found on, where a list kept hidden survived the loading of
/// another pattern; empty while they are the current pattern's.
extern QString PeakListKeptFrom;
/// Peaks read from a file that says they were found on the pattern at `path` are that pattern's, unless it is the
/// current one or none were read; a file that names none gives the current pattern's own.
void MarkPeaksFoundOn(const QString& path);

/// Peaks know their scan and the overlay of their line by number. These keep them with the scan or the overlay that a
/// move from `from` to `to` renumbers; `to` 0 is a removal, after which the peaks of that overlay have no line. They
/// return whether a peak changed.
bool FollowMovedScan(int from, int to);
bool FollowMovedOverlay(int from, int to);
/// The searched scans' marks follow their scans, which `scanAfter` gives the new numbers of (below 2: gone).
void RenumberSearchedScans(const std::function<int(int scan)>& scanAfter);

/// The peak's angle with the zero shift, as the pattern shows it.
float ZeroShiftedAngle(const PeakRec& peak);
/// Whether the peaks were taken over from fitted profiles: the first one carries an ESD of its angle.
bool PeaksFromFits();
/// How the tops of the listed peaks were found: by the fit for peaks taken over from fitted profiles, else by the
/// search's method.
PeakLocator ListedPeakTops();
/// Gives `header` what `from` knows of the listed peaks, which is no setting that a reset of the settings gives its
/// default, and which emptied work knows nothing of: what their matched lines hold, their mean width, the settings of
/// their search and the overlaid scans searched.
void TakeWhatIsKnownOfThePeaks(PeakHeaderRec& header, const PeakHeaderRec& from);
/// The settings as they stand, which the next search runs with.
PeakSearchSettings CurrentPeakSearch();
/// The settings that the listed peaks were found with: those of their search, else those that stand.
PeakSearchSettings ListedPeakSearch();
/// In the order in which they were painted.
extern NumberedList<PaintRec> PaintList;

} // namespace kelo
