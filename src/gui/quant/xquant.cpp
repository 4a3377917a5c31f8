// The quantitative analysis from profile-fitted peaks: the phases with their values and results, the peaks of the
// selected phase or the charts, and the profiles that belong to it.

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/fitting/profiles.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/page/printing.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/quant/quantchart.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/assay.h"
#include "engine/quant/march.h"
#include "engine/quant/phaseprofiles.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardreader.h"
#include "engine/reports/quantreport.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/plotimage.h"
#include "engine/services/view/zeroshiftwatch.h"
#include "engine/structures/formula.h"
#include "engine/structures/massabsorption.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/presets.h"
#include "gui/kit/splitlength.h"
#include "gui/kit/windows/window.h"
#include "gui/quant/chartoptions.h"
#include "gui/quant/chartpane.h"
#include "gui/quant/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kelo {
namespace {

constexpr int Place = 45;
// Wavelength: a new anode, unit or number of decimals, after which every result list is filled again.
constexpr Changes Follows = Changed::Overlays | Changed::Fits | Changed::Settings | Changed::Wavelength;

constexpr std::pair PaneWidths{900, 2100};   // twips of the side panel
constexpr std::pair ListHeights{750, 12000}; // twips of the phase list

/// Sizes and factors from a settings or parameter file that lie outside what the window offers go back to their
/// defaults: the side panel's width, the phase list's height, the error bars' and the charts' sizes and depths.
void CheckQuantOptions()
{
    constexpr std::pair Scales{0.5F, 1.5F};
    const QuantSetupRec usual;
    QuantSplitters& panes = QuantSetup.QuantWindow;
    if (panes.PaneWidth < PaneWidths.first || panes.PaneWidth > PaneWidths.second)
        panes.PaneWidth = usual.QuantWindow.PaneWidth;
    const double screen = ToTwips(QGuiApplication::primaryScreen()->size().height());
    if (panes.ListHeight < ListHeights.first || panes.ListHeight >= screen)
        panes.ListHeight = usual.QuantWindow.ListHeight;
    if (QuantSetup.ErrorBarSigmas == 0)
        QuantSetup.ErrorBarSigmas = usual.ErrorBarSigmas;
    for (float* scale : {&QuantSetup.ScreenScale, &QuantSetup.ReportScale})
        if (*scale < Scales.first || *scale > Scales.second)
            *scale = 1;
    // The solid pies: the flattest and the thickest.
    if (QuantSetup.PieTilt < 0.5F || QuantSetup.PieTilt > 0.9F)
        QuantSetup.PieTilt = 0.9F;
    if (QuantSetup.Depth3D < 0.01F || QuantSetup.Depth3D > 0.2F)
        QuantSetup.Depth3D = usual.Depth3D;
    // The phase list's first column, in twips.
    if (QuantSetup.QuantColWidth > 6000)
        QuantSetup.QuantColWidth = 900;
    if (QuantSetup.QuantColWidth <= 0)
        QuantSetup.QuantColWidth = 90;
}

/// The analysis that is loaded is not read again, which would fit its profiles anew, unless its phases have gone.
bool ReadQuantPreset(const QString& path)
{
    if (OverlayCount() > 0 && !QuantFileName.isEmpty() && BaseName(path) == QuantFileName)
        return false;
    const bool read = ReadQuantFile(path);
    if (read) {
        CheckQuantOptions();
        Notify(Changed::Overlays | Changed::Fits);
    }
    return read;
}

/// A new analysis keeps the phases and profiles, but no calibration mixtures.
void NewAnalysis()
{
    QuantSamples.resize(1);
    MixturePhases = {};
    QuantFileName.clear();
    for (const WindowId window : {WindowId::xInternal, WindowId::xExternal, WindowId::xSpiking})
        CloseWindow(window);
    Notify(Changed::Settings);
}

bool WriteQuantPreset(const QString& path)
{
    if (const QStringList lines = MixturesOutOfPlace(); !lines.isEmpty()) {
        ShowMsg(lines.join('\n'), Msg::Exclamation);
        return false;
    }
    const int unmeasured = SaveQuantFile(path);
    ShowOutputPath(path);
    // The analysis is saved all the same; the calibrations go on without this pattern.
    if (unmeasured > 0)
        MsgNote(ResTextSub(Str::NotKeptAsMixture, RefOverlay[unmeasured].Name.trimmed()));
    return true;
}

/// Prints the report, and files it too if the user wants a report with each printout and it has none yet.
void PrintAndFile(PrinterDialog dialog)
{
    if (!PrinterSetup(dialog, Prefs.ReportOrientation) || !PrintQuantReport())
        return;
    if (const auto path = CompanionMissing("rir"))
        SaveQuantReport(*path);
}

class xQuant : public ToolWindow {
public:
    xQuant()
        : ToolWindow(
              WindowId::xQuant, [] { return GetResText(Str::DefaultQuantTitle) + " - " + PatternCaption(); }, Place)
    {
        LogsLaunch();
        CheckQuantOptions();
        TakeUpLastAnalysis();
        MatchProfilesToPhases();
        // Weights left from before the profiles were given other lines, with the window closed, go as they would
        // have gone in it.
        if (ForgetWeightsOfAnotherMatch())
            Notify(Changed::Overlays);
        CountPhaseLines();
        PrepareQuantPhases();
        StoreSampleTotals();
        m_doubts = ComputedResultDoubts();
        m_phase = QuantPhaseCount() > 0 ? 1 : 0;
        m_peak = FirstPeak();
        m_matchedOn = CurrentLineMatchBasis();
        m_assignedAs = ProfileAssignments();
        On(Changed::Overlays | Changed::Fits, [this] { Refresh(); });
        // The absorption that a formula gives is that of the anode in use.
        On(Changed::Wavelength, [] {
            if (PrepareQuantPhases())
                Notify(Changed::Overlays);
        });
        On(ZeroShiftNotices, WhenZeroShiftMoves([this] { Refresh(); }));
        auto* chart = new ChartPane([this] { return m_phase; });
        auto& peaks = Panel("sPanel", Grow(PeakList())).VisibleIf([this] { return !m_showGraph; });
        auto& graph =
            Panel("gPanel", Column{Grow(chart), ChartOptions([this] { return m_phase; }, [] { return HasResults(); })})
                .VisibleIf([this] { return m_showGraph; });

        // The side panel and the phase list keep the width and height that the user drags them to.
        auto* lower = new QWidget;
        LayOut(*lower, Column{EditRow(), Grow(peaks), Grow(graph)});
        auto* right = new QSplitter(Qt::Vertical);
        right->setChildrenCollapsible(false);
        TableView& phases = PhaseList();
        phases.setMinimumHeight(8 * phases.fontMetrics().lineSpacing()); // a heading, four rows and a scroll bar
        right->addWidget(&phases);
        right->addWidget(lower);
        right->setStretchFactor(1, 1);
        auto* side = new QWidget;
        LayOut(*side, SidePanel());
        auto* panes = new QSplitter(Qt::Horizontal);
        panes->setChildrenCollapsible(false);
        panes->addWidget(side);
        panes->addWidget(right);
        panes->setStretchFactor(1, 1);
        KeepFirstLength(
            *panes, []() -> int& { return QuantSetup.QuantWindow.PaneWidth; }, PaneWidths.first, PaneWidths.second);
        KeepFirstLength(
            *right, []() -> int& { return QuantSetup.QuantWindow.ListHeight; }, ListHeights.first, ListHeights.second);
        // A list of more phases than its rows show grows to show them all, when it opens and when phases come, until
        // the user drags it to a height of their own, which it keeps from then on.
        const auto showPhases = [right, &phases, shown = std::make_shared<int>(0)] {
            const bool dragged = QuantSetup.QuantWindow.ListHeight != QuantSplitters().ListHeight;
            if (const int count = QuantPhaseCount(); count > *shown && !dragged)
                GrowFirstPart(*right, [&phases, count] {
                    return phases.HeightOfRows(count) + phases.horizontalScrollBar()->sizeHint().height();
                });
            *shown = QuantPhaseCount();
        };
        showPhases();
        On(Changed::Overlays, showPhases);

        // What the profiles and the corrections say against the weights stays beside them after the note has gone.
        auto& doubts = Label("Doubts", [this] { return m_doubts.join('\n'); }).Wrapped().VisibleIf([this] {
            return !m_doubts.isEmpty();
        });
        auto& body = Panel("QuantBody", Column{Grow(panes), doubts, BottomBar()});
        SetLayout(Column{TopRow(body), Grow(body)});
        Sizable(1180, 660);
    }

private:
    OverlayRec* Phase() const
    {
        return RefOverlay.Has(m_phase) && m_phase <= QuantPhaseCount() ? &RefOverlay[m_phase] : nullptr;
    }
    bool HasPhase() const { return Phase() != nullptr; }

    /// The analysis saved or loaded last is taken up again by a window that opens on neither profiles nor phases;
    /// with either of them there, it starts as a new analysis, without the calibration mixtures of the last one.
    static void TakeUpLastAnalysis()
    {
        if (HasFits() || OverlayCount() > 0) {
            NewAnalysis();
            return;
        }
        const QString path = DataFileName(QuantFileName + '.' + QuantFileExtension, QuantFileExtension);
        if (!QuantFileName.isEmpty() && QFileInfo::exists(path))
            ReadQuantPreset(path);
    }

    /// Profiles fitted, moved or erased elsewhere, phases whose lines came, went or moved, or a display zero shift that
    /// moves every profile, are matched again, as when the window opened. The window's own changes, and changes that
    /// move nothing, keep the user's assignments.
    void Refresh()
    {
        if (LineMatchBasis now = CurrentLineMatchBasis(); now != m_matchedOn) {
            m_matchedOn = std::move(now);
            if (!m_ownChange) {
                CollectOverlayLines();
                CountPhaseLines();
                PrepareQuantPhases();
                Notify(Changed::Fits); // the phases' line counts, as an assignment by hand tells them
            }
        }
        // The weights worked out went with the profiles as they were assigned, as when the user moves one: a match
        // here or elsewhere that gives a profile another phase or line takes them away, one that changes none keeps
        // them.
        if (std::vector<ProfileAssignment> now = ProfileAssignments(); now != m_assignedAs) {
            m_assignedAs = std::move(now);
            if (!m_ownChange) {
                ForgetComputedWeights();
                m_calculated.reset();
                Notify(Changed::Fits);
            }
        }
        // Phases that went and came again, as a loaded analysis brings them, leave the first one selected.
        if (m_phase < 1 || m_phase > QuantPhaseCount())
            m_phase = QuantPhaseCount() > 0 ? 1 : 0;
        if (!FitProfile.Has(m_peak) || FitProfile[m_peak].Phase != m_phase)
            m_peak = FirstPeak();
        StoreSampleTotals();
        m_doubts = ComputedResultDoubts();
    }

    /// The profile of the first row of the selected phase's peaks; 0 for none.
    int FirstPeak() const
    {
        const Table peaks = QuantPeakTable(m_phase);
        return peaks.RowCount() > 0 ? peaks.Row(1).Key : 0;
    }

    /// Weighs as the assay of a macro does: on the counts as measured, with profiles fitted at the phases' lines where
    /// there are none yet, and with those that the user fitted where there are.
    void Calculate(QuantMode mode)
    {
        const QScopedValueRollback own(m_ownChange, true);
        m_calculated = mode;
        FitAssayProfiles();
        CalculateQuant(mode);
        Notify(Changed::Overlays);
    }

    /// Repeats the last calculation, weights or RIRs, after a change of what it measures; none before the first.
    /// Weights worked out before the window opened, by it or by a macro, are worked out again: by the measure and
    /// correction they came from, they are not those of the ones chosen now. Where they cannot be, they go.
    void Recalculate()
    {
        const bool weighed = std::ranges::any_of(RefOverlay, &OverlayRec::WtComputed);
        const std::optional<QuantMode> last = m_calculated ? m_calculated
                                              : weighed    ? std::optional(QuantMode::Weights)
                                                           : std::nullopt;
        if (last && CanCalculate(*last)) {
            Calculate(*last);
        } else if (weighed) {
            ForgetComputedWeights();
            m_calculated.reset();
            Notify(Changed::Overlays);
        }
    }

    Item TopRow(QWidget& body)
    {
        // The analysis chosen in the list is saved over as it is, with the current pattern among its mixtures.
        const Presets presets("fList", {.Extension = QuantFileExtension,
                                        .FirstEntry = GetResText(Str::NewQuantAnalysis),
                                        .Read =
                                            [this](const QString& path) {
                                                const QScopedValueRollback own(m_ownChange, true);
                                                return ReadQuantPreset(path);
                                            },
                                        .Write = WriteQuantPreset,
                                        .ChooseFirst = NewAnalysis,
                                        .Chosen = QuantFileName,
                                        .SaveOverChosen = true});
        // An analysis is its phases and the profiles fitted to them.
        presets.Save->EnabledIf([] { return HasFits() && OverlayCount() > 0; });
        // The list shows its first entry whole however narrow the window.
        const auto firstEntry = int(GetResText(Str::NewQuantAnalysis).size());
        presets.Box->Width(firstEntry, firstEntry);
        return Tight(Wrap{CloseButton(),
                          Button("PFitOK", Str::Refine,
                                 [] {
                                     RefineQuantProfiles();
                                     Notify(Changed::Fits);
                                 })
                              .EnabledIf(HasFits),
                          Button("CalcWTP", Str::CalcWeights, [this] { Calculate(QuantMode::Weights); }).EnabledIf([] {
                              return CanCalculate(QuantMode::Weights) || CanFitAndCalculate(QuantMode::Weights);
                          }),
                          Button("CalcRIR", Str::CalcRirs, [this] { Calculate(QuantMode::Rirs); }).EnabledIf([] {
                              return CanCalculate(QuantMode::Rirs) || CanFitAndCalculate(QuantMode::Rirs);
                          }),
                          Button("CalcDXM", Str::CalcDensity, [this] { CalcPhaseDensity(); }).EnabledIf([this] {
                              return HasPhase();
                          }),
                          RollUpButton(body),
                          Button(
                              "GraphOK", [this] { return GetResText(m_showGraph ? Str::HideGraph : Str::ShowGraph); },
                              [this] { m_showGraph = !m_showGraph; }),
                          presets.Save, Grow(presets.Box), presets.Erase, HelpButton()},
                     2);
    }

    /// Whether there are weights to show, print or file: a standard's, or every phase's, or those that a calculation
    /// gave the phases that it could weigh.
    static bool HasResults()
    {
        if (CanCalculate(QuantMode::Rirs))
            return true;
        constexpr float LeastWeight = 0.001F;
        return CanCalculate(QuantMode::Weights) &&
               std::ranges::any_of(RefOverlay, [](const OverlayRec& p) { return p.WtPct >= LeastWeight; });
    }

    Item SidePanel()
    {
        const auto ready = [] { return HasResults(); };
        const auto saveGraph = [] {
            if (const auto path = AskImageFile(ImageChoice::VectorOnly))
                SaveQuantGraph(*path);
        };
        const auto saveReport = [] {
            // The report as text, or added to a document.
            if (const auto path = AskFileName("*.rir", Str::QuantReport, XmlChoice::Offered))
                SaveQuantReport(*path);
        };
        return Column{Button(Indexed("CopyOK", 0), Str::CopyGraph, [] { CopyQuantGraph(); }).EnabledIf(ready),
                      Button(Indexed("CopyOK", 1), Str::SaveGraph, saveGraph).EnabledIf(ready),
                      Button("FileOK", Str::SaveReport, saveReport).EnabledIf(ready),
                      Button("PrntOK", Str::PrintReport, [] { PrintAndFile(PrinterDialog::Skipped); })
                          .OnRightClick([] { PrintAndFile(PrinterDialog::Shown); })
                          .Tip(Str::SetupPrinterTip)
                          .EnabledIf(ready),
                      Check("PrintPlot", Str::PrintGraph, QuantSetup.PrintGraph),
                      Check("PrintPeak", Str::PrintPeaks, QuantSetup.PrintPeaks),
                      Check("PrintGrid", Str::PrintLines, QuantSetup.PrintLines),
                      Button("IntCurve", Str::InternalPlot, [] { ShowWindow(WindowId::xInternal); }),
                      Button("ExtCurve", Str::ExternalPlot, [] { ShowWindow(WindowId::xExternal); }),
                      Button("Spiking", Str::SpikingPlot, [] { ShowWindow(WindowId::xSpiking); }),
                      Grow(ProfileList())};
    }

    /// All fitted profiles; the ticked ones belong to the selected phase.
    TableView& ProfileList()
    {
        ListContent content{.Fill =
                                [this] {
                                    Table table{.Columns = {{"2-Theta @ Counts", Align::Left}}};
                                    for (int j = 1; j <= FitCount(); ++j) {
                                        const FitProfileRec& profile = FitProfile[j];
                                        if (profile.NetHeight() <= 1)
                                            continue;
                                        TableRow& row = table.AddRow({Format2Theta(profile.TwoTheta) + '@' +
                                                                      QString::number(profile.NetHeight())});
                                        row.Key = j;
                                        row.Checked = m_phase > 0 && profile.Phase == m_phase;
                                    }
                                    return table;
                                },
                            .Follows = Follows};
        content.CurrentRow = [this] { return ProfileRow(m_peak); };
        content.OnCheck = [this](int row, bool checked) { AssignProfile(row, checked); };
        // The main window shows where the profile lies.
        content.OnSelect = [](int row) {
            const std::vector<int> keys = ProfileKeys();
            if (row >= 1 && row <= int(keys.size()))
                Command::IdenPeak(FitProfile[keys[std::size_t(row - 1)]].TwoTheta);
        };
        // As wide as "2-Theta @ Counts", so that a row shows whole beside its tick box.
        auto& list = ListView("rList", content).WithoutHeader();
        list.setMinimumWidth(list.WidthOfColumns());
        m_profiles = &list;
        return list;
    }

    /// The row of the profile list that shows a profile; 0 for none.
    static int ProfileRow(int profile)
    {
        const std::vector<int> keys = ProfileKeys();
        const auto found = std::ranges::find(keys, profile);
        return found == keys.end() ? 0 : int(found - keys.begin()) + 1;
    }

    void AssignProfile(int row, bool checked)
    {
        const std::vector<int> keys = ProfileKeys();
        if (row < 1 || row > int(keys.size()) || OverlayCount() == 0)
            return;
        const FitProfileRec& profile = FitProfile[keys[row - 1]];
        const int old = profile.Phase;
        AssignQuantProfile(keys[row - 1], checked ? m_phase : 0);
        CountPhaseLines();
        // The weights worked out went with the profiles as they were assigned; the next calculation gives new ones.
        if (old != profile.Phase) {
            ForgetComputedWeights();
            m_calculated.reset();
        }
        Notify(Changed::Fits);
    }

    static std::vector<int> ProfileKeys()
    {
        std::vector<int> keys;
        for (int j = 1; j <= FitCount(); ++j)
            if (FitProfile[j].NetHeight() > 1)
                keys.push_back(j);
        return keys;
    }

    TableView& PhaseList()
    {
        // The deviations are from the intensities corrected for the selected phase's orientation, where it has one.
        ListContent content{.Fill =
                                [this] {
                                    Table phases = QuantPhaseTable();
                                    phases.Columns.at(std::size_t(QuantColumn::Deviation)).Caption =
                                        DeviationCaption(m_phase);
                                    return phases;
                                },
                            .Follows = Follows,
                            .CurrentRow = [this] { return m_phase; }};
        content.OnSelect = [this](int row) {
            if (row == m_phase)
                return;
            m_phase = row;
            m_peak = FirstPeak();
            BlinkOverlay(row);
            Notify(Changed::Fits);
        };
        content.OnDoubleClick = [this](int) {
            if (!HasPhase())
                return;
            BlinkOverlay(m_phase);
            ShowOverlayCard();
        };
        // The phase's name is edited in place; a name of blanks only is refused.
        content.OnEdit = [](int row, int column, const QString& text) {
            if (column != int(QuantColumn::Phase) || text.trimmed().isEmpty() || !RefOverlay.Has(row))
                return;
            BlinkOverlay(row);
            RefOverlay[row].Name = text.trimmed();
            Notify(Changed::Overlays);
        };
        // The name is edited as a label is: F2, or a click on the selected phase; a double click shows its card.
        auto& list = ListView("pList", content);
        list.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        m_phases = &list;
        return list;
    }

    TableView& PeakList()
    {
        // The first peak of a phase is selected with it, and the fields below are those of the selected row.
        ListContent content{.Fill = [this] { return QuantPeakTable(m_phase); },
                            .Follows = Follows,
                            .CurrentRow =
                                [this] {
                                    const Table peaks = QuantPeakTable(m_phase);
                                    for (int row = 1; row <= peaks.RowCount(); ++row)
                                        if (peaks.Row(row).Key == m_peak)
                                            return row;
                                    return 0;
                                }};
        // A peak selected is shown in the profile list and in the main window; a double click releases it.
        content.OnSelect = [this](int row) {
            const Table table = QuantPeakTable(m_phase);
            m_peak = row >= 1 && row <= table.RowCount() ? table.Row(row).Key : 0;
            if (const int shown = ProfileRow(m_peak); shown > 0 && m_profiles) {
                m_profiles->SelectRow(shown);
                Command::IdenPeak(FitProfile[m_peak].TwoTheta);
            }
        };
        content.OnDoubleClick = [this](int) {
            if (const int shown = ProfileRow(m_peak); shown > 0)
                AssignProfile(shown, false);
        };
        return ListView("sList", content);
    }

    /// A value of the selected phase, stored only when the user changes it by more than `least`.
    /// Where the user's typing in a field of the edit row began: the phase and the value that it had.
    struct TypingStart {
        int Phase = 0;
        float Value = 0;
    };

    /// A value of the selected phase, typed in percent of it with `factor` 100. It is stored as the keys come, once it
    /// lies more than `least` from the value that the phase had when the typing began; typed back to within `least` of
    /// that value, the phase keeps its value. So a last digit that moves the value by less than `least` is not lost.
    NumberField& PhaseNumber(const QString& name, float OverlayRec::*field, double least, double factor = 1)
    {
        auto start = std::make_shared<std::optional<TypingStart>>();
        const Bound<double> value{[this, field, factor] { return HasPhase() ? factor * (Phase()->*field) : 0.0; },
                                  [this, field, least, factor, start](double typed) {
                                      if (!HasPhase())
                                          return;
                                      float& stored = Phase()->*field;
                                      if (!*start || (*start)->Phase != m_phase)
                                          *start = TypingStart{m_phase, stored};
                                      const float from = (*start)->Value;
                                      const float wanted =
                                          std::abs(typed / factor - from) <= least ? from : float(typed / factor);
                                      if (wanted == stored)
                                          return;
                                      const bool oriented = PhaseMarch(m_phase).Active;
                                      stored = wanted;
                                      if (WeighsWith(field, oriented))
                                          ForgetComputedWeights();
                                      if (field == &OverlayRec::WtPct) {
                                          Phase()->WtVar = 0;
                                          Phase()->WtComputed = false;
                                      }
                                      if (field == &OverlayRec::WtPct || field == &OverlayRec::Density)
                                          ResetSliceLabels();
                                      Notify(Changed::Overlays);
                                  }};
        NumberField& number = Number(name, value).BlankUnless([this] { return HasPhase(); });
        m_typingStarts.emplace(&number, start);
        number.installEventFilter(this);
        return number;
    }

    /// Whether a value of the selected phase is one that the weights worked out came from, so that they no longer hold
    /// once it changes: its RIR, the standard's weight, its orientation where it was or is corrected, its absorption
    /// under Brindley's correction.
    bool WeighsWith(float OverlayRec::*field, bool oriented) const
    {
        if (field == &OverlayRec::RIR)
            return true;
        if (field == &OverlayRec::WtPct)
            return Phase()->IntStd;
        if (field == &OverlayRec::MarchCoef)
            return oriented || PhaseMarch(m_phase).Active;
        return (field == &OverlayRec::Density || field == &OverlayRec::MAC) && QuantSetup.Brindley;
    }

    /// A value of the selected phase that was `before`, and that a button or the formula changed: weights worked out go
    /// where it is one that they came from, as where it is typed.
    void ChangedFrom(float OverlayRec::*field, float before, bool oriented)
    {
        if (Phase()->*field != before && WeighsWith(field, oriented))
            ForgetComputedWeights();
    }

    /// Gives the selected phase its direction of preferred orientation; weights worked out go where it was or is
    /// corrected for.
    void Orient(const decltype(OverlayRec::MarchHKL)& direction)
    {
        if (direction == Phase()->MarchHKL)
            return;
        const bool oriented = PhaseMarch(m_phase).Active;
        Phase()->MarchHKL = direction;
        if (oriented || PhaseMarch(m_phase).Active)
            ForgetComputedWeights();
    }

    /// The first column of the phase list keeps the width that the user left it at.
    void Unloaded() override
    {
        if (m_phases)
            QuantSetup.QuantColWidth = ToInt(ToTwips(m_phases->columnWidth(0)));
    }

    /// A typing begins when a field of the edit row takes the focus, and ends when it loses it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (const auto found = m_typingStarts.find(watched); found != m_typingStarts.end())
                found->second->reset();
        }
        return ToolWindow::eventFilter(watched, event);
    }

    Item EditRow()
    {
        const Predicate phase = [this] { return HasPhase(); };
        const Bound<QString> formula{[this] { return HasPhase() ? Phase()->Formula.trimmed() : QString(); },
                                     [this](const QString& text) {
                                         if (!HasPhase() || text.trimmed() == Phase()->Formula.trimmed())
                                             return;
                                         Phase()->Formula = text.trimmed();
                                         // As for the phases that the window opens on: from the formula
                                         // where the phase has lines, else unknown.
                                         const float mac = Phase()->MAC;
                                         Phase()->MAC = Phase()->LineCount() > 0 ? FormulaMAC(Phase()->Formula) : 0;
                                         ChangedFrom(&OverlayRec::MAC, mac, false);
                                         Notify(Changed::Overlays);
                                     }};
        const Bound<bool> internal{[this] { return HasPhase() && Phase()->IntStd; },
                                   [this](bool on) {
                                       if (!HasPhase())
                                           return;
                                       const bool changed = on != Phase()->IntStd;
                                       for (OverlayRec& overlay : RefOverlay)
                                           overlay.IntStd = false;
                                       Phase()->IntStd = on;
                                       // The standard's weight is known: a deviation that a calculation gave it
                                       // no longer holds, and the calculations take none.
                                       if (on) {
                                           Phase()->WtVar = 0;
                                           Phase()->WtComputed = false;
                                       }
                                       // Weights worked out with another standard, or without one, go; the new
                                       // standard keeps its own.
                                       if (changed)
                                           ForgetComputedWeights();
                                       StoreSampleTotals();
                                       ResetSliceLabels();
                                       Notify(Changed::Overlays);
                                   }};
        auto& rir = PhaseNumber("txtRIR", &OverlayRec::RIR, 0.01)
                        .Range(0, 998.99)
                        .Format([](double value) { return FormatRir(float(value)); })
                        .Width(6);
        auto& density = PhaseNumber("txtDXM", &OverlayRec::Density, 0.001).Range(0, 99.999).Decimals(3).Width(6);
        auto& mac = PhaseNumber("txtMAC", &OverlayRec::MAC, 0.01).Range(0, 99999).Decimals(2).Width(7);
        auto& weight = PhaseNumber("txtWTP", &OverlayRec::WtPct, 0.001, 100)
                           .Range(0, 100)
                           .Format([](double percent) { return FormatPercent(float(percent / 100)); })
                           .Width(6);
        auto& march = PhaseNumber("txtPOC", &OverlayRec::MarchCoef, 0.001).Range(0.501, 1.999).Decimals(3).Width(5);
        std::vector<Item> vector;
        for (int i = 0; i < 3; ++i) {
            const Bound<double> component{[this, i] { return HasPhase() ? Phase()->MarchHKL.at(i) : 0; },
                                          [this, i](double typed) {
                                              if (HasPhase()) {
                                                  auto direction = Phase()->MarchHKL;
                                                  direction.at(i) = int(std::lround(typed));
                                                  Orient(direction);
                                              }
                                              Notify(Changed::Overlays);
                                          }};
            vector.push_back(Number(Indexed("Vector", i), component)
                                 .BlankUnless(phase)
                                 .Range(-99, 99)
                                 .Decimals(0)
                                 .Width(3)
                                 .Tip(Str::VectorTip)
                                 .EnabledIf(phase));
        }
        // A click on the caption of the vector gives it the Miller indices of the selected peak.
        auto& vectorCaption = Label("Labels(6)", "HKL=").Tip(Str::TakePeakHklTip).OnClick([this] {
            if (!HasPhase() || !FitProfile.Has(m_peak))
                return;
            const FitProfileRec& peak = FitProfile[m_peak];
            Orient({peak.H, peak.K, peak.L});
            Notify(Changed::Overlays);
        });
        // The formula gives way to the numbers beside it, but shows a short one whole.
        return Column{Row{Grow(TextBox("txtCHM", formula).Width(8).Tip(Str::ChemicalFormula).EnabledIf(phase)),
                          QString("RIR="), rir.Tip(Str::RirTip).EnabledIf(phase), QString("Dx="),
                          density.Tip(Str::DensityTip).EnabledIf(phase), QString("MAC="),
                          mac.Tip(Str::MacMeaning).EnabledIf(phase), QString("Wt%="), weight.EnabledIf(phase)},
                      Row{vectorCaption, vector[0], vector[1], vector[2], march.Tip(Str::MarchTip).EnabledIf(phase),
                          Button("SeekOK", Str::Seek,
                                 [this] {
                                     // The search compares the peaks with their lines; it starts from one selected.
                                     if (!FitProfile.Has(m_peak) || !HasPhase())
                                         return;
                                     const bool oriented = PhaseMarch(m_phase).Active;
                                     const float coefficient = Phase()->MarchCoef;
                                     SeekMarchCoefficient(m_phase);
                                     ChangedFrom(&OverlayRec::MarchCoef, coefficient, oriented);
                                     Notify(Changed::Overlays);
                                 })
                              .OnRightClick([this] {
                                  if (HasPhase()) {
                                      const bool oriented = PhaseMarch(m_phase).Active;
                                      const float coefficient = std::exchange(Phase()->MarchCoef, 1.0F);
                                      ChangedFrom(&OverlayRec::MarchCoef, coefficient, oriented);
                                  }
                                  Notify(Changed::Overlays);
                              })
                              .Tip(Str::SeekTip)
                              .EnabledIf(phase),
                          Check("Internal", Str::InternalStandard, internal).EnabledIf(phase), Stretch{}}};
    }

    Item BottomBar()
    {
        const auto recalculate = [this] { Recalculate(); };
        return Tight(Wrap{QString(Str::CalculationUsing),
                          // The calibration windows follow the measure too.
                          Options("optPeak", {Str::PeakArea, Str::PeakHeight}, QuantSetup.PeakMeasure)
                              .Across()
                              .OnChange(recalculate)
                              .Notifies(Changed::Settings),
                          Check("Brindley", Str::BrindleyCorrection, QuantSetup.Brindley).OnChange(recalculate),
                          Number("Particle", QuantSetup.ParticleSize)
                              .Range(0, MostParticleSize)
                              .Clamp()
                              .Decimals(1)
                              .Width(5)
                              .Tip(Str::ParticleSize)
                              .OnChange([this] {
                                  if (QuantSetup.Brindley)
                                      Recalculate();
                              }),
                          // The selected peak's figures stay together on a line, and the error bars' box, which
                          // has no caption, stays beside them rather than alone on a line of its own.
                          Stretch{}, Tight(Row{QString("I(r)="), PeakField("txtInt", 3)}, 2),
                          Tight(Row{QString("HKL="), PeakField("txtHKL(0)", 0), PeakField("txtHKL(1)", 1),
                                    PeakField("txtHKL(2)", 2),
                                    Number("ErrBar", QuantSetup.ErrorBarSigmas)
                                        .Range(0.5, 3)
                                        .Clamp()
                                        .Decimals(3)
                                        .Width(5)
                                        .Tip(Str::ErrorBarTip)
                                        .Notifies(Changed::Settings)},
                                2)},
                     2);
    }

    /// The selected peak's Miller index (0 to 2) or, at 3, the reference intensity of its line in per cent.
    Item PeakField(const QString& name, int field)
    {
        const Bound<double> value{
            [this, field] {
                if (!FitProfile.Has(m_peak) || !HasPhase())
                    return 0.0;
                const FitProfileRec& p = FitProfile[m_peak];
                return field == 3 ? 100.0 * p.RefIntensity / std::max(RefOverlay[m_phase].ScaleBase, 1)
                                  : double(std::array{p.H, p.K, p.L}.at(std::size_t(field)));
            },
            [this, field](double typed) {
                if (!FitProfile.Has(m_peak) || !HasPhase())
                    return;
                FitProfileRec& p = FitProfile[m_peak];
                const int whole = int(std::lround(typed));
                int& stored = field == 3 ? p.RefIntensity : field == 0 ? p.H : field == 1 ? p.K : p.L;
                const int wanted = field == 3 ? int(std::lround(typed * Phase()->ScaleBase / 100)) : whole;
                // The line's intensity weighs the phase, and its indices where it is oriented.
                if (wanted != stored && (field == 3 || PhaseMarch(m_phase).Active))
                    ForgetComputedWeights();
                stored = wanted;
                Notify(Changed::Fits);
            }};
        auto& number = Number(name, value).Width(field == 3 ? 6 : 3).Decimals(0);
        if (field == 3) // as the I(r) column of the peak list
            number.Format([](double percent) { return FormatCounts(float(percent)); });
        // The intensity is stored as a whole number of the line drawn at the overlay's scale.
        constexpr double LargestIntensity = 32767;
        if (field == 3)
            number.Range(0, 100 * LargestIntensity)
                .Accept(
                    [this](double typed) { return HasPhase() && typed * Phase()->ScaleBase / 100 <= LargestIntensity; })
                .Tip(Str::ReferenceITip);
        else
            number.Range(-99, 99);
        // Without a peak of the phase selected the fields are empty.
        return number.BlankUnless([this] { return FitProfile.Has(m_peak) && HasPhase(); }).EnabledIf([this] {
            return FitProfile.Has(m_peak);
        });
    }

    void CalcPhaseDensity()
    {
        OverlayRec* phase = Phase();
        if (!phase)
            return;
        CardEntry card{.Id = phase->Id, .Db = phase->Db};
        const std::optional<ReferencePattern> pattern = phase->IsCard ? ReadPattern(card) : std::nullopt;
        // The cell of the phase as its lines are drawn: the card's, scaled where the user matched them to the pattern.
        CellRec cell;
        constexpr float SmallestCell = 5; // cubic angstrom
        if (!pattern || !OverlayToCell(m_phase, cell) || cell.Volume < SmallestCell) {
            MsgNote(Str::MissingCellOrZ);
            return;
        }
        const float weight = KnownFormulaWeight(phase->Formula.trimmed());
        if (weight == 0) {
            MsgNote(Str::UnableToParseFormula);
            return;
        }
        if (pattern->Summary.Z < 0.5F) {
            MsgNote(Str::MissingCellOrZ);
            return;
        }
        const float density = std::exchange(phase->Density, kelo::CalcDensity(weight, pattern->Summary.Z, cell.Volume));
        ChangedFrom(&OverlayRec::Density, density, false);
        ResetSliceLabels();
        Notify(Changed::Overlays);
    }

    int m_phase = 0;
    int m_peak = 0; // the profile of the selected peak
    TableView* m_profiles = nullptr;
    TableView* m_phases = nullptr;
    bool m_showGraph = false;
    std::optional<QuantMode> m_calculated;       // the kind of the last calculation
    QStringList m_doubts;                        // what is said against the weights worked out
    LineMatchBasis m_matchedOn;                  // of the profiles' phases as they stand
    std::vector<ProfileAssignment> m_assignedAs; // the profiles' lines when the window last looked
    bool m_ownChange = false;                    // while the window itself fits or loads the profiles
    std::map<const QObject*, std::shared_ptr<std::optional<TypingStart>>> m_typingStarts; // by field
};

const Registration registration{[] { RegisterWindow<xQuant>(WindowId::xQuant); }};

} // namespace
} // namespace kelo
