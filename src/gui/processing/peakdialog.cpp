// The parameters of the peak search, and of the peaks' markers and labels. Every edit goes straight to PeakHeader.

#include "engine/core/commands/processing.h"
#include "engine/core/registration.h"
#include "engine/core/settings/defaults.h"
#include "engine/core/status.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/presets.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/processing/rangefields.h"
#include "gui/processing/strings.h"

namespace kelo {

namespace {

constexpr int Place = 15;

// Outlives the window, so that it reopens on the tab last used.
int PeakDialogTab = 0;
const AngleRange SearchRange{PeakHeader.RangeFrom, PeakHeader.RangeTo, 1};

/// Mends what a preset or a new pattern has left unusable.
void ShowPeakParams()
{
    PeakHeaderRec& header = PeakHeader;
    const PeakHeaderRec defaults;
    // Values below what the labeling page accepts are replaced by the defaults; larger ones are
    // left as they are.
    if (header.LabelFontSize < 4)
        header.LabelFontSize = defaults.LabelFontSize;
    if (header.MarkerScale <= 0)
        header.MarkerScale = defaults.MarkerScale;
    if (header.TickHeight < 0)
        header.TickHeight = defaults.TickHeight;
    header.HeightOffset = std::max(header.HeightOffset, 0.0F);

    // A range narrower than 0.1 degrees, such as 0 to 0, stands for the whole scan. A wider one is
    // cut to the scan: 5 to 60 on a scan from 10 to 90 becomes 10 to 60.
    const bool wholeScan = std::abs(header.RangeFrom - header.RangeTo) < 0.1F;
    header.RangeFrom = wholeScan ? CurrentScan.StartAngle : std::max(header.RangeFrom, CurrentScan.StartAngle);
    header.RangeTo = wholeScan ? CurrentScan.EndAngle : std::min(header.RangeTo, CurrentScan.EndAngle);
    // Set on each opening, reset and preset load, whatever was stored. Unticking the box lasts
    // until the next of these.
    header.EraseExisting = true;
    Notify(Changed::Peaks);
}

// The defaults know nothing of the current scan, so they go through the same mending as a preset,
// which also announces the change.
void ResetPeakParams()
{
    DefaultsPEAK();
    ShowPeakParams();
}

bool LoadPreset(const QString& path)
{
    // Only a preset that was read is mended and announced. After a failure the caller gets false
    // and the range is not touched here.
    const bool read = ReadPeakPreset(path).has_value();
    if (read)
        ShowPeakParams();
    return read;
}

// The pending derived pattern is itself the state; no flag of the dialog has to be kept in step
// with it.
bool ThresholdShown()
{
    return IsPending(DerivedKind::Threshold);
}

void ToggleThreshold()
{
    // Tests for a pending state of whatever kind, not just the threshold's. If another derived
    // pattern is pending, the first press drops that one, and the curve appears with the next.
    if (UndoState > UndoStage::None)
        EraseOops();
    else
        ShowThresholdCurve();
}

/// The length in points of a filter whose half-width is `setting` + `smallestHalf`.
NumberField& PointsField(const QString& name, int& setting, int smallestHalf, int lowest, int highest)
{
    // The result is odd by construction. With smallestHalf 3, settings 0 to 46 mean 7 to 99
    // points; with 0, settings 1 to 7 mean 3 to 15.
    const auto points = [smallestHalf](int value) { return 2 * (value + smallestHalf) + 1; };
    // The integer division takes even lengths up to the next odd one: with smallestHalf 3, both 8
    // and 9 are stored as 1, which reads back as 9. That is why the range below may begin one
    // under the shortest length: a typed 6 is stored as 0 and shown as 7.
    const Bound<double> length([&setting, points] { return points(setting); },
                               [&setting, smallestHalf](double typed) { setting = ToInt(typed) / 2 - smallestHalf; });
    return Number(name, length)
        .Range(points(lowest) - 1, points(highest))
        .OnSpin([&setting, lowest, highest](int direction) {
            // The arrows work on the setting, so one step changes the length by two points. Past
            // either end they wrap round to the other.
            const int next = setting + direction;
            setting = next < lowest ? highest : next > highest ? lowest : next;
        });
}

Item ThresholdGroup()
{
    auto& sigmas =
        Number("PeakSigmas", PeakHeader.Sigmas).Range(0, 99.99).LeastChange(0.01).Mask("#0.00").Spin(1).OnChange([] {
            // Only a curve already on show is brought up to date; editing the sigmas does not
            // bring it up. The background may have gone since, so it is tested too.
            if (ThresholdShown() && HasBackground())
                ShowThresholdCurve();
        });
    // The arrows step by half a percent and stop at 99, even from above it.
    auto& cutoff = Number("PeakCutoff", PeakHeader.Cutoff).Range(0, 99.99).Mask("#0.00").OnSpin([](int direction) {
        float& percent = PeakHeader.Cutoff;
        // At zero a further step down beeps. From 0.3 it still counts as a step and ends at 0.
        if (direction < 0 && percent <= 0)
            return Beep();
        percent = std::clamp(percent + 0.5F * float(direction), 0.0F, 99.0F);
    });
    // Takes the zoom window as the search range if it is wide enough. No search is started; that
    // waits for the Apply button.
    auto& range = Label("RangeLabel", Str::AngularRange).Tip(Str::TakeZoomWindowTip).OnDoubleClick([] {
        SearchRange.TakeViewIfWide();
    });
    return Group{Str::ThresholdAndRange,
                 Form{
                     {Str::ThresholdSigmas, sigmas},
                     {Str::IntensityCutoff, cutoff},
                     {Str::RangeToFindBG, Number("txtSpan", PeakHeader.BGRange).Range(0.5, 5).Decimals(2).Spin(0.1)},
                     {Str::PointsToAverageBG, PointsField("txtMean", PeakHeader.BGAverage, 0, 1, 7)},
                     {range, Row{SearchRange.FromField("PeakXbeg"), SearchRange.ToField("PeakXend")}},
                 }};
}

Item SearchPage()
{
    // Choosing a length by hand ends the variable length, which would otherwise compete with it.
    // The arguments allow 7 to 99 points.
    auto& length = PointsField("FilterNp", PeakHeader.Filter, 3, 0, 46).Width(3).Tip(Str::FilterPointsTip).OnChange([] {
        PeakHeader.AutoFilter = false;
    });
    auto& shape = Options("FilterMt", {Str::ParabolicFilter, Str::QuarticFilter}, PeakHeader.FilterType);
    auto& location = Options("PeakHere", {Str::Summit, Str::CentroidFit, Str::ParabolicTop}, PeakHeader.PeakLocation);
    return Row{
        Column{
            ThresholdGroup(),
            Check("PeakErase", Str::EraseExistingPeaks, PeakHeader.EraseExisting),
            Check("PeakKal2", Str::ScreenOutKa2, PeakHeader.Ka2Screen),
            Stretch{},
        },
        Column{
            Group{Str::FilterType, Column{shape, Row{Str::FilterPoints, length, Stretch{}},
                                          Check("AutoFilter", Str::VariableFilterLength, PeakHeader.AutoFilter)}},
            Group{Str::PeakLocation, location},
            Stretch{},
        },
    };
}

Item LabelChecks()
{
    // In the order of the bits of LabelItems.
    const QStringList captions{Str::LineMarker, Str::DSpacing,     Str::TwoTheta,   Str::IntensityPercent,
                               Str::RawCounts,  Str::Fwhm,         Str::HklIndices, Str::PeakNumber,
                               Str::Asterisk,   Str::VerticalFont, Str::PeakToNoise};
    std::vector<Item> checks;
    for (int bit = 0; bit < captions.size(); ++bit) {
        // The position of a caption is the number of its bit, and of its control. Adding or moving
        // a caption without the same change in PeakLabel would make boxes switch the wrong labels.
        auto& check = Check(Indexed("PeakID", bit), captions[bit], Bit(PeakHeader.LabelItems, 1 << bit));
        checks.push_back(check.Notifies(Changed::Peaks));
        if (1 << bit == PeakLabel::PeakToNoise)
            check.Tip(Str::PeakToNoiseTip);
    }
    return Grid(2, checks);
}

Item LabelingPage()
{
    // What the labeling fields have in common: an edit announces a change of the peaks, without a
    // new search.
    const auto field = [](const QString& name, const Bound<double>& value, ResText tip) -> NumberField& {
        return Number(name, value).Tip(tip).Notifies(Changed::Peaks);
    };
    // The field's range includes 0, which would leave markers without height, so zero is stored as
    // 1. ShowPeakParams() likewise lets no scale of 0 or less stand.
    const Bound<double> markerScale([] { return PeakHeader.MarkerScale; },
                                    [](double scale) { PeakHeader.MarkerScale = scale > 0 ? float(scale) : 1; });
    const Form sizes{
        Options("PeakArea", {Str::PeakHeight, Str::PeakArea}, PeakHeader.AreaScaling).Across().Notifies(Changed::Peaks),
        {Str::MarkerScaling, field("PeakUp", markerScale, Str::MarkerScalingTip).Range(0, 1000).Clamp().Decimals(3)},
        {Str::HeightOffset,
         field("PeakOff", PeakHeader.HeightOffset, Str::HeightOffsetTip).Range(0, 1000).Clamp().Decimals(3)},
        {Str::FontSize, field("PeakSize", PeakHeader.LabelFontSize, Str::FontSizeTip).Range(4, 24).Spin(1)},
        {Str::ShortMarkers, field("txtTick", PeakHeader.TickHeight, Str::ShortMarkersTip).Range(0, 100).Spin(1)},
    };
    // A unit alters no wavelength but is announced as a change of it. Listeners that need a real
    // change have to compare values, as the calibration window does.
    const auto unit = [](ResText title, const QString& name, LengthUnit& value) {
        return Group{title,
                     Options(name, {Str::Angstrom, Str::Nanometre}, value).Across().Notifies(Changed::Wavelength)};
    };
    return Column{
        Group{Str::LabelingAndScaling, Row{LabelChecks(), Divider(), sizes}},
        Row{unit(Str::DSpacingUnit, "UnitDsp", Prefs.DSpacingUnit), unit(Str::SizeUnit, "XSUnits", Prefs.SizeUnit)},
        Stretch{},
    };
}

/// The identification is of the pattern's own peaks: a list kept hidden from another gives way to them first, as the
/// View menu's does.
void TogglePeakId(WindowId window, SideList list)
{
    // The test applies only to opening; a report already open is closed without it. If no peaks
    // can be had in place of the kept list, nothing is opened.
    if (!FormOpen(window) && !KeptPeaksNote().isEmpty() && EnsurePeakList(PeakListNeed::KeepLines) == 0)
        return;
    ToggleReport(window, list);
}

Item ResultButtons()
{
    // Checked at each refresh, so the buttons follow the list as peaks are found or erased.
    const auto hasPeaks = [] { return !PeakList.Empty(); };
    // Peak identification needs both peaks and overlays to compare them with. Its button opens the
    // extended list on a left click and the compact one on a right click. The overlay button needs
    // a second scan.
    return Row{
        Button("Threshold", Str::ThresholdButton, ToggleThreshold)
            .Tip(Str::ThresholdTip)
            .CheckedIf(ThresholdShown)
            .EnabledIf([] { return HasBackground(); }),
        Button("OverOK", Str::Overlay, OverlayPeaks).Tip(Str::OverlayTip).EnabledIf([] { return ScanCount() > 1; }),
        Button("ListOK", Str::ReportDots, [] { ToggleReport(WindowId::xPID0, SideList::Peaks); }).EnabledIf(hasPeaks),
        Button("LineOK", Str::PeakIdButton, [] { TogglePeakId(WindowId::xPID1, SideList::PeakIdExtended); })
            .OnRightClick([] { TogglePeakId(WindowId::xPID2, SideList::PeakIdCompact); })
            .Tip(Str::PeakIdTip)
            .EnabledIf([hasPeaks] { return hasPeaks() && OverlayCount() > 0; }),
        Stretch{},
    };
}

class xPeak : public ToolWindow {
public:
    xPeak() : ToolWindow(WindowId::xPeak, Str::PeakSearchTitle, Place)
    {
        // Done before the pages are built, so that the controls start from usable values and a
        // range within the current scan.
        ShowPeakParams();
        auto& pages = Tabs("Tabs", {{Str::SearchTab, SearchPage()}, {Str::LabelingTab, LabelingPage()}});
        const Presets presets("fList", {"pkp", Str::DefaultPeakSearch, LoadPreset, WritePeakPreset});
        // The tabs and presets form a panel of their own because the roll-up button is given just
        // that part. The row with the results and the Apply button lies outside it.
        auto& body = Panel("Body", Column{pages.Remember(PeakDialogTab),
                                          Row{Grow(presets), Button("HomeOK", Str::Reset, ResetPeakParams)}});
        SetLayout(Column{
            body,
            Row{Grow(ResultButtons()), Button("SrchOK", Str::Apply, Command::PeakFind).Default(), CloseButton(),
                HelpButton(), RollUpButton(body)},
        });
        // Steps through the tabs in a circle: the remainder brings the last one back to the first.
        Key("Ctrl+Tab", [&pages] { pages.setCurrentIndex((pages.currentIndex() + 1) % pages.count()); });
    }
};

const Registration registration{[] { RegisterWindow<xPeak>(WindowId::xPeak); }};

} // namespace

} // namespace kelo
