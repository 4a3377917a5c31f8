// The simulation window. Over the search/match results it simulates the checked hits, otherwise the shown overlays.

#include "engine/core/commands/preferences.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/services/files/presets.h"
#include "engine/services/work/loadedscans.h"
#include "engine/simulation/phasesizes.h"
#include "engine/simulation/simulation.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/simulation/strings.h"
#include "gui/simulation/structureprofile.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace kelo {
namespace {

// Asked anew at each call and not remembered, so the list, its edits and the buttons follow the
// results window as it opens and closes.
PhaseSource Source()
{
    return FormOpen(WindowId::xMatch) ? PhaseSource::SearchMatch : PhaseSource::Overlays;
}

bool OverSearchMatch()
{
    return Source() == PhaseSource::SearchMatch;
}

// The change handler of the profile controls. Over the search/match results a change is simulated
// at once; over the overlays it does nothing, and the user starts a run with a button.
void SimulateSM()
{
    if (OverSearchMatch())
        SimulateSearchHits();
}

// Builds a numeric field for a profile setting. The value is stored when the field is left, not at
// each keystroke, so a half-typed number starts no simulation.
NumberField& Limited(const QString& name, Bound<double> value, double lowest, double highest, int decimals)
{
    auto& field = Number(name, std::move(value)).Range(lowest, highest).Clamp().Decimals(decimals).Width(5);
    return field.StoreOnLeaving().OnChange(SimulateSM);
}

/// With the pattern's background, a new scan must have the pattern's points.
bool FreeRange()
{
    return !SimSettings.AddBackground;
}

/// The overlays' lines give the range only while their option is offered; it keeps its value meanwhile.
void ApplyAutoRange()
{
    // The option is masked here and not cleared: with AutoRange on, a background makes this pass
    // false, and after the background is switched off the next call passes true again.
    SetSimRange(SimSettings.AutoRange && FreeRange());
}

// Without a scan there is no step to take over, so the step keeps its value; the range is set in
// either case.
void TakePatternPoints()
{
    if (ScanCount() > 0)
        SimSettings.StepSize = CurrentScan.StepSize;
    ApplyAutoRange();
}

// Follows the background option. Switched on, it replaces the typed step and range with the
// pattern's; switched off, it leaves them as they stand, free to be edited.
void SyncRangeFromScan()
{
    if (!FreeRange())
        TakePatternPoints();
}

void FollowPatternAndOverlays()
{
    // Must come before the range is set, because FreeRange() reads this flag. The &= can clear the
    // option when the pattern has no background, but never switches it on.
    SimSettings.AddBackground &= HasBackground();
    TakePatternPoints();
    SetSimNames();
}

/// The pattern's points and range, with the names left as they are: what the window takes when no overlay exists.
void FollowPatternOnly()
{
    SimSettings.AddBackground &= HasBackground();
    if (ScanCount() > 0)
        SimSettings.StepSize = CurrentScan.StepSize;
    // Passes false even if AutoRange is set, so the overlays' lines have no say in the range here.
    SetSimRange(false);
}

/// Who the window opens for: the main window and the results window, or the structure window.
enum class Opener { Overlays, Structure };

// Fill and edit both go through SimulatedPhases(Source()), and the row number is the one link
// between them: the table must keep the order of that list.
ListContent PhaseList()
{
    const auto fill = [] {
        Table table{.Columns = {{SizeUnitCaption(true), Align::Right, true},
                                {Str::PdfNumber, Align::Left},
                                {Str::PhaseId, Align::Left}}};
        for (const SizedPhase& phase : SimulatedPhases(Source()))
            table.AddRow({FormatSize(*phase.CrystalSize), phase.Label, phase.Caption});
        return table;
    };
    // Rows count from 1, so row 1 edits the phase at index 0. Text that is no number leaves the
    // size alone.
    const auto edit = [](int row, int, const QString& text) {
        // CrystalSize is a pointer: the assignment reaches the size that the phase refers to,
        // although the list of phases itself is a temporary.
        if (const std::optional<double> typed = TypedNumber(text)) {
            *SimulatedPhases(Source()).at(size_t(row - 1)).CrystalSize = TypedCrystalSize(*typed, LargestPhaseSize);
            // The overlay and hit lists show the sizes too.
            Notify(Changed::Overlays | Changed::Hits);
        }
        SimulateSM();
    };
    return {.Fill = fill, .Follows = Changed::Overlays | Changed::Hits | Changed::Wavelength, .OnEdit = edit};
}

// The controls write straight into the shared SimSettings, which the runs then use; the window
// itself keeps just what concerns its display and the repetition of a run. The fields it holds
// pointers to are those that it must focus or recognise in events later.
class xSimu : public Window {
public:
    explicit xSimu(Opener opener = Opener::Overlays);

protected:
    bool eventFilter(QObject* field, QEvent* event) override;

private:
    Item ProfileParameters();
    Item NewPattern();
    Item Buttons();

    // The size list and the new pattern's fields take turns in the same place: the constructor
    // shows one by this condition and the other by its negation. Over the search/match results the
    // list always has it.
    bool ListShown() const { return m_sizesShown || OverSearchMatch(); }
    void Run(SimulationMode mode);
    void Create();
    void FocusNewPatternField(QWidget& field);
    void EstimateOrHideSizes();
    void StepAndRun(const QObject* field, int direction);

    // Set by ProfileParameters(). The event filter compares addresses with these two to tell which
    // parameter a key or the wheel is to step.
    NumberField* m_size = nullptr;
    NumberField* m_strain = nullptr;
    TextField* m_file = nullptr;
    TextField* m_title = nullptr;
    // Empty until Run() is first called. Stepping the size or strain repeats this mode and is
    // refused while there is none.
    std::optional<SimulationMode> m_lastRun;
    bool m_sizesShown = false;
    // Opened for the structure's profile, the window offers no run of the overlays until they, the peaks or the hits
    // change.
    bool m_runsHeld = false;
};

// Modal only when opened over the search/match results in the ordinary way; the structure window
// gets a tool window even while those results are open.
xSimu::xSimu(Opener opener)
    : Window(OverSearchMatch() && opener == Opener::Overlays ? Kind::Modal : Kind::Tool, WindowId::xSimu,
             Str::SimulationTitle, 13)
{
    m_runsHeld = opener == Opener::Structure;
    if (m_runsHeld)
        FollowPatternOnly();
    else
        FollowPatternAndOverlays();
    auto& phases = ListView("pList", PhaseList()).VisibleIf([this] { return ListShown(); });
    // At most about eight lines of text high; a longer list has to scroll.
    phases.setMaximumHeight(8 * fontMetrics().lineSpacing());
    SetLayout(Column{ProfileParameters(), Panel("NewPattern", NewPattern()).VisibleIf([this] { return !ListShown(); }),
                     phases, Buttons()});
    // The lines' widths follow the instrument's curve, which the FWHM Curve button lets the user change.
    On(Changed::Calibration, SimulateSM);
    // The window's own notices count too: estimating sizes, or typing a size into the list, sends
    // Changed::Overlays and so ends the hold.
    On(Changed::Overlays | Changed::Peaks | Changed::Hits, [this] { m_runsHeld = false; });
}

Item xSimu::ProfileParameters()
{
    SimSettingsRec& s = SimSettings;
    // The stored size is ten times the number shown in nanometres: a stored 250 reads 25 in that
    // unit and 250 otherwise. What is typed goes back through TypedCrystalSize.
    const Bound<double> size(
        [] { return SimSettings.CrystalSize / (Prefs.SizeUnit == LengthUnit::Nanometre ? 10.0 : 1.0); },
        [](double typed) { SimSettings.CrystalSize = TypedCrystalSize(typed, LargestCommonSize); });
    // The format ignores the number it is handed and formats the stored size, so the field reads
    // like the size list and the status line, which use FormatSize too.
    m_size =
        &Number("SimuSize", size).StoreOnLeaving().Format([](double) { return FormatSize(SimSettings.CrystalSize); });
    auto& strain = Limited("txStrain", s.Strain, 0, 25, 3);
    m_strain = &strain;
    m_size->Tip([] { return SizeUnitCaption(); }).OnChange(SimulateSM);
    // Must follow the assignment of m_size and m_strain, which the filter compares with every
    // object that receives an event.
    qApp->installEventFilter(this); // the keys of the two fields, and the wheel anywhere over the window

    // Switching this also decides who sets the step and range, hence its extra handler
    // SyncRangeFromScan in the grid below.
    auto& background = Check("SimuBack", Str::AddBackground, s.AddBackground).EnabledIf([] { return HasBackground(); });
    return Group{
        Str::ProfileParameters,
        Grid{
            {Option("SimuType(0)", Str::PearsonVII, Is(s.Shape, ProfileShape::PearsonVII)).OnChange(SimulateSM),
             Str::Exponent, Limited("SimuSkew(1)", s.Exponent, 0.5, 4, 3), Str::CrystalliteSize, *m_size},
            {Option("SimuType(1)", Str::PseudoVoigt, Is(s.Shape, ProfileShape::PseudoVoigt)).OnChange(SimulateSM),
             Str::Lorentzian, Limited("SimuSkew(2)", s.Mixing, 0, 1, 3), Str::LatticeStrain, strain},
            {Check("SimuKal2", Str::Ka2Present, Ka2Present).EnabledIf(ReadScansHoldKa2).OnChange(SimulateSM),
             Str::Skewness, Limited("SimuSkew(0)", s.Skewness, -0.9, 0.9, 3), Str::NoiseSigmas,
             Limited("SimuNois", s.NoiseLevel, 0, 9, 2)},
            {background.OnChange(SyncRangeFromScan).OnChange(SimulateSM),
             Row{Check("SimuAmor", Str::AddAmorphous, s.AddAmorphous).OnChange(SimulateSM),
                 Limited("SimuArea", s.AmorphousPercent, 0, 99, 0),
                 Limited("SimuPeak", s.AmorphousPeak, 0, 180, 2).Tip(Str::AmorphousAngle),
                 Limited("SimuWide", s.AmorphousWidth, 1, 50, 2).Tip(Str::FwhmDegrees)}},
        }};
}

Item xSimu::NewPattern()
{
    SimSettingsRec& s = SimSettings;
    // The start and end can be typed only while neither the background nor the overlays' lines fix
    // them. The step needs just FreeRange, as AutoRange does not govern it.
    const auto typedRange = [] { return FreeRange() && !SimSettings.AutoRange; };
    // The name is kept, and shown again, without its extension: the new scan's is always ".dif".
    m_file = &TextBox("SimuFile", {[] { return SimSettings.FileName; },
                                   [](const QString& name) { SimSettings.FileName = StripExt(name); }})
                  .MaxLength(60)
                  .StoreOnLeaving();
    // Stored trimmed, so a title of blanks alone counts as empty and Create() refuses it.
    m_title = &TextBox("SimuName", {[] { return SimSettings.Title; },
                                    [](const QString& title) { SimSettings.Title = title.trimmed(); }})
                   .MaxLength(80);

    // Start and end must stay at least one degree apart, each checked against the other's stored
    // value. With an end of 90, a start of 89 is accepted, but 89.5 and 0 are not.
    auto& start = Number("SimuXbeg", s.RangeStart).Accept([](double angle) {
        return angle > 0 && angle <= SimSettings.RangeEnd - 1;
    });
    // With a start of 5, an end of 6 is accepted, but 5.5 and 180 are not.
    auto& end = Number("SimuXend", s.RangeEnd).Accept([](double angle) {
        return angle >= SimSettings.RangeStart + 1 && angle < 180;
    });
    // The start, end and step share the width of the frame in thirds.
    const auto third = [](ResText caption, QWidget& field) { return Grow(Row{caption, Grow(field)}); };
    return Column{
        Label("PointCount", [] { return ResTextNum(Str::CreateNewPattern, SimPointCount()); }),
        Group{
            {},
            Column{
                Row{third(Str::StartAngle, start.Decimals(2).EnabledIf(typedRange)),
                    third(Str::FinalAngle, end.Decimals(2).EnabledIf(typedRange)),
                    third(Str::StepAngle,
                          Number("SimuStep", s.StepSize).Range(0.001, 1).Decimals(5).EnabledIf(FreeRange))},
                Grid{
                    {Str::FileName, *m_file,
                     Row{Check("SimuMaxT", Str::MaxRange, s.AutoRange).EnabledIf(FreeRange).OnChange(ApplyAutoRange)}},
                    {Str::ScanId,
                     Row{Grow(*m_title), Str::MaxIntensity, Limited("SimuMaxC", s.MaxCounts, 100, 1e8, 0).Width(8)}},
                },
            }},
    };
}

Item xSimu::Buttons()
{
    const auto hasPattern = [] { return ScanCount() > 0; };
    // New scans, curves and fits are made from overlays: without one, over the search/match
    // results or while the runs are held, their buttons are off.
    const auto canCreate = [this] { return OverlayCount() > 0 && !OverSearchMatch() && !m_runsHeld; };
    // Copies canCreate and hasPattern, because the buttons evaluate this long after Buttons() has
    // returned and its locals are gone.
    const auto canFit = [=] { return canCreate() && hasPattern(); };
    // A preset may hold settings that do not suit the current pattern, so background, points and
    // names are brought back in line after reading, whether or not it succeeded. The result goes
    // to the preset list.
    const auto readPreset = [](const QString& path) {
        const bool read = ReadSimPreset(path).has_value();
        FollowPatternAndOverlays();
        SimulateSM();
        return read;
    };
    const auto reset = [] {
        // Copied before the reset to tell afterwards whether the curve changed; the notice, which
        // makes others recompute, goes out only then.
        const auto widths = std::pair(FwhmCurveIndex, ConstantFWHM);
        DefaultsSCAN();
        // The defaults take the instrument's width curve back to a constant width, which every size and width follows.
        if (std::pair(FwhmCurveIndex, ConstantFWHM) != widths)
            Notify(Changed::Calibration | Changed::Peaks | Changed::Fits);
        FollowPatternAndOverlays();
        SimulateSM();
    };
    // Caption and action ask the same question, so they agree. Update goes through SimulateSM and
    // not Run(), so it sets no last run for the Alt keys to repeat.
    auto& overlay = Button(
        "SimuOver", [] { return OverSearchMatch() ? Str::Update : Str::Overlay; },
        [this] { OverSearchMatch() ? SimulateSM() : Run(SimulationMode::Curve); });
    return Column{
        Row{Grow(Presets("fList", {.Extension = "sps",
                                   .FirstEntry = SpInBrackets(Str::CurrentSettings),
                                   .Read = readPreset,
                                   .Write = WriteSimPreset,
                                   .EraseCaption = "X"})),
            Button("SimuXSZ", Str::EstimateSizes, [this] { EstimateOrHideSizes(); }).EnabledIf(hasPattern),
            Button("SimuView", Str::FwhmCurve, [] { Command::ShowPreferences(PrefsPage::Instrument); })},
        Row{Button("SimuScan", Str::Create, [this] { Create(); }).EnabledIf(canCreate),
            overlay.EnabledIf([=] { return OverSearchMatch() ? SMState.SimulateChecked : canFit(); }),
            Button("SimuLFit", Str::LeastSquaresFit, [this] { Run(SimulationMode::Fit); }).EnabledIf(canFit), Stretch{},
            Button("SimuHome", Str::Reset, reset), HelpButton(), CloseButton("SimuQuit")},
    };
}

// The mode is remembered whatever the run comes to, so StepAndRun() can repeat it with another
// size or strain.
void xSimu::Run(SimulationMode mode)
{
    m_lastRun = mode;
    DISimulate(mode);
}

void xSimu::Create()
{
    // The overlays may have changed since the range was last set. It is renewed before the checks,
    // so the point count tested below is that of the scan to be made.
    if (SimSettings.AutoRange)
        ApplyAutoRange();
    if (CheckFileName(SimSettings.FileName).isEmpty()) {
        ShowMsg(Str::EnterFileNameFirst, Msg::Information);
        FocusNewPatternField(*m_file);
    } else if (SimSettings.Title.isEmpty()) {
        ShowMsg(Str::EnterTitleFirst, Msg::Information);
        FocusNewPatternField(*m_title);
    } else if (CheckPointCount() && AskProceed(Str::WorkToBeErased)) {
        // The conditions above are tested left to right: the user is asked to give up the present
        // work only once the point count is accepted.
        Run(SimulationMode::NewScan);
    }
}

/// The field is asked for: the estimated sizes, which lie over the new pattern's fields, make way for it.
void xSimu::FocusNewPatternField(QWidget& field)
{
    // The flag must fall before the refresh, and the refresh must show the panel before the focus
    // is set, since a hidden field cannot take the focus at once.
    m_sizesShown = false;
    RefreshControls(this);
    field.setFocus();
}

void xSimu::EstimateOrHideSizes()
{
    // Over the overlays the button is a toggle: a second press just hides the list. Over the
    // search/match results the list cannot be hidden, so each press estimates anew.
    if (std::exchange(m_sizesShown, false) && !OverSearchMatch())
        return;
    const SizeEstimate estimate = EstimateSizes(Source());
    // One common size needs no list: it is reported in the status line, and the new pattern's
    // fields stay visible.
    if (estimate == SizeEstimate::Common)
        ShowStatus(Status::Logged, GetResText(Str::CrystalliteSize) + ' ' + FormatSize(SimSettings.CrystalSize));
    m_sizesShown = estimate == SizeEstimate::PerPhase;
    // Sent for every outcome, so the size list and the other views of the overlays refill from the
    // estimate.
    Notify(Changed::Overlays);
    SimulateSM();
}

// Direction 1 raises the parameter, -1 lowers it and 0 resets it.
void xSimu::StepAndRun(const QObject* field, int direction)
{
    Handler([=, this] {
        // The last run is tested first, so without one the parameter is not stepped either. A step
        // that reports failure ends in a beep and no run.
        if (m_lastRun && (field == m_size ? StepCrystalSize(direction) : StepStrain(direction)))
            DISimulate(*m_lastRun);
        else
            Beep();
    }).Run();
}

/// In the fields of size and strain, Alt with an arrow repeats the last run at once; so does the wheel with Shift, Ctrl
/// or Alt anywhere over the window while one of them has the focus.
bool xSimu::eventFilter(QObject* watched, QEvent* event)
{
    // Alt with Left or Right maps to 0, the reset.
    static const QMap<int, int> directions{{Qt::Key_Up, 1},     {Qt::Key_Plus, 1}, {Qt::Key_Down, -1},
                                           {Qt::Key_Minus, -1}, {Qt::Key_Left, 0}, {Qt::Key_Right, 0}};
    const bool stepped = watched == m_size || watched == m_strain;
    if (event->type() == QEvent::Wheel) {
        constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        const auto& wheel = static_cast<QWheelEvent&>(*event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // The focus, not the pointer, decides which parameter the wheel steps.
        QWidget* focused = focusWidget();
        if (!widget || widget->window() != this || (wheel.modifiers() & held) == 0 ||
            (focused != m_size && focused != m_strain))
            return Window::eventFilter(watched, event);
        // Alt turns the wheel sideways.
        const QPoint delta = wheel.angleDelta();
        // Only the sign of the turn counts: a delta of 120 gives 1 and one of -120 gives -1,
        // whatever the size. Without an earlier run the event is still consumed, but silently,
        // sparing a beep for each notch.
        if (m_lastRun)
            StepAndRun(focused, (delta.y() != 0 ? delta.y() : delta.x()) < 0 ? -1 : 1);
        return true;
    }
    // The filter sits on the whole application, so events of all other objects are passed on here
    // untouched.
    if (!stepped)
        return Window::eventFilter(watched, event);
    // The focus events are watched, not consumed: they run on to the base class below, and the
    // field still handles them.
    if (event->type() == QEvent::FocusIn && m_lastRun) {
        ShowStatus(Status::Plain, Str::FastSimulationHint);
    } else if (event->type() == QEvent::FocusOut && m_lastRun) {
        ShowIdle();
    } else if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<QKeyEvent&>(*event);
        // Other modifiers may be held as well, which matters on keyboards where plus needs Shift.
        // A matched key is consumed, so the field does not act on it too.
        if (key.modifiers().testFlag(Qt::AltModifier) && directions.contains(key.key())) {
            StepAndRun(watched, directions[key.key()]);
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}

bool OpenSimulationWindow()
{
    // Over the overlays the window is a tool window and outlives this call.
    if (!OverSearchMatch())
        return OpenWindow<xSimu>();
    CloseWindow(WindowId::xSimu); // One that the main window has opened cannot be reached from the results window.
    // The window is a temporary that is destroyed at the end of this statement, which suits the
    // modal kind chosen by the constructor: the user is done with it when Open() returns.
    return xSimu().Open();
}

} // namespace

bool ShowSimulationForStructure()
{
    return OpenWindow<xSimu>(Opener::Structure);
}

namespace {

// Registered with a function and not by its type, because the way to open the window depends on
// whether the search/match results are open.
const Registration registration{[] { RegisterWindow(WindowId::xSimu, OpenSimulationWindow); }};

} // namespace
} // namespace kelo
