// The work that the tabs of the fitting window share.

#include "gui/wholefit/wholefitview.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/calibration.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/services/files/companions.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/initialvalues.h"
#include "engine/wholefit/optiondefaults.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/peakcount.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/refinewarnings.h"
#include "engine/wholefit/setup.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/splitlength.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kelo {

WPFPhase* WholeFitView::Phase()
{
    return CurPhase >= 0 && CurPhase <= CurrentWPFModel.LastPhase() ? &CurrentWPFModel.Phases[CurPhase] : nullptr;
}

void WholeFitView::ClearHistory()
{
    RHistory.clear();
    LastWPFResult.RHistory.clear();
    ShiftLabels.clear();
    RemoveParamStates();
}

void WholeFitView::ForgetRefinement()
{
    ClearHistory();
    Converged.reset();
    QStringList log = std::move(LastWPFResult.Log);
    LastWPFResult = WPFResult{};
    LastWPFResult.Log = std::move(log);
}

void WholeFitView::ForgetControlFile()
{
    ControlFile.clear();
    LastWPFControlFile.clear();
}

bool WholeFitView::PutBackIteration(int iteration)
{
    WPFModel model = CurrentWPFModel;
    const ParamNumbering numbering = NumberParams(model);
    const auto stored = ReadParamState(ParamStatePath(), iteration, model, numbering);
    if (!stored)
        return false;
    WPFResult from;
    from.Model = stored->second;
    from.States = {stored->first};
    const auto state = InstallParamState(from, CurrentWPFData(), Options(), iteration);
    if (!state)
        return false;
    CurrentWPFModel = state->first;
    StartRound = state->second;
    return true;
}

WPFOptions WholeFitView::Options() const
{
    WPFOptions options = SavedRunOptions(Settings, CurrentWPFModel.Global);
    // The refinement log lists the correlations that the window lists.
    options.DisplayFlags = ProfileCorrelations ? options.DisplayFlags | WPFDisplay::ProfileCorrelations
                                               : options.DisplayFlags & ~WPFDisplay::ProfileCorrelations;
    options.IgnoreExcluded = IgnoreRegions;
    options.BackgroundInR = BackgroundInR;
    options.StartRound = StartRound;
    options.ThetaSlit = ThetaSlit;
    options.LogValues = LogValues;
    options.SetupLines = RefinementSetupLines;
    options.SynthesisLines = SynthesisStatusLines;
    options.RirFromWeights = RirFromWeights && RirFromWeightsOffered();
    return options;
}

void WholeFitView::LoadSettings()
{
    Settings = LoadWPFSettings(CurrentWPFModel.Global);
    // A phase model locked when the window last closed gives the new model its flags, and its shape function.
    if (Settings.PhaseLocked) {
        InitInstrumentTerms(*this);
        InitShapeTerms(*this);
    }
    ShowDifference = (Settings.DisplayFlags & WPFDisplay::DifferencePattern) != 0;
    ProfileCorrelations = (Settings.DisplayFlags & WPFDisplay::ProfileCorrelations) != 0;
    BackgroundInR = Settings.BackgroundInR;
    BackLocked = Settings.BackLocked;
    WPFReportParts = Settings.ReportParts;
    WPFPrintLatticeEsd = Settings.PrintEsd;
    ThetaSlit = Prefs.OverlayVariableSlit && CurrentWPFModel.Global.LPKind == LPGeometry::Diffractometer;
    // A locked polynomial keeps its order: its coefficients up to it are refined and start from the pattern, and its
    // inverse terms are those that the lock holds.
    WPFGlobalRec& g = CurrentWPFModel.Global;
    // A new window takes the standard's weight as its share of the mixture, without the Brindley correction, until a
    // control file says otherwise.
    g.StdOfMixture = true;
    g.Brindley = false;
    AllPhases = true;
    if (BackLocked && g.BackPoly) {
        const bool inverse = g.BackCoef[9].Flag, inverseSquare = g.BackCoef[8].Flag;
        InitCurrentBackground(true);
        SetBackgroundFlag(g, 9, inverse);
        SetBackgroundFlag(g, 8, inverseSquare);
    }
    Saved = CurrentWPFModel;
}

void WholeFitView::SaveSettings()
{
    const auto bit = [this](int flag, bool on) {
        Settings.DisplayFlags = on ? Settings.DisplayFlags | flag : Settings.DisplayFlags & ~flag;
    };
    bit(WPFDisplay::DifferencePattern, ShowDifference);
    bit(WPFDisplay::ProfileCorrelations, ProfileCorrelations);
    Settings.BackgroundInR = BackgroundInR;
    Settings.BackLocked = BackLocked;
    Settings.PrintEsd = WPFPrintLatticeEsd;
    SaveWPFSettings(CurrentWPFModel.Global, Settings);
}

void CheckAbsorptionSpread()
{
    double largest = 1, smallest = 1e6;
    for (const WPFPhase& phase : CurrentWPFModel.Phases) {
        const double lac = phase.Model.Header.MassAbsorption * phase.Model.Header.Density;
        if (phase.Rec.Use == PhaseUse::Excluded || lac == 0)
            continue;
        largest = std::max(largest, lac);
        smallest = std::min(smallest, lac);
    }
    if (largest / smallest > LargestAbsorptionSpread)
        StatusNote(Str::AbsorptionDisparity);
}

void WholeFitView::ResetOptions()
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    ResetWPFOptions(g, Settings);
    ShowDifference = (Settings.DisplayFlags & WPFDisplay::DifferencePattern) != 0;
    ProfileCorrelations = (Settings.DisplayFlags & WPFDisplay::ProfileCorrelations) != 0;
    BackgroundInR = Settings.BackgroundInR;
    WPFPrintLatticeEsd = Settings.PrintEsd;
    GraphMode = 0;
    g.SizeMode = SizeStrainMode::SizeOnly;
    g.Brindley = false;
    g.StdOfMixture = true;
    g.MaxFWHM = 0;
    ThetaSlit = Prefs.OverlayVariableSlit && g.LPKind == LPGeometry::Diffractometer;
    WPFKa2On = true;
    ClearHistory();
    InitRange2T(CurrentWPFModel, CurrentScanSpan(), true);
}

int ComponentCount()
{
    const WPFModel& model = CurrentWPFModel;
    return model.LastPhase() + 1 + CountScanFits(model);
}

bool RirFromWeightsOffered()
{
    const WPFModel& model = CurrentWPFModel;
    const int used = CountUsedPhases(model, false);
    if (used == 0)
        return false;
    if (CountScanFits(model) > 0)
        return true;
    return used >= 2 && std::ranges::any_of(model.Phases, [](const WPFPhase& phase) {
               return phase.Rec.Use != PhaseUse::Excluded && phase.Rec.AtomCount < 0;
           });
}

bool HasComponents()
{
    const WPFModel& model = CurrentWPFModel;
    return !model.Phases.empty() || CountScanFits(model) > 0;
}

bool HasAbsorptionData()
{
    return CurrentWPFModel.LastPhase() >= 0 && MeanLinearAbsorption(CurrentWPFModel) > 0;
}

WPFModel CurrentPhaseAlone(const WholeFitView& view)
{
    WPFModel one = CurrentWPFModel;
    for (int i = 0; i <= one.LastPhase(); ++i)
        if (i != view.CurPhase)
            one.Phases[i].Rec.Use = PhaseUse::Excluded;
    for (OverlayPhaseRec& scan : one.OverlayPhases)
        scan.PatternScale.Flag = false;
    return one;
}

void SynthesizeProfile(WholeFitView& view)
{
    if (!HasComponents() || LoadSGTables(true))
        return;
    // One phase of several is calculated on a copy of the model, which the model does not take.
    if (view.SinglePhase && CurrentWPFModel.LastPhase() > 0 && view.Phase()) {
        WPFModel one = CurrentPhaseAlone(view);
        const WPFSynthesis synthesis = SynthesizeWholePattern(one, CurrentWPFData(), view.Options());
        AppendWPFLog(LastWPFResult.Log, synthesis.Log);
        ShowWholeFitPattern(synthesis, view.ShowDifference);
        Notify(Changed::Fits);
        return;
    }
    WPFOptions options = view.Options();
    // In the first round a new phase takes its first width from the pattern's peaks.
    if (view.StartRound == 1)
        options.SeedPeaks = CurrentSeedPeaks(CurrentWPFModel);
    const WPFSynthesis synthesis = SynthesizeWholePattern(CurrentWPFModel, CurrentWPFData(), options);
    AppendWPFLog(LastWPFResult.Log, synthesis.Log);
    CurrentWPFModel.Global.RFactor = float(synthesis.Agreement.R);
    CurrentWPFModel.Global.ExpectedR = float(synthesis.Agreement.ExpectedR);
    CurrentWPFModel.Global.AmorphSum = synthesis.Global.AmorphSum;
    view.LinesUsed = synthesis.LinesUsed;
    view.PeakAreaSum = synthesis.Agreement.NetCalcTotal;
    ShowWholeFitPattern(synthesis, view.ShowDifference);
    Notify(Changed::Fits);
}

int PhaseLinesUsed(const WholeFitView& view, int phase)
{
    const WPFModel& model = CurrentWPFModel;
    if (phase < 0 || phase > model.LastPhase() || model.Phases[phase].Rec.Use == PhaseUse::Excluded)
        return 0;
    return phase < int(view.LinesUsed.size()) ? view.LinesUsed[std::size_t(phase)] : 0;
}

int UsedLineTotal(const WholeFitView& view)
{
    int n = 0;
    for (int i = 0; i <= CurrentWPFModel.LastPhase(); ++i)
        n += PhaseLinesUsed(view, i);
    return n;
}

void SetPhaseUseMode(WholeFitView& view, bool one, bool refine)
{
    if (refine) {
        for (int i = 0; i <= CurrentWPFModel.LastPhase(); ++i) {
            WPFPhaseRec& r = CurrentWPFModel.Phases[i].Rec;
            if (r.Use != PhaseUse::Excluded)
                r.Use = !one || i == view.CurPhase ? PhaseUse::Refined : PhaseUse::Fixed;
        }
        RestartRounds(view);
        Notify(Changed::Fits);
        return;
    }
    view.SinglePhase = one;
    SynthesizeProfile(view);
}

void InitInstrumentTerms(WholeFitView& view)
{
    InitInstrumentTerms(CurrentWPFModel, view.SavedPolarization, view.PhaseLock());
}

void InitShapeTerms(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    InitCurrentProfileShape(g);
    if (const LockStore* locked = view.PhaseLock())
        ApplyShapeLock(g, *locked);
}

void WidthFunctionChanged(WholeFitView& view)
{
    for (int i = 0; i <= CurrentWPFModel.LastPhase(); ++i)
        InitPhaseProfile(CurrentWPFModel, i, FollowedWidthCurve(view.Settings.InstrumentCurve));
    RestartRounds(view);
    SynthesizeProfile(view);
}

void BackgroundModelChanged(WholeFitView& view)
{
    RestartRounds(view);
    InitCurrentBackground(view.BackLocked);
    SynthesizeProfile(view);
}

void FixedBackgroundType(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    if (!g.BackPoly || !HasBackground())
        return;
    g.BackPoly = false;
    BackgroundModelChanged(view);
}

void RestartRounds(WholeFitView& view)
{
    view.StartRound = 1;
}

void ResetScaleAndB(WholeFitView& view)
{
    for (WPFPhase& phase : CurrentWPFModel.Phases)
        for (const int k : {ScaleFactor, OverallB})
            SetParam(phase.Rec.PhaseParam[std::size_t(k)], 0);
    RestartRounds(view);
    SynthesizeProfile(view);
}

void ShowPhaseStructure(WholeFitView& view)
{
    const WPFPhase* phase = view.Phase();
    if (phase && phase->Rec.AtomCount > 0 && MayReplaceStructure())
        ShowNewStructure(RefinedPhaseStructure(CurrentWPFModel, view.CurPhase), {});
    ShowWindow(WindowId::xTrace);
}

void RefineModel(WholeFitView& view, bool oneRound)
{
    if (!HasComponents() || LoadSGTables(true))
        return;
    WarnLineListLimit(view, true);
    view.SinglePhase = false;
    WPFOptions options = view.Options();
    options.OneRound = oneRound;
    // The calculated pattern and the difference of every accepted iteration are shown as the refinement goes.
    options.Accepted = [&view](const WPFModel&, const WPFSynthesis& pattern) {
        ShowWholeFitPattern(pattern, view.ShowDifference);
    };
    // And the parameter table: its rows when it starts, the shifts of every step. A round can bring in a parameter
    // that the start left out (s1 once s0 has moved from 0), so the rows follow the parameters of every step before
    // its shifts are written beside them.
    options.Stepped = [&view, eps = options.Eps](const WPFStep& step) {
        FillParamTable(view.Params, step.Model, step.Numbering, step.Rounds, step.Values, step.LastRound);
        if (!step.Shifts.empty())
            UpdateParamTable(view.Params, step, eps);
    };
    // More phase parameters than peaks are asked about, and noted.
    if (ParamsExceedPeaks(CurrentWPFModel, CurrentScan)) {
        StatusNote(Str::ExceedPeaks);
        if (AskYesNo(Str::ExceedPeaks, Msg::OkCancel | Msg::Exclamation | Msg::SecondIsDefault) != Answer::Ok)
            return;
    }
    // The tips on the step and the background come first; a cancelled tip cancels the refinement.
    // Without warning messages they go to the log.
    QStringList tips;
    if (!OfferRefinementTips((view.Settings.DisplayFlags & WPFDisplay::WarningMessages) != 0, tips))
        return;
    if (view.StartRound == 1)
        view.ClearHistory();
    // The R graph grows, and its largest shifts follow every trial, as the refinement goes; the FWHM graph takes none.
    const int earlier = int(view.RHistory.size());
    options.HistoryFirstR = view.RHistory.empty() ? 0 : view.RHistory.front().second;
    options.Recorded = [&view](int round, double r) {
        view.RHistory.emplace_back(round, r);
        Notify(Changed::Fits);
    };
    options.ReportShifts = [&view] { return WholeFitGraph(view.GraphMode) != WholeFitGraph::Fwhm; };
    options.Shifted = [&view](const QStringList& labels) {
        view.ShiftLabels = labels;
        Notify(Changed::Fits);
    };
    // The close button becomes the stop button.
    view.Refining = true;
    RefreshControls();
    AppendWPFLog(LastWPFResult.Log, tips);
    const WPFResult& result = RefineCurrentModel(options, [&view](const QString& line) {
        view.CycleLine = line;
        Notify(Changed::Fits);
    });
    view.Refining = false;
    // The rows stand for the refined model, whose held widths the refinement may have changed.
    view.ParamsOf = ParamTableKey(CurrentWPFModel);
    view.CycleLine.clear();
    // The states of the accepted steps join those of the earlier runs since the history began.
    try {
        for (WPFParamState state : result.States) {
            state.Iteration += earlier;
            AppendParamState(ParamStatePath(), state, result.Model, result.Numbering);
        }
    } catch (const Error& error) {
        // Without the file the iterations cannot be put back; the refinement itself stands.
        ShowStatus(Status::Logged, error.Description());
    }
    view.RHistory.resize(std::size_t(earlier));
    view.RHistory.insert(view.RHistory.end(), result.RHistory.begin(), result.RHistory.end());
    // The R graph of the printout and the reports is the window's, with the runs that this one went on from.
    LastWPFResult.RHistory = view.RHistory;
    view.Converged.reset();
    if (EndedWithFinalPass(result.End))
        view.Converged = result.End == WPFEnd::Converged;
    // The next refinement goes on from the round that this one reached; one round per click goes on with the next.
    view.StartRound = std::clamp(result.CurrentRound, 1, NeverRound - 1);
    if (const std::optional<Msg> style = WPFEndMessageStyle(result.End))
        ShowMsg(result.Message, *style);
    if (result.End != WPFEnd::Failed) {
        view.LinesUsed = result.Pattern.LinesUsed;
        view.PeakAreaSum = result.Pattern.Agreement.NetCalcTotal;
        ShowWholeFitPattern(result.Pattern, view.ShowDifference);
    }
    // A run that got under way is judged for the signs of an unsound model.
    if (result.Iterations > 0) {
        QStringList parts{RefineWarnings(CurrentWPFModel, view.Settings.LatticeDrift / 100, view.ThetaSlit)};
        parts.removeAll(QString());
        // The notes, the prints and the reports take each warning and each doubt on a line of its own.
        KeepUnsoundSigns(parts.join(QString()));
        // A range beyond the lines of a structureless phase, said before the run, is one of them too.
        if (const QString limit = LineListLimitWarning(CurrentWPFModel, CurrentScanSpan()); !limit.isEmpty())
            LastWPFResult.UnsoundSigns.prepend(limit);
        if (!result.Doubts.isEmpty())
            parts << result.Doubts.join("\r\n");
        if (!parts.isEmpty() && (view.Settings.DisplayFlags & WPFDisplay::WarningMessages))
            ShowMsg(parts.join("\r\n\r\n").replace("\r\n", "\n").replace('\r', '\n'), Msg::Exclamation);
    }
    Notify(Changed::Fits);
}

void WarnLineListLimit(const WholeFitView& view, bool beforeRefine)
{
    const QString text = LineListLimitWarning(CurrentWPFModel, CurrentScanSpan());
    if (text.isEmpty())
        return;
    if (!beforeRefine)
        StatusNote(text);
    else if (view.Settings.DisplayFlags & WPFDisplay::WarningMessages)
        ShowMsg(text, Msg::Information);
    else
        AddNote(text);
}

void ResetModel(WholeFitView& view)
{
    const WPFGlobalRec options = CurrentWPFModel.Global;
    CurrentWPFModel = CurrentDefaultModel(options.ShapeChoice);
    CopyWPFOptions(options, CurrentWPFModel.Global);
    FillScans(view);
    WPFGlobalRec& g = CurrentWPFModel.Global;
    InitInstrumentTerms(view);
    InitAllAmorphous(g, AmorphousHeightAt(g, CurrentWPFData(), AmorphStartCentre));
    InitShapeTerms(view);
    view.CurAmorph = 0;
    view.CurPhase = -1;
    view.SinglePhase = false;
    view.ForgetRefinement();
    view.ForgetControlFile();
    LastWPFIndexingCell = false;
    view.Loaded.clear();
    // The graphs and the report take the pattern's title until the user types another.
    CurrentWPFModel.Title = PatternTitle();
    view.TitleTyped = false;
    view.Saved = CurrentWPFModel;
    ClearShiftList(view);
    RestartRounds(view);
}

void SetGraphTitle(WholeFitView& view, const QString& title)
{
    CurrentWPFModel.Title = title;
    view.TitleTyped = title.trimmed() != PatternTitle();
}

void TitleForNewPattern(WholeFitView& view)
{
    if (view.TitleTyped)
        return;
    // The pattern's title is no change of the set-up.
    const bool unsaved = view.Unsaved();
    CurrentWPFModel.Title = PatternTitle();
    if (!unsaved)
        view.Saved = CurrentWPFModel;
}

void ForgetFitOfOtherPattern(WholeFitView& view)
{
    // Forgetting is no change of the set-up.
    const bool unsaved = view.Unsaved();
    view.ForgetRefinement();
    ClearShiftList(view);
    ForgetEsds(CurrentWPFModel);
    CurrentWPFModel.Global.RFactor = CurrentWPFModel.Global.ExpectedR = 0;
    if (!unsaved)
        view.Saved = CurrentWPFModel;
}

bool LoadControl(WholeFitView& view, const QString& path)
{
    QString fault;
    // Only the pattern's own file brings back the pattern's background.
    const QString own = CompanionFile(QStringLiteral("wpf"));
    const std::optional<ControlFile> file = LoadControlFile(path, fault, !own.isEmpty() && SamePath(path, own));
    if (!file) {
        ShowMsg(fault, Msg::Exclamation);
        return false;
    }
    TakeControlFile(*file, path, view.BackLocked,
                    SamePath(view.SavedFor.first, path) && view.SavedFor.second == PatternFilePath());
    ClearShiftList(view);
    view.TitleTyped = CurrentWPFModel.Title.trimmed() != PatternTitle();
    // Components saved for another number of scans started again for those overlaid now, and the list shows the first.
    if (file->Model.OverlayPhases.Count() != ScanCount() - 1)
        FillScans(view);
    else
        TakeComponentsAsOfScans(view);
    view.CurPhase = CurrentWPFModel.LastPhase() >= 0 ? 0 : -1;
    view.ControlFile = path;
    view.Loaded = path;
    LastWPFControlFile = path;
    LastWPFIndexingCell = false;
    view.ForgetRefinement();
    RestartRounds(view);
    // The overlays kept with the set-up come back only over a pattern that shows none.
    if (OverlayCount() == 0)
        for (const auto& [set, number] : file->Overlays) {
            CardEntry card;
            card.Id = {set, number};
            if (ReadCard(card, IfAbsent::Silent))
                AddCardOverlay(card);
        }
    ShowStatus(Status::Plain, ResTextSub(Str::ControlFileLoaded, QFileInfo(path).fileName()));
    SynthesizeProfile(view);
    // The figures of the synthesis are no change of the set-up.
    view.Saved = CurrentWPFModel;
    return true;
}

bool SaveControl(WholeFitView& view, const QString& path, bool overlays, bool patternBound)
{
    ControlFile file{.Model = CurrentWPFModel,
                     .Overlays = {},
                     .Background = patternBound ? BackgroundToSave(CurrentWPFModel.Global) : std::nullopt};
    if (overlays)
        for (const OverlayRec& overlay : RefOverlay)
            if (overlay.IsCard)
                file.Overlays.emplace_back(overlay.Id.Set, overlay.Id.Number);
    try {
        SaveControlFile(path, file);
    } catch (const Error& error) {
        ShowMsg(error.Description());
        return false;
    }
    view.ControlFile = path;
    view.Loaded = path;
    view.SavedFor = {path, PatternFilePath()};
    LastWPFControlFile = path;
    view.Saved = CurrentWPFModel;
    ShowStatus(Status::Plain, path);
    return true;
}

void KeepSplitLength(const Split& split, int& length, int least)
{
    constexpr int Longest = 30000; // twips
    auto& splitter = *static_cast<QSplitter*>(split.Widget);
    KeepFirstLength(
        splitter, [&length]() -> int& { return length; }, least, Longest);
    // A page that is not on top has no size to share out until it is shown.
    WatchEvents(splitter, QEvent::Show, [&splitter, &length](QEvent&) {
        PlaceFirstLength(splitter, length);
        return false;
    });
}

void ToggleListSize(WholeFitView& view)
{
    view.ListsEnlarged = !view.ListsEnlarged;
    view.ResizeHint = false;
    Notify(Changed::Fits);
}

LiveText ResizeListHint(const WholeFitView& view)
{
    return [&view] { return view.ResizeHint ? QString(Str::ResizeListTip) : QString(); };
}

NumberField& RoundField(const QString& name, const std::function<int()>& get, const std::function<void(int)>& set)
{
    return Number(name, {[get] { return double(get()); }, [set](double v) { set(ToInt(v)); }})
        .Range(1, 9)
        .Spin(1)
        .Width(2)
        .Tip(Str::RoundTip);
}

void OnDoubleClick(NumberField& field, const std::function<void()>& action)
{
    WatchEvents(field.Editor(), QEvent::MouseButtonDblClick, [action](QEvent&) {
        action();
        Notify(Changed::Fits);
        return true;
    });
}

namespace {

/// Puts a text into a field in place of its own, as typing does.
void WriteAsTyped(NumberField& field, const QString& text)
{
    QLineEdit& editor = field.Editor();
    editor.selectAll();
    editor.insert(text);
}

} // namespace

void OnDoubleClickType(NumberField& field, const std::function<double()>& value)
{
    OnDoubleClick(field, [&field, value] { WriteAsTyped(field, FormatAuto(value())); });
}

void OnDoubleClickWrite(NumberField& field, const QString& text)
{
    OnDoubleClick(field, [&field, text] { WriteAsTyped(field, text); });
}

ParamFields MakeParamFields(WholeFitView& view, const QString& name, LiveText caption, ParamRef param, int decimals,
                            std::function<float(double)> limit, std::function<void()> stored,
                            std::function<bool()> usable, std::optional<Bound<bool>> flagValue)
{
    const auto has = [param, usable] { return param() != nullptr && (!usable || usable()); };
    auto& flag = Check(Indexed("c" + name, 0), std::move(caption),
                       flagValue ? *std::move(flagValue)
                                 : Bound<bool>{[param, has] { return has() && param()->Flag; },
                                               [param](bool on) {
                                                   if (WPFParamRec* p = param())
                                                       p->Flag = on;
                                               }})
                     .EnabledIf(has);
    auto& value = Number(Indexed("t" + name, 0), {[param] { return param() ? double(param()->Value) : 0.0; },
                                                  [param, limit, stored](double v) {
                                                      WPFParamRec* p = param();
                                                      const float value = limit ? limit(v) : float(v);
                                                      if (!p || std::abs(value - p->Value) <= 0.0001F)
                                                          return;
                                                      SetParam(*p, value);
                                                      if (stored)
                                                          stored();
                                                  }})
                      .Decimals(decimals)
                      .Range(-1e9, 1e9)
                      .OnChange([&view] { SynthesizeProfile(view); })
                      .EnabledIf(has);
    auto& round = RoundField(
                      Indexed("r" + name, 0), [param] { return param() ? param()->Round : 1; },
                      [param](int n) {
                          if (WPFParamRec* p = param())
                              p->Round = n;
                      })
                      .EnabledIf(has);
    // The ESD of the last refinement, "(esd)" until one has been refined.
    auto& esd = *new ReadOut(
        Indexed("e" + name, 0), [param] { return param() ? EsdText(*param()) : QString(); },
        [param] {
            bool doubtful = false;
            if (const WPFParamRec* p = param())
                EsdText(*p, &doubtful);
            return doubtful;
        });
    esd.EnabledIf(has);
    return {flag, value, esd, round};
}

Item ParamRow(const ParamFields& fields)
{
    return Tight(Row{fields.Flag, Grow(fields.Value), fields.Esd, fields.Round}, 2);
}

} // namespace kelo
