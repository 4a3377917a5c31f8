// The parameters of the 2-theta calibration, and the stored curves.
//
// Opened while CalibSet.CalibBusy is set, it is the modal question of the search/match window, which calibrates against
// a hit itself: CalibBusy is then set on return if the user chose to calibrate.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/settings/defaults.h"
#include "engine/core/viewfile.h"
#include "engine/model/anodes.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/standards.h"
#include "gui/kit/windows/window.h"
#include "gui/processing/curvebox.h"
#include "gui/processing/rangefields.h"
#include "gui/processing/strings.h"
#include "platform/files.h"

namespace kelo {

namespace {

constexpr int Place = 53;
// The stored report is offered from 101 bytes up; a file of exactly this length does not count as
// one.
constexpr int SmallestReport = 100; // bytes

// Kept outside the window class, so that the tab last used is shown again when the window is
// reopened.
int CalibrationTab = 0;
const AngleRange FitRange{CalibSet.RangeFrom, CalibSet.RangeTo, 5};

// Guards the places that index CalibCurves with CurveSel, which is -1 when no curve is stored.
bool HasCurve()
{
    return CalibCurves.Has(CalibSet.CurveSel);
}

// The list has at least one entry: without curves it holds a placeholder at position 0, and the
// choice that shows it is disabled through HasCurve().
QStringList CurveNames()
{
    QStringList names;
    for (const CalibCurve& curve : CalibCurves)
        names << curve.CurveName.trimmed();
    return names.isEmpty() ? QStringList{Str::NoCurvesOnFile} : names;
}

QStringList ListSRMs()
{
    QStringList names;
    for (const Standard& standard : ReadStandards())
        names << standard.Name;
    // A missing file matters only when the standards are needed. With overlays present the lines
    // come from them, and the user is not bothered.
    if (!FileExists(StandardsFile()) && OverlayCount() == 0)
        ShowMsg(ResTextSub(Str::MissingReferenceFile, StandardsFile()));
    // Brings a stored index into the list just read: with 5 standards, 7 becomes 4 and -2 becomes
    // 0. With an empty list the result is -1, which stands for no standard.
    CalibSet.SRMIndex = std::min(std::max(CalibSet.SRMIndex, 0), CountOf(names) - 1);
    return names;
}

// Closed before it is shown, so that a report already on screen is opened afresh after a new
// calibration.
void ShowReport()
{
    CloseWindow(WindowId::xCSRM);
    ShowWindow(WindowId::xCSRM);
}

enum class LineSource { StandardOrOverlays, Hit };

class xTheta : public Window {
public:
    // One class serves both uses. For a hit it is modal, has no tabs and reads no standards;
    // otherwise it is a tool window with the build and stored pages. The initializer of
    // m_standards reads m_forHit, which must therefore stay declared before it.
    explicit xTheta(LineSource source = LineSource::StandardOrOverlays)
        : Window(source == LineSource::Hit ? Kind::Modal : Kind::Tool, WindowId::xTheta, Str::CalibrationTitle, Place),
          m_forHit(source == LineSource::Hit), m_standards(m_forHit ? QStringList() : ListSRMs())
    {
        FitRange.TakeView();
        // The three options of the page stand for orders 0 to 2. Anything else in the settings
        // would select none of them, so it falls back to the zero offset.
        if (CalibSet.PolyOrder < 0 || CalibSet.PolyOrder > 2)
            CalibSet.PolyOrder = 0;
        // With 3 curves a stored 5 becomes 2. With none the result is -1, which HasCurve() and
        // StoredPage() have to cope with.
        CalibSet.CurveSel = std::min(std::max(CalibSet.CurveSel, 0), CalibCurves.Count() - 1);

        const Row buttons{Stretch{}, CloseButton("QuitOK", m_forHit ? Str::Cancel : Str::Close), HelpButton()};
        if (m_forHit) {
            SetLayout(Column{BuildPage(), buttons});
        } else {
            auto& pages =
                Tabs("Tabs", {{Str::BuildTab, BuildPage()}, {Str::StoredTab, StoredPage()}}).Remember(CalibrationTab);
            SetLayout(Column{pages, buttons});
            // From any control of the window, not only from within the pages.
            Key("Ctrl+Tab", [&pages] { pages.setCurrentIndex((pages.currentIndex() + 1) % pages.count()); });
        }
        // The lines of a fit lie where the wavelength before put them: another one, as a relabelled anode gives, puts
        // them elsewhere, and the curve, its ESD and its doubts are made again from them there. A zero shift, announced
        // as a new wavelength too, leaves the wavelength and the fit be.
        On(Changed::Wavelength, [this] {
            // The exchange has to come first in the condition: it records the new wavelength even
            // when no calibration is fitted. Otherwise a later notice without a change of
            // wavelength would still find a difference and calibrate again.
            if (std::exchange(m_lambda, Lambda()) != Lambda() && CalibrationFitted())
                Recalibrate();
        });
    }

private:
    // Overlays take precedence over the chosen standard, and a hit over both. Asked anew at each
    // use, so adding or erasing overlays switches the source while the window is open.
    bool UsesStandard() const { return !m_forHit && OverlayCount() == 0; }
    // A pattern is needed in any case. The list of standards may be empty as long as the lines
    // come from overlays or a hit.
    bool CanCalibrate() const { return ScanCount() > 0 && (!UsesStandard() || !m_standards.isEmpty()); }

    // The common end of the edits on the build page. For a hit it does nothing: the settings are
    // stored as they are edited, and the search/match window calibrates once the question is
    // accepted.
    void Recalibrate() const
    {
        if (!m_forHit && CanCalibrate())
            AutoCalibrate();
    }

    // The range is taken from the view after the defaults, so the view decides it. With no lines
    // in Refl there is nothing to repeat, and the reset leaves it at the settings.
    void Reset() const
    {
        DefaultsCSRM();
        FitRange.TakeView();
        if (!Refl.Empty())
            Recalibrate();
    }

    // The two controls share one place and have opposite conditions, so one of them shows: the
    // list of standards, or a framed name of the hit or the overlays.
    Item LineSourceRow()
    {
        const auto name = [this] { return m_forHit ? CalibStdName : GetResText(Str::CurrentOverlays); };
        return Row{
            Choice("cSRM", m_standards, CalibSet.SRMIndex)
                .VisibleIf([this] { return UsesStandard(); })
                .EnabledIf([this] { return !m_standards.isEmpty(); })
                .OnChange([this] { Recalibrate(); }),
            Label("cBar", name).Framed().VisibleIf([this] { return !UsesStandard(); }),
        };
    }

    Item BuildPage()
    {
        const auto recalibrate = [this] { Recalibrate(); };
        // The report and the save button stay disabled while the window asks about a hit, even if
        // an earlier calibration is still fitted.
        const auto hasResult = [this] { return !m_forHit && CalibrationFitted(); };
        const auto caption = [] {
            return GetResText(Str::BuildCurve) + (CalibrationFitted() ? u' ' + FitEsdLine() : QString());
        };
        // A zoom window too narrow for TakeViewIfWide() leaves the range alone and starts no
        // calibration.
        auto& range = Label("RangeLabel", Str::RangeOfFit).Tip(Str::TakeZoomWindowTip).OnDoubleClick([this] {
            if (FitRange.TakeViewIfWide())
                Recalibrate();
        });
        // The first two limits change the fit and so repeat it. The plot scale only affects how
        // the result is shown, and announces a change without calibrating.
        const Form limits{
            {Str::OutlierSigma, Number("Outlier", CalibSet.OutlierFactor)
                                    .Range(0.5, 6)
                                    .LeastChange(0.01)
                                    .Decimals(2)
                                    .OnChange(recalibrate)},
            {Str::ErrorWindow,
             Number("ErrWin", CalibSet.ErrorWindow).Range(0.05, 1).LeastChange(0.01).Decimals(2).OnChange(recalibrate)},
            {Str::PlotScale, Number("cScale", CalibSet.PlotScale).Range(5, 50).Notifies(Changed::Calibration)},
        };
        // What the last calibration's curve says against itself, under its figures.
        const auto doubts = [] { return CurrentCalibrationDoubts().join('\n'); };
        // The same function gives the text and the visibility, so the label goes away as soon as
        // the doubts do. It is called twice for that.
        auto& doubted = Label("Doubts", doubts).Wrapped().VisibleIf([doubts] { return !doubts().isEmpty(); });
        // The main button has two meanings. Normally it calibrates and leaves the window open; for
        // a hit it accepts the dialog, which OpenCalibration() passes on as the answer.
        return Column{
            Label("BuildCaption", caption),
            LineSourceRow(),
            Row{Options("PolyOpt", {Str::ZeroOffset, Str::LinearFit, Str::ParabolicFit}, CalibSet.PolyOrder)
                    .OnChange(recalibrate),
                Stretch{}, limits},
            Row{range, Stretch{}, FitRange.FromField("xbeg").LeastChange(0.1).OnChange(recalibrate),
                FitRange.ToField("xend").LeastChange(0.1).OnChange(recalibrate)},
            doubted,
            Stretch{},
            Row{Button("cBuild", Str::CalibrateButton, [this] { m_forHit ? accept() : Recalibrate(); })
                    .Default()
                    .EnabledIf([this] { return CanCalibrate(); }),
                Button("cReport", Str::ReportDots, ShowReport).EnabledIf(hasResult),
                Button("SaveOK", Str::SaveCurve, SaveThetaCurve).EnabledIf(hasResult), Stretch{},
                Button("cReset", Str::Reset, [this] { Reset(); })},
        };
    }

    Item StoredPage()
    {
        // The wish to see the curve is remembered apart from its existence. After the last curve
        // is erased the box hides, and the button's caption goes back to viewing.
        const auto curveShown = [this] { return m_curveShown && HasCurve(); };
        // A selection of -1 is shown as entry 0, the placeholder, without changing CurveSel. A
        // choice by the user is stored as it comes.
        const Bound<int> selected([] { return std::max(CalibSet.CurveSel, 0); },
                                  [](int index) { CalibSet.CurveSel = index; });
        const Column options{
            Options("optSwap", {Str::OverlayCalibrated, Str::ReplaceOriginal}, CalibSet.ApplyReplace),
            Check("AutoOK", Str::CalibrateOnLoading, CalibSet.CalibrateOnLoad),
        };
        return Column{
            Str::ExistingCurves,
            Choice("Curve", CurveNames, selected).EnabledIf(HasCurve),
            options,
            CalibrationCurveBox().VisibleIf(curveShown),
            Stretch{},
            Row{Button("ApplyOK", Str::Apply, [] { Calibrate(CurveUse::Offer); }).EnabledIf([] {
                    return HasCurve() && ScanCount() > 0;
                }),
                Button(
                    "FlipOK", [=] { return curveShown() ? Str::HideCurve : Str::ViewCurve; },
                    [this] { m_curveShown = !m_curveShown; })
                    .EnabledIf(HasCurve),
                Button("ViewOK", Str::ReportDots, [] { ViewFile(CurveReportFile()); })
                    .Tip(CurveReportFile)
                    .EnabledIf([] { return HasCurve() && SafeFileLen(CurveReportFile()) > SmallestReport; }),
                Stretch{}, Button("EraseOK", Str::Erase, EraseCalibCurve).EnabledIf([] {
                    // HasCurve() must be tested first, as it guards the indexing after it. Shared
                    // curves cannot be erased from here.
                    return HasCurve() && !CalibCurves[CalibSet.CurveSel].CurveShared;
                })},
        };
    }

    // Must stay ahead of m_standards, whose initializer depends on it.
    bool m_forHit;
    QStringList m_standards;
    bool m_curveShown = false;
    // The wavelength the present lines were placed with, compared when a new one is announced.
    float m_lambda = Lambda();
};

bool OpenCalibration()
{
    // Reads the request and clears it in one step. The flag is thus false while the question is
    // open, and a cancelled dialog cannot leave it set.
    if (!std::exchange(CalibSet.CalibBusy, false))
        return OpenWindow<xTheta>();
    // The tool window has the same WindowId, so it is closed before the modal one is made.
    CloseWindow(WindowId::xTheta);
    // The assignment is also the return value: true in both places if the user accepted, false if
    // not.
    return CalibSet.CalibBusy = xTheta(LineSource::Hit).Open();
}

const Registration registration{[] { RegisterWindow(WindowId::xTheta, OpenCalibration); }};

} // namespace

} // namespace kelo
