#include "engine/workspace/scans/scanoverlays.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/graphics/layers/scanpair.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/mainlayout.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/model/swappedout.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/quant/rir.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/companions.h"
#include "engine/services/view/readouts.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

namespace kelo {

namespace {

/// The extension of a scan of counts derived from the pattern's, which bears the pattern's name.
constexpr char DerivedExtension[] = "drv";

/// Whether one of the two scans holds counts derived from the other's.
bool DerivedFromEachOther(const QString& path, const QString& other)
{
    return SamePath(path, SetFileExt(other, DerivedExtension)) || SamePath(other, SetFileExt(path, DerivedExtension));
}

bool HasActiveScan()
{
    return PlotState.ActiveScan >= 2 && PlotState.ActiveScan <= ScanCount();
}

/// Before the scans `first` to `last` go: peaks know their scan by its number.
void DropPeaksOfScans(int first, int last)
{
    RenumberSearchedScans([first, last](int scan) {
        return scan < first ? scan : scan > last ? scan - (last - first + 1) : 0;
    });
    const auto inLaterScan = [first](const PeakRec& peak) { return peak.Tag + 1 >= first; };
    if (std::ranges::none_of(PeakList, inLaterScan))
        return;
    PeakList.RemoveIf([&](const PeakRec& peak) { return inLaterScan(peak) && peak.Tag + 1 <= last; });
    for (PeakRec& peak : PeakList)
        if (inLaterScan(peak))
            peak.Tag -= last - first + 1;
    PeakHeader.PeakPick = 0;
    AfterPeakChange();
}

void CloseScanLists()
{
    CloseWindow(WindowId::xScan);
    CloseWindow(WindowId::xPID3);
    HideSideList(SideList::Scans);
    HideSideList(SideList::PeakComparison);
}

bool CoverSameRange(const PatternRec& a, const PatternRec& b)
{
    constexpr float tolerance = 1; // degrees
    return std::abs(a.StartAngle - b.StartAngle) <= tolerance && std::abs(a.EndAngle - b.EndAngle) <= tolerance;
}

/// Before the overlaid scan `scan` becomes the pattern and the pattern becomes the last overlaid scan: each peak goes
/// with the scan it was found on, and what was worked out from the pattern's peaks goes with them.
void PeaksFollowSwap(int scan)
{
    const bool ofPattern =
        std::ranges::any_of(PeakList, [scan](const PeakRec& peak) { return peak.Tag == 0 || peak.Tag + 1 == scan; });
    const bool moved = FollowMovedScan(scan, 1) | FollowMovedScan(2, ScanCount());
    if (!moved)
        return;
    PeakHeader.PeakPick = 0;
    if (ofPattern) {
        ResetPeakViews();
        // The pattern's peaks are now those that the search of the overlaid scans found, of no record of their own.
        PeakHeader.ListSearch.reset();
    }
    AfterPeakChange();
}

/// Lets `scan` stand to `other` as that stood to it.
void TakeMirroredLook(Pattern& scan, const PatternRec& other)
{
    scan.ScanScale = other.ScanScale != 0 ? 1 / other.ScanScale : 1;
    scan.ScanShift = -other.ScanShift;
    scan.CountOffset = other.CountOffset;
    scan.CurveLineStyle = other.CurveLineStyle;
    scan.CurveFillStyle = other.CurveFillStyle;
    scan.LineColor = other.LineColor;
    scan.FillColor = other.FillColor;
    scan.HasOwnDisplay = true;
}

/// The fit and the background of the pattern as it goes out, whether its counts still hold K-alpha-2, and whether
/// they are net of a background that was removed, and of which.
std::shared_ptr<const SwappedOutResults> ResultsOfOutgoingPattern()
{
    const std::span<const int> removed = RemovedBackground();
    return std::make_shared<const SwappedOutResults>(SwappedOutResults{
        .Profiles = FitProfile,
        .BackCoef = FitSetup.BackCoef,
        .RValue = FitSetup.RValue,
        .FitGroups = FitSetup.FitGroups,
        .BackgroundPoints = BackgroundPoints,
        .PolyCoef = BackSet.PolyCoef,
        .Ka2Present = Ka2Present,
        .PurgeState = BackSet.PurgeState,
        .RemovedCurve = CountArray(removed.begin(), removed.end()),
    });
}

/// Whether the fit that a scan took along is still the one stored with it, of which a scan keeps the first profiles:
/// a fit of every scan replaces it.
bool StillStoredWith(const SwappedOutResults& own, const Pattern& scan)
{
    const auto kept = own.Profiles.Items().first(std::min(own.Profiles.Count(), ScanFitSlotCount));
    return !kept.empty() && std::ranges::equal(kept, scan.ScanFits.Profiles);
}

/// The profiles and the background were fitted to the counts that went out, which take them along: the pattern that
/// comes in shows its own, whole as it took them along when it went out, or as they are stored with it.
void RenewResultsOfCurrentPattern(const SwappedOutResults* own)
{
    if (StressSet.StressFitted) {
        CloseWindow(WindowId::xFWHM);
        HideSideList(SideList::Profiles);
    }
    if (own && !StressSet.StressFitted && StillStoredWith(*own, CurrentScan)) {
        FitProfile = own->Profiles;
        FitSetup.BackCoef = own->BackCoef;
        FitSetup.RValue = own->RValue;
        FitSetup.FitGroups = own->FitGroups;
    } else if (TiltSlotsHoldParabolas()) {
        FitProfile.Clear(); // the scan's slots hold a parabola, which stays there for the stress
        FitSetup.RValue = 0;
    } else {
        // The groups, and how their fits ended, are those of the profiles that went out; the scan's profiles come in
        // without them, with the doubt that their own fit left.
        LoadScanFits(1);
        FitSetup.RValue = CurrentScan.ScanFits.RValue;
        FitSetup.FitGroups = {};
        CurrentScan.ScanFits.DoubtJudged = false;
    }
    PublishFits();
    RemeasurePaints();
    if (own && !own->BackgroundPoints.Empty()) {
        BackgroundPoints = own->BackgroundPoints;
        BackSet.PolyCoef = own->PolyCoef;
        BackSet.BackPick = 0;
        CalcBackgroundCurve();
        Notify(Changed::Background);
    } else {
        ClearBackground();
    }
}

} // namespace

bool HasOverlaidScans()
{
    return !OverlaidScans.empty();
}

bool CheckRoomForScan()
{
    if (ScanCount() >= MaxScans)
        OverlaysFullMsg();
    return ScanCount() < MaxScans;
}

void AddScanOverlay(Pattern scan)
{
    AddOverlaidScan(std::move(scan));
    PlotState.ActiveScan = ScanCount();
    CloseWindow(WindowId::xFWHM);
    Notify(Changed::View);
}

void SelectScanOverlay(int scan)
{
    if (scan < 2 || scan > ScanCount())
        return;
    PlotState.ActiveScan = scan;
    Notify(Changed::View);
    ShowScanShift();
}

void EraseOver()
{
    if (!HasActiveScan())
        return;
    const int scan = PlotState.ActiveScan;
    WriteLog(Str::RemoveScanOverlay, u' ' + PatternCaption(scan));
    if (OverlaidScans.Count() == 1)
        return EraseAllScans();

    CloseWindow(WindowId::xFWHM);
    DropPeaksOfScans(scan, scan);
    RemoveOverlaidScan(scan);
    if (OverlaidScans.Count() == 1)
        PlotState.SingleScanView = false;
    UpdateScanRange();
}

void EraseAllScans()
{
    PlotState.SingleScanView = false;
    PlotState.ScansHidden = false;
    StressSet.StressFitted = StressSet.LPACorrected = StressSet.TiltScanView = false;
    if (!HasOverlaidScans())
        return;

    CloseScanLists();
    CloseWindow(WindowId::xFWHM);
    DropPeaksOfScans(2, ScanCount());
    DropOverlaidScans();
    if (PlotState.ZoomTool == PlotTool::DragScans)
        ResetZoomTool();
}

void SwapScan()
{
    if (!HasActiveScan())
        return;
    const BusyCursor busy;
    const int active = PlotState.ActiveScan;
    WriteLog(Str::SwapActiveOverlay, u' ' + PatternCaption(active));

    // The profiles may have been matched to the phases or refined since the fit was stored with the pattern.
    StoreFitWithScan();
    Pattern incoming = PatternRecs(active);
    Pattern outgoing = CurrentScan;
    TakeMirroredLook(outgoing, incoming);
    outgoing.SwappedOut = ResultsOfOutgoingPattern();
    outgoing.DeadTimeCorrected = DeadTimeCorrected();
    const std::shared_ptr<const SwappedOutResults> own = std::exchange(incoming.SwappedOut, nullptr);
    if (!CoverSameRange(incoming, outgoing))
        ClearPatternResults();
    LastSlitConversion.reset();
    ComparisonCounts.clear();
    EraseOops();
    // A list kept hidden from another pattern is of neither scan: it stays as it is, and is the incoming pattern's own
    // where that is the pattern that it was kept from.
    const QString peaksFoundOn = PeakListKeptFrom;
    if (peaksFoundOn.isEmpty())
        PeaksFollowSwap(active);

    // An overlaid scan keeps such values, of a file from which another program took the background; the pattern
    // takes them as 0, as when it is read.
    const qint64 belowZero = NegativeCounts(incoming.Counts);
    const QString name = incoming.FileName.trimmed();
    const ViewRange view = PlotState.View();
    const QString outgoingPath = CurrentScan.Folder + CurrentScan.FileName;
    RemoveOverlaidScan(active);
    // Each keeps the wavelength of the user anode that it was measured at: the pattern's is the table's.
    if (outgoing.Anode == UserAnode)
        outgoing.UserWavelength = AnodeTable[UserAnode].KAlpha1;
    if (incoming.Anode == UserAnode && IsUsableWavelength(incoming.UserWavelength) &&
        incoming.UserWavelength != AnodeTable[UserAnode].KAlpha1) {
        if (!HeldInstrumentAnode)
            HeldInstrumentAnode = {PlotState.AnodeIndex, AnodeTable[UserAnode]};
        SetUserWavelength(incoming.UserWavelength);
    }
    InstallPattern(std::move(incoming), ScanOrigin::Derived);
    if (!peaksFoundOn.isEmpty())
        MarkPeaksFoundOn(peaksFoundOn);
    // The phases, hits and similar files found on the pattern that went out are not this one's: the overlays and hits
    // stay, marked as kept from it, and are its own again when it comes back. Counts derived from the pattern are of
    // its specimen, whose phases they keep.
    if (const QString incomingPath = CurrentScan.Folder + CurrentScan.FileName;
        !DerivedFromEachOther(outgoingPath, incomingPath))
        MarkKeptOverlays(outgoingPath, incomingPath);
    SimilarFiles = {};
    // A scan that was never the pattern holds its K-alpha-2 as it was read; the peak search, the fits and the whole
    // pattern fitting take the doublet from this.
    Ka2Present = own ? own->Ka2Present : ReadScansHoldKa2() && !CurrentScan.Ka2Stripped;
    // Counts from which the background was removed are still net of it, and carry the noise of the counts before.
    // Counts that hold their background keep no curve, not even that of another scan of the same file.
    if (own) {
        BackSet.PurgeState = own->PurgeState;
        KeepRemovedBackground(own->RemovedCurve.Count() == CurrentScan.NumPoints() ? own->RemovedCurve : CountArray());
    }
    AddScanOverlay(std::move(outgoing));
    PlotState.View() = view;
    RenewResultsOfCurrentPattern(own.get());
    // The weights that the quantification worked out are those of the profiles that went out with their pattern; the
    // one that comes in shows its own, whose weights they are not.
    if (std::ranges::any_of(RefOverlay, &OverlayRec::WtComputed)) {
        ForgetComputedWeights();
        Notify(Changed::Overlays);
    }
    UpdateScanRange(Recount::Yes);
    if (belowZero > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::SwappedCountsBelowZero, QString::number(belowZero),
                                              QString::number(CurrentScan.NumPoints()), name));
}

namespace {

void OverlayClone(const CountArray& counts, const List<float>& weights, std::optional<ColorRef> color,
                  const QString& title)
{
    if (!CheckRoomForScan())
        return;
    Pattern clone = CurrentScan;
    clone.Counts = counts;
    clone.Weights = weights;
    clone.UpdateExtent();
    clone.FileName = CompanionName(DerivedExtension);
    clone.HasOwnDisplay = false;
    clone.ScanFits = {};
    // Counts derived from the pattern's hold its K-alpha-2 as the pattern does.
    clone.SwappedOut = std::make_shared<const SwappedOutResults>(SwappedOutResults{.Ka2Present = Ka2Present});
    if (!title.isEmpty())
        clone.Title = title;

    constexpr int liftPercent = 10;
    const QScopedValueRollback lift(OpenOptions.OverlayOffset, liftPercent);
    AddScanOverlay(std::move(clone));
    if (color) {
        OverlaidScans.back().LineColor = *color;
        Notify(Changed::Scans);
    }
}

} // namespace

void CloneDerived(const CountArray& counts, std::optional<ColorRef> color, const QString& title)
{
    OverlayClone(counts, {}, color, title);
}

void CloneDerived()
{
    OverlayClone(UndoCounts, UndoWeights, {}, {});
}

void ColorOverlay(ColorRef color)
{
    if (!HasActiveScan())
        return;
    PatternRecs(PlotState.ActiveScan).LineColor = DisplayColors.Scans[PlotState.ActiveScan] = color;
    Notify(Changed::Scans | Changed::Appearance);
}

void FlipScanSum()
{
    if (!HasActiveScan())
        return;
    PlotState.ScanSumOn = !PlotState.ScanSumOn;
    Notify(Changed::View);
}

void FlipScanDifference()
{
    if (!HasActiveScan())
        return;
    PlotState.ScanDiffOn = !PlotState.ScanDiffOn;
    Notify(Changed::View);
    PlotState.ScanDiffOn ? ShowAgreement() : ShowIdle();
}

void FlipScansHidden()
{
    PlotState.ScansHidden = HasOverlaidScans() && !PlotState.ScansHidden;
    Notify(Changed::View);
}

QString ScanCountCaption()
{
    return NumText(OverlaidScans.Count()) + (PlotState.ScansHidden ? "*" : "");
}

} // namespace kelo
