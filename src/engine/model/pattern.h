// One measured or calculated scan: what a pattern reader returns and what the plot shows.
//
// Angles are degrees 2-theta on the scan's own scale ("data angles"). On the plot a point lies at its
// data angle + ScanShift + PlotState.ZeroShift, at the height ScanScale * count + CountOffset.
//
// Points are indexed from 0, as the numeric kernels index them: point i lies at StartAngle + i * StepSize.
// Only a point number that is shown to the user, or stored in a file, counts from 1.
#pragma once

#include "engine/model/colorref.h"
#include "engine/model/filetypes.h"
#include "numlib/fit/fitrecords.h"
#include "platform/list.h"

#include <QDateTime>
#include <QString>

#include <bitset>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kelo {

constexpr int MaxScanPoints = 32001;
constexpr int UnknownAnode = -1;

/// One count per point of a scan. It converts to std::span for the kernels.
using CountArray = List<int>;

/// The seconds that one step of a scan was counted for: a count time as it stands, a (negative) scan speed in degrees
/// per minute by the time that it takes to cross the step.
inline double StepSeconds(double dwellTime, double stepSize)
{
    return dwellTime >= 0 ? dwellTime : 60 * std::abs(stepSize) / -dwellTime;
}

/// What a fit over all scans leaves with each of them.
struct ScanFitSlots {
    List<FitProfileRec> Profiles; // from 0; at most ScanFitSlotCount
    BackCoefficients BackCoef{};
    float RValue = 0; // a fraction; 0 when not refined
    /// Where the profiles miss more of the scan's counts than counting explains, or halted short of their minimum, the
    /// doubt that names the range, or that the counts have been corrected since the fit; kept with the fit, also in
    /// work files.
    QString Doubt;
    /// Of the doubt, what profiles that came in no fit window, from a document or with the scan, brought: it stays
    /// while any of them is left as it came, whatever windows are fitted besides.
    QString Brought;
    /// The doubt is what the program judged of the profiles as they were last stored, not one that came with them from
    /// a file or with the scan, which they bring; held while the program runs, not in files.
    bool DoubtJudged = false;
    /// The angles of the profiles in no fit window that the doubt came with, while each is left as it came: profiles
    /// added by hand beside them are none of them. Held while the program runs, not in files.
    std::vector<float> BroughtBy;
    /// The counts were changed since the profiles were fitted: their fit is that of the counts before, and says so,
    /// until all of them are fitted again.
    bool CountsChanged = false;
    /// The fit windows fitted again since the counts changed. Held while the program runs, not in files.
    std::bitset<FitGroupCount> RefittedGroups;

    /// For profiles other than those that the doubt was said of.
    void ForgetDoubt()
    {
        Doubt.clear();
        Brought.clear();
        ForgetCountsChanged();
    }
    /// The counts changed since the fit, of which no window has been fitted again.
    void MarkCountsChanged()
    {
        CountsChanged = true;
        RefittedGroups.reset();
    }
    /// All profiles fitted again since.
    void ForgetCountsChanged()
    {
        CountsChanged = false;
        RefittedGroups.reset();
    }
};

enum class Simulation { None, FromLines, FromStructure };

/// The profile fit and background that a scan takes with it when another is swapped in for it.
struct SwappedOutResults;

enum class SlitConversion { VariableToFixed, FixedToVariable };

/// All about a scan but its points.
struct PatternRec {
    // Where it comes from.
    PatternFormat FormatCode = PatternFormat::All;
    QString Folder; // ends in "/"; empty for a calculated scan
    QString FileName;
    QString SavedIn; // the folder of the work file that brought the scan back, where its outputs go; else empty
    QDateTime FileDate;
    QString Title;    // the scan (sample) ID
    QString TypeText; // the "type" of an XML pattern document
    QString Comment;
    Simulation Simulated = Simulation::None; // a simulated pattern's FileName says what it was made from

    // How it was measured.
    float StartAngle = 0; // degrees
    float EndAngle = 0;   // degrees
    float StepSize = 0;   // degrees
    float DwellTime = 1;  // seconds per step; negative: a scan speed in degrees per minute
    /// The file gave no count time, and DwellTime is the 1 s taken for it; held while the program runs, not in files.
    bool DwellTimeUnstated = false;
    int Anode = UnknownAnode; // index into AnodeTable
    int TubeKV = 0;           // kV; 0 or negative (minus the default) when the file gave none
    int TubeMA = 0;           // mA; likewise
    float Psi = 0;            // tilt, degrees
    int Phi = 0;              // rotation, degrees
    int MaxCount = 0;         // the largest count
    /// An overlaid scan of the user anode: the wavelength that it was measured at, in Angstrom, kept in work files but
    /// not in pattern files; 0 for any other. The pattern's own is that of the user anode in the table.
    float UserWavelength = 0;

    // How it is drawn.
    float ScanShift = 0; // degrees
    float ScanScale = 1;
    int CountOffset = 0; // counts
    LineStyle CurveLineStyle = LineStyle::Solid;
    FillStyle CurveFillStyle = FillStyle::Transparent;
    ColorRef LineColor = Colors::Black;
    ColorRef FillColor = Colors::Black;
    bool HasOwnDisplay = false; // the file brought these seven values; they are kept when the scan is overlaid

    bool StressUse = true; // takes part in the residual-stress fit
    ScanFitSlots ScanFits;
    // The corrections that its counts have taken since they were read, kept in work files but not in pattern files.
    bool LPCorrected = false; // divided by the Lorentz-polarisation factor
    /// Multiplied by the LP and absorption factor of its tilt, for the residual stress; held while the program runs,
    /// and given to every scan of a work file that is read by the correction it records for them.
    bool LPACorrected = false;
    std::optional<SlitConversion> SlitConverted; // none while they are in the slit mode that they were measured in
    bool DeadTimeCorrected = false;              // corrected in place, as an overlaid scan
    bool Ka2Stripped = false; // an overlaid scan whose file says that its counts were freed of K-alpha-2
    /// Kept in work files but not in pattern files: what the scan brings back when it is swapped in again.
    std::shared_ptr<const SwappedOutResults> SwappedOut;

    QString Path() const { return Folder + FileName; }
    double SecondsPerStep() const { return StepSeconds(DwellTime, StepSize); }
    bool Covers(double angle) const { return angle >= StartAngle && angle <= EndAngle; }
};

struct Pattern : PatternRec {
    CountArray Counts;
    List<float> Weights; // one per point when the file has them, else empty

    int NumPoints() const { return Counts.Count(); }
    float AngleAt(int point) const { return StartAngle + static_cast<float>(point) * StepSize; }
    /// The point at or just below an angle, forgiving a tenth of a step. It may lie outside the scan.
    int PointAt(double angle) const;

    /// Sets EndAngle and MaxCount from the start, the step and the counts.
    void UpdateExtent();
};

} // namespace kelo
