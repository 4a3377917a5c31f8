// The window with the options and commands of profile fitting.

#include "engine/core/activitylog.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/fitting/fitoptions.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/fitting/stripping.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/presets.h"
#include "engine/services/files/scanexport.h"
#include "engine/workspace/clearing.h"
#include "gui/fitting/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"

#include <QApplication>

namespace kelo {

namespace {

constexpr int Place = 40;

bool HasPattern()
{
    return ScanCount() > 0;
}

// A user anode rules K-alpha2 out whatever the line; with another anode only the K-beta line does.
bool CanHaveKa2()
{
    return PlotState.AnodeIndex != UserAnode && Prefs.WaveLine != AnodeLine::KBeta;
}

// This can only clear the flag: going back to an anode that allows K-alpha2 does not tick it
// again.
void DropImpossibleKa2()
{
    Ka2Present = Ka2Present && CanHaveKa2();
}

/// A display option that switches `other` on rather than leave both off.
Bound<bool> OneOfTwo(bool& option, bool& other)
{
    // Switching the overall profile off while the individual ones are off turns those on;
    // switching an option on leaves the other as it is. Both flags are held by reference, so they
    // must outlive the control.
    return {[&option] { return option; },
            [&option, &other](bool on) {
                option = on;
                other = other || !on;
            }};
}

/// What a command did that the next change of the profiles undoes: replacing the data by the fit once is enough,
/// and a fit over all scans that failed fails again until the profiles change.
struct SpentCommands {
    bool DataReplaced = false;
    bool ScanFitFailed = false;
};

// The handlers hold `spent` by reference, so it has to live as long as the controls; the window
// passes its own member.
Item DisplayOptions(SpentCommands& spent)
{
    const auto option = [](const QString& name, ResText caption, Bound<bool> value) -> Item {
        return Check(name, caption, std::move(value)).Notifies(Changed::Fits);
    };
    const auto replaceData = [&spent] {
        // The flag is set after the call, because a Changed::Fits handled during it resets the
        // whole record and would wipe a flag set earlier.
        ReplaceDataByFit();
        spent.DataReplaced = true;
    };
    auto& replace = Button("PFitSwap", Str::ReplaceData, replaceData).EnabledIf([&spent] {
        return HasRefinedFits() && !spent.DataReplaced;
    });
    auto& noise = Number("txtSwap", FitSetup.NoiseFactor).Range(0, 9).Clamp().StoreOnLeaving().Decimals(2).Width(4);
    return Group{Str::DisplayOptions,
                 Column{
                     option("PFitOver", Str::OverallProfile, OneOfTwo(FitSetup.OverOption, FitSetup.PeakOption)),
                     option("PFitPeak", Str::IndividualProfiles, OneOfTwo(FitSetup.PeakOption, FitSetup.OverOption)),
                     option("PFitFill", Str::PaintIndividuals, FitSetup.FillOption),
                     option("PFitDiff", Str::DifferencePattern, FitSetup.DiffOption),
                     option("PFitBGCV", Str::BackgroundCurve, FitSetup.BackCurveOption),
                     option("PFitLine", Str::LineMarker, FitSetup.LineOption),
                     Stretch{},
                     Row{replace, noise.Tip(Str::NoiseTip)},
                 }};
}

// The parameters are start values, and a change to one is passed on to existing profiles through
// IfResetting. The command row lies outside the body that its roll-up button is given, so the body
// has to be built first.
class xPFit : public ToolWindow {
public:
    xPFit() : ToolWindow(WindowId::xPFit, Str::ProfileFittingTitle, Place)
    {
        // Runs before the controls exist, so that the K-alpha2 box starts in agreement with the
        // anode, and again when the wavelength or the scans change.
        DropImpossibleKa2();
        On(Changed::Wavelength | Changed::Scans, DropImpossibleKa2);
        On(Changed::Fits, [this] { m_spent = {}; });
        auto& body = Panel("Body", Column{Row{Grow(ProfileParameters()), DisplayOptions(m_spent)}, OptionCommands()});
        SetLayout(Column{FitCommands(RollUpButton(body)), body});
    }

private:
    Item FitCommands(Item rollUp)
    {
        const auto report = [] { ToggleReport(WindowId::xFWHM, SideList::Profiles); };
        return Tight(Row{CloseButton("PFitQuit"),
                         Button("PFitInit", Str::Initialize, InitializeProfiles).EnabledIf(HasPattern),
                         Button("PFitOK", Str::Refine, Command::FitProfiles).Default(),
                         Button("PFitList", Str::Report, report).EnabledIf(HasFits),
                         Button("PFitAll", Str::FitAllPeaks, Command::SetupFitPeaks),
                         Button("FitScan", Str::FitAllOverlays, [this] { FitAllOverlays(); }).EnabledIf([this] {
                             return CanFitAllScans() && !m_spent.ScanFitFailed;
                         }),
                         Stretch{}, rollUp},
                     2);
    }

    /// The fit over all scans changes which scan is the current one, so the mouse tool must hold on to nothing.
    void FitAllOverlays()
    {
        ResetZoomTool();
        // Success leaves the button enabled. After a failure the flag is set last, so that a
        // Changed::Fits handled within the fit cannot clear it.
        if (!FitAllScans()) {
            m_spent.ScanFitFailed = true;
            Beep();
        }
    }

    Item OptionCommands()
    {
        const auto stripKa2 = [] {
            StripKa2ByFit();
            WriteLog(Str::StripKa2, {});
        };
        const auto exportTraces = [] { ExportScanAs(ScanExport::FittedProfiles); };
        const Presets presets("fList",
                              {"pfp", " [" + GetResText(Str::CurrentSettings) + "]", ReadFitPreset, WriteFitPreset});
        presets.Box->Notifies(Changed::Fits);
        return Tight(Row{HelpButton(), Button("PFitHome", Str::Reset, DefaultFitSetup).Notifies(Changed::Fits),
                         Button("PFitKal1", Str::StripKa2Button, stripKa2).Tip(Str::StripFittedKa2).EnabledIf([] {
                             return FitsHoldKa2() && HasRefinedFits();
                         }),
                         Button("PFitFile", Str::Export, exportTraces).EnabledIf(HasRefinedFits), presets.Save,
                         Grow(presets.Box), presets.Erase},
                     2);
    }

    Item ProfileParameters()
    {
        auto& kind = Options("PFitType", {Str::PearsonVII, Str::PseudoVoigt}, FitSetup.NewShape).Across();
        kind.OnChange(IfResetting(ApplyKindToProfiles));
        // The position in the list is the value of BackTerms itself: 0 for the fixed background, 1
        // for the level one, 5 for the quartic. The entries must therefore keep their order. A
        // choice goes through SetBackTerms rather than straight into the field.
        auto& background = Choice("PFitBack",
                                  {Str::FixedBackground, Str::LevelBackground, Str::LinearBackground,
                                   Str::ParabolicBackground, Str::CubicBackground, Str::QuarticBackground},
                                  {[] { return FitSetup.BackTerms; }, SetBackTerms});
        auto& ka2 = Check("PFitKal2", Str::Ka2Present, Ka2Present).EnabledIf(CanHaveKa2).Notifies(Changed::Fits);
        // Ticking this applies nothing by itself; it lets later changes of the other controls
        // through to the existing profiles.
        auto& reset = Check("ApplyOK", Str::ResetExistingProfiles, m_resetExisting);
        return Group{
            Str::ProfileParameters,
            Column{
                kind,
                Grid{ShapeRow(InitialExponent, Str::Exponent, 0.5, 5, background),
                     ShapeRow(InitialMixing, Str::Lorentzian, 0, 1, ka2),
                     ShapeRow(InitialSkewness, Str::Skewness, -0.9, 0.9, reset)},
                Rule(),
                Grid{WidthRow(),
                     {Str::InitialLocation, Option("OptPP(0)", Str::PeakSearch, Is(FitSetup.FromOverlays, false)),
                      Option("OptPP(1)", Str::PdfOverlays, Is(FitSetup.FromOverlays, true))}},
                Stretch{},
            }};
    }

    /// A start value, with the box that fixes it and something else beside it.
    std::vector<Item> ShapeRow(InitialIndex value, ResText caption, double lowest, double highest, Item beside)
    {
        // `value` picks the control names and the start value, while FixFlagOf translates it to a
        // place in LockFlags, so the two arrays need not share an order.
        auto& fix = Check(Indexed("cLock", value), caption, FitSetup.LockFlags[FixFlagOf(value)]);
        fix.Tip(Str::FixParameterTip).OnChange(IfResetting([value] { ApplyFixToProfiles(value); }));
        auto& number = Number(Indexed("PFitSkew", value), FitSetup.InitialShape[value])
                           .Range(lowest, highest)
                           .LeastChange(0.001)
                           .Decimals(3);
        number.OnChange(IfResetting([value] { ApplyShapeToProfiles(value); }));
        return {fix, number, beside};
    }

    std::vector<Item> WidthRow()
    {
        const auto apply = IfResetting(ApplyWidthToProfiles);
        // Both options are bound to the same flag with opposite values, so choosing one gives up
        // the other.
        auto& curve = Option("OptFW(0)", Str::FwhmCurve, Is(FitSetup.UseInitialWidth, false)).OnChange(apply);
        auto& specify = Option("OptFW(1)", Str::SpecifyIs, Is(FitSetup.UseInitialWidth, true)).OnChange(apply);
        auto& width = Number("UseFW", FitSetup.InitialWidth).Range(0, 50).Decimals(3);
        // With a step of 0.02 the least width is 0.06, so 0.05 is refused. The test for more than
        // 0 matters when the step is 0, where the first condition alone would let 0 pass.
        width.Accept([](double typed) { return float(typed) >= 3 * CurrentScan.StepSize && typed > 0; });
        // A typed width first selects the specified width as the mode, so that `apply` finds the
        // flag already set.
        width.OnChange([] { FitSetup.UseInitialWidth = true; }).OnChange(apply);
        // Entering the box selects its option. A click is used rather than setting the flag, so
        // that the option's own handler runs too. The signal comes from the application, which
        // outlives the window; with the box as context the connection ends with the box.
        connect(qApp, &QApplication::focusChanged, &width, [&](QWidget*, QWidget* focused) {
            if (focused == &width && !FitSetup.UseInitialWidth)
                specify.click();
        });
        return {Str::InitialWidth, curve, Row{specify, width}};
    }

    /// Runs `apply` only while "Reset Existing Profiles" is ticked.
    std::function<void()> IfResetting(std::function<void()> apply)
    {
        // The conditions are tested when a control changes, not when the handler is built, so one
        // handler serves both states of the tick. Without fits `apply` does not run either.
        return [this, apply = std::move(apply)] {
            if (m_resetExisting && HasFits())
                apply();
        };
    }

    // Starts unticked in each new window and is kept apart from FitSetup, so presets do not carry
    // it.
    bool m_resetExisting = false;
    SpentCommands m_spent;
};

const Registration registration{[] { RegisterWindow<xPFit>(WindowId::xPFit); }};

} // namespace

} // namespace kelo
