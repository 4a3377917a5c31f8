#include "engine/fitting/scanfits.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/windows.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {

namespace {

constexpr int SeriesPointTolerance = 5;
constexpr float SeriesStartTolerance = 1; // degrees
constexpr double StartTopShare = 0.8;     // of the largest count in the range

/// Makes an overlaid scan the current one, with a fit of its own, for as long as it lives.
class SwappedInScan {
public:
    explicit SwappedInScan(int scan) : m_scan(scan)
    {
        Swap();
        // The scan's K-alpha-2 lies where its own anode, or the wavelength it was measured at, puts it.
        m_anode.emplace(CurrentScan);
        Ka2Present = OverlaidScanHoldsKa2(CurrentScan);
        // The pattern's background curve and its points were taken from the pattern's counts, not from the scan's,
        // whose background may lie above or below them: the scan has none, and a fit that would hold the pattern's
        // curve fixed refines a background of the scan's own, as in a pattern without a curve.
        BackgroundCurve.clear();
        BackgroundPoints.Clear();
    }

    Q_DISABLE_COPY_MOVE(SwappedInScan)

    ~SwappedInScan()
    {
        m_anode.reset();
        Swap();
        Ka2Present = m_ka2Present;
        BackgroundCurve = std::move(m_background);
        BackgroundPoints = std::move(m_points);
        FitSetup = m_setup;
        FitProfile = std::move(m_profiles);
    }

private:
    /// The offset and the colour belong to the place in the list, not to the scan.
    void Swap() const
    {
        Pattern& other = PatternRecs(m_scan);
        std::swap(CurrentScan, other);
        std::swap(CurrentScan.CountOffset, other.CountOffset);
        std::swap(CurrentScan.LineColor, other.LineColor);
    }

    int m_scan;
    std::optional<PatternAnodeInUse> m_anode;
    bool m_ka2Present = Ka2Present;
    CountArray m_background = BackgroundCurve;
    NumberedList<BackgroundPoint> m_points = BackgroundPoints;
    FitSetupRec m_setup = FitSetup;
    NumberedList<FitProfileRec> m_profiles = FitProfile;
};

/// One profile that has the centroid and the area of what rises above the ends of the fit range.
FitProfileRec CentroidProfile()
{
    const double base = 0.7 * (double(WorkCounts[FitSetup.FirstPoint - 1]) + WorkCounts[FitSetup.LastPoint - 1]);
    double area = 0;
    double moment = 0;
    for (int point = FitSetup.FirstPoint - 1; point < FitSetup.LastPoint; ++point) {
        const double net = std::max(WorkCounts[point] - base, 0.0);
        area += net;
        moment += net * CurrentScan.AngleAt(point);
    }
    const bool hasPeak = area > 10;
    const double halfScan = (CurrentScan.EndAngle - CurrentScan.StartAngle) / 2;
    const double centre = hasPeak ? moment / area : CurrentScan.StartAngle + halfScan;
    FitProfileRec profile = InitFitProfile(ShapeChoice::Chosen, 1, float(centre), FitSetup.MaxCount);
    profile.Fwhm = float(hasPeak ? 0.9 * CurrentScan.StepSize * area / (FitSetup.MaxCount - base) : halfScan);
    return profile;
}

/// The profiles of the view as they stand in a scan that is shown `shift` degrees from the pattern: where it is seen.
std::vector<FitProfileRec> ShiftedInto(std::span<const FitProfileRec> templates, float shift)
{
    std::vector<FitProfileRec> profiles(templates.begin(), templates.end());
    for (FitProfileRec& profile : profiles)
        profile.TwoTheta -= shift;
    return profiles;
}

FitStatus FitCurrentScan()
{
    if (!HasFits())
        FitProfile.Add(CentroidProfile());
    for (FitProfileRec& profile : FitProfile) {
        profile.GroupNo = 0;
        profile.BackCounts = BackgroundAt(0, profile.TwoTheta);
        profile.TopCounts = std::min(profile.TopCounts, ToInt(StartTopShare * FitSetup.MaxCount));
    }
    FitSetup.RValue = 0; // so that a scan whose fit fails does not keep another's
    return FitProfiles(FitBackground::Keep);
}

} // namespace

bool SameScanSet()
{
    return !OverlaidScans.empty() && std::ranges::all_of(OverlaidScans, [](const Pattern& scan) {
        return std::abs(scan.NumPoints() - CurrentScan.NumPoints()) <= SeriesPointTolerance &&
               std::abs(scan.StartAngle - CurrentScan.StartAngle) <= SeriesStartTolerance;
    });
}

bool CanFitAllScans()
{
    return HasFits() && FitCount() <= ScanFitSlotCount && SameScanSet();
}

bool FitAllScans()
{
    if (!CanFitAllScans()) {
        MacroRunning = 0;
        return false;
    }
    CloseWindow(WindowId::xFWHM);
    if (ListMode == SideList::Profiles)
        ListMode = SideList::None;
    Notify(Changed::Windows);
    StressSet.StressFitted = false;
    StressSet.TiltScanView = false;
    StressSet.ParabolicFit = false; // the scans take profile fits, which each one's fit keeps with it

    const NumberedList<FitProfileRec> templates = FitProfile;
    bool allFitted = true;
    FitStatus status = FitStatus::Done;
    // Each scan's fit tells only its own status line, which the next one's overwrites: the doubts are gathered.
    QStringList doubts;
    for (int scan = HasRefinedFits() ? 2 : 1; scan <= ScanCount() && status != FitStatus::Stopped; ++scan) {
        status = FitScan(scan, templates.Items(), &doubts);
        allFitted = allFitted && status == FitStatus::Done && PatternRecs(scan).ScanFits.RValue > 0;
    }
    StressSet.StressFitted = allFitted;
    PublishFits();
    PatternNote(doubts);
    return allFitted;
}

FitStatus FitScan(int scan, std::span<const FitProfileRec> templates, QStringList* doubts)
{
    std::optional<SwappedInScan> swapped;
    if (scan > 1)
        swapped.emplace(scan);
    SetFitRange();
    InitFitBackground();
    if (swapped) {
        // Without fits of its own, or with those of a fit that was cleared, the scan starts from the templates, even
        // none, and never from the fit of the scan before, which would set it apart from the scans that started as the
        // templates say.
        if (const List<FitProfileRec>& own = CurrentScan.ScanFits.Profiles; !own.empty() && own[0].TwoTheta != 0)
            LoadScanFits(1);
        else
            FitProfile.Assign(ShiftedInto(templates, CurrentScan.ScanShift - PatternRecs(scan).ScanShift));
        Notify(Changed::Scans);
    }
    CurrentScan.ScanFits.RValue = 0;
    CurrentScan.ScanFits.ForgetDoubt();
    const FitStatus status = FitCurrentScan();
    if (const QString& doubt = CurrentScan.ScanFits.Doubt; doubts && status == FitStatus::Done && !doubt.isEmpty())
        *doubts << "[" + CurrentScan.FileName + "] " + doubt;
    swapped.reset();
    Notify(Changed::Scans | Changed::Fits);
    return status;
}

void LoadScanFits(int scan)
{
    const ScanFitSlots& stored = PatternRecs(scan).ScanFits;
    FitSetup.BackCoef = stored.BackCoef;
    FitProfile.Assign(stored.Profiles);
    for (FitProfileRec& profile : FitProfile)
        profile.GroupNo = 0; // the groups hold the backgrounds of the scan that was current
}

void EraseScanFit(int scan, int number)
{
    ScanFitSlots& fits = PatternRecs(scan).ScanFits;
    fits.Profiles.Remove(number - 1);
    fits.ForgetDoubt(); // of the profiles before
    Notify(Changed::Fits);
}

void ClearAllPatSlots()
{
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        PatternRecs(scan).ScanFits.Profiles.clear();
        PatternRecs(scan).ScanFits.ForgetDoubt();
    }
    StressSet.StressFitted = false;
}

} // namespace kelo
