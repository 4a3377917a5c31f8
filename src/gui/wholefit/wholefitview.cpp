// The work that the tabs of the fitting window share.

#include "gui/wholefit/wholefitview.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitsections.h"
#include "engine/services/files/companions.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurefiles.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/optiondefaults.h"
#include "engine/wholefit/overlayphase.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/peakcount.h"
#include "engine/wholefit/phasefiles.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/refinewarnings.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/startmodel.h"
#include "engine/workspace/structures/cardstructure.h"
#include "gui/kit/controls/events.h"
#include "gui/wholefit/strings.h"
#include "platform/error.h"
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
    RemoveParamStates();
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
    WPFOptions options;
    options.IgnoreExcluded = IgnoreRegions;
    options.BackgroundInR = BackgroundInR;
    options.StartRound = StartRound;
    options.Eps = Settings.Eps;
    options.CorrelationCutoff = Settings.CorrelationCutoff;
    options.ShowShifts = (Settings.DisplayFlags & WPFDisplay::ParameterShift) != 0;
    options.ThetaSlit = ThetaSlit;
    options.InstrumentCurve = Settings.InstrumentCurve;
    options.WidthsFollowCurve = FollowedWidthCurve(Settings.InstrumentCurve) != nullptr;
    options.InitBackground = Settings.InitBackground;
    options.InitScale = Settings.InitScales;
    options.DisplayFlags = Settings.DisplayFlags;
    options.LogValues = LogValues;
    options.RirFromWeights = RirFromWeights && RirFromWeightsOffered();
    return options;
}

void WholeFitView::LoadSettings()
{
    Settings = LoadWPFSettings(CurrentWPFModel.Global);
    ShowDifference = (Settings.DisplayFlags & WPFDisplay::DifferencePattern) != 0;
    ProfileCorrelations = (Settings.DisplayFlags & WPFDisplay::ProfileCorrelations) != 0;
    BackgroundInR = Settings.BackgroundInR;
    BackLocked = Settings.BackLocked;
    WPFReportParts = Settings.ReportParts;
    WPFPrintLatticeEsd = Settings.PrintEsd;
    ThetaSlit = Prefs.OverlayVariableSlit && CurrentWPFModel.Global.LPKind == LPGeometry::Diffractometer;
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
    SizeMode = SizeStrainMode::SizeOnly;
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
    return model.LastPhase() + 1 + int(std::ranges::count_if(model.OverlayPhases, [](const OverlayPhaseRec& scan) {
               return scan.PatternScale.Flag;
           }));
}

bool RirFromWeightsOffered()
{
    const WPFModel& model = CurrentWPFModel;
    const int used = CountUsedPhases(model, false);
    if (used == 0)
        return false;
    if (std::ranges::any_of(model.OverlayPhases, [](const OverlayPhaseRec& scan) { return scan.PatternScale.Flag; }))
        return true;
    return used >= 2 && std::ranges::any_of(model.Phases, [](const WPFPhase& phase) {
               return phase.Rec.Use != PhaseUse::Excluded && phase.Rec.AtomCount < 0;
           });
}

bool HasComponents()
{
    const WPFModel& model = CurrentWPFModel;
    return !model.Phases.empty() ||
           std::ranges::any_of(model.OverlayPhases, [](const OverlayPhaseRec& scan) { return scan.PatternScale.Flag; });
}

void SynthesizeProfile(WholeFitView& view)
{
    if (!HasComponents() || LoadSGTables(true))
        return;
    // One phase of several is calculated on a copy of the model, which the model does not take.
    if (view.SinglePhase && CurrentWPFModel.LastPhase() > 0 && view.Phase()) {
        WPFModel one = CurrentWPFModel;
        for (int i = 0; i <= one.LastPhase(); ++i)
            if (i != view.CurPhase)
                one.Phases[i].Rec.Use = PhaseUse::Excluded;
        for (OverlayPhaseRec& scan : one.OverlayPhases)
            scan.PatternScale.Flag = false;
        ShowWholeFitPattern(SynthesizeWholePattern(one, CurrentWPFData(), view.Options()), view.ShowDifference);
        Notify(Changed::Fits);
        return;
    }
    WPFOptions options = view.Options();
    // In the first round a new phase takes its first width from the pattern's peaks.
    if (view.StartRound == 1)
        options.SeedPeaks = CurrentSeedPeaks(CurrentWPFModel);
    const WPFSynthesis synthesis = SynthesizeWholePattern(CurrentWPFModel, CurrentWPFData(), options);
    CurrentWPFModel.Global.RFactor = float(synthesis.Agreement.R);
    CurrentWPFModel.Global.ExpectedR = float(synthesis.Agreement.ExpectedR);
    ShowWholeFitPattern(synthesis, view.ShowDifference);
    Notify(Changed::Fits);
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

void WidthFunctionChanged(WholeFitView& view)
{
    for (int i = 0; i <= CurrentWPFModel.LastPhase(); ++i)
        InitPhaseProfile(CurrentWPFModel, i, FollowedWidthCurve(view.Settings.InstrumentCurve));
    RestartRounds(view);
    SynthesizeProfile(view);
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

void RefineModel(WholeFitView& view, bool oneRound)
{
    if (!HasComponents() || LoadSGTables(true))
        return;
    const ScanSpan scan = CurrentScanSpan();
    if (RangeBeyondLineLists(CurrentWPFModel, scan))
        ShowStatus(Status::Plain, ResTextSub(Str::LineListLimit, FormatNum(UpperLimit2T(CurrentWPFModel, scan), 1)));
    view.SinglePhase = false;
    WPFOptions options = view.Options();
    options.OneRound = oneRound;
    // The calculated pattern and the difference of every accepted iteration are shown as the refinement goes.
    options.Accepted = [&view](const WPFModel&, const WPFSynthesis& pattern) {
        ShowWholeFitPattern(pattern, view.ShowDifference);
    };
    // More phase parameters than peaks are asked about, and noted.
    if (ParamsExceedPeaks(CurrentWPFModel, CurrentScan)) {
        StatusNote(Str::ExceedPeaks);
        if (AskYesNo(Str::ExceedPeaks, Msg::OkCancel | Msg::Exclamation | Msg::SecondIsDefault) != Answer::Ok)
            return;
    }
    // The tips on the step and the background come first; a cancelled tip cancels the refinement.
    QStringList tips;
    if (!OfferRefinementTips(true, tips))
        return;
    if (view.StartRound == 1)
        view.ClearHistory();
    const WPFResult& result = RefineCurrentModel(options, [&view](const QString& line) {
        view.CycleLine = line;
        Notify(Changed::Fits);
    });
    view.CycleLine.clear();
    // The states of the accepted steps join those of the earlier runs since the history began.
    const int earlier = int(view.RHistory.size());
    try {
        for (WPFParamState state : result.States) {
            state.Iteration += earlier;
            AppendParamState(ParamStatePath(), state, result.Model, result.Numbering);
        }
    } catch (const Error& error) {
        // Without the file the iterations cannot be put back; the refinement itself stands.
        ShowStatus(Status::Logged, error.Description());
    }
    view.RHistory.insert(view.RHistory.end(), result.RHistory.begin(), result.RHistory.end());
    view.Converged.reset();
    if (result.End == WPFEnd::Converged || result.End == WPFEnd::Halted)
        view.Converged = result.End == WPFEnd::Converged;
    // One round per click goes on with the next round, until the last one has been refined.
    const bool more = oneRound && result.End != WPFEnd::Stopped && result.CurrentRound > options.StartRound &&
                      result.CurrentRound <= LastRoundOf(CurrentWPFModel);
    view.StartRound = more ? result.CurrentRound : 1;
    switch (result.End) {
    case WPFEnd::NoParameters:
    case WPFEnd::TooFewLines:
    case WPFEnd::BadProfile:
    case WPFEnd::BadLattice:
    case WPFEnd::Failed:
        ShowMsg(result.Message, Msg::Exclamation);
        break;
    default:
        break;
    }
    if (result.End != WPFEnd::Failed)
        ShowWholeFitPattern(result.Pattern, view.ShowDifference);
    // A run that got under way is judged for the signs of an unsound model.
    if (result.Iterations > 0) {
        const QString warning = RefineWarnings(CurrentWPFModel, view.Settings.LatticeDrift / 100, false);
        if (!warning.isEmpty()) {
            StatusNote(QString(warning).replace("\r\n", " ").replace('\r', ' '));
            if (view.Settings.DisplayFlags & WPFDisplay::WarningMessages)
                ShowMsg(QString(warning).replace("\r\n", "\n").replace('\r', '\n'), Msg::Exclamation);
        }
    }
    Notify(Changed::Fits);
}

namespace {

bool CheckPriorPhase(WholeFitView& view, const QString& name, const QString& formula)
{
    for (int i = 0; i < view.CurPhase; ++i) {
        const WPFModelRec& m = CurrentWPFModel.Phases[i].Model;
        if (m.Name != name || m.Formula != formula)
            continue;
        if (AskYesNo(ResTextSub(Str::RemovePriorPhase, TitleHead(false, 0, name, formula))) == Answer::Yes) {
            view.CurPhase = i;
            RemoveCurrentPhase(view);
        }
        return true;
    }
    return false;
}

} // namespace

bool AddPhase(WholeFitView& view, const Structure& structure, const QString& file)
{
    WPFModel& model = CurrentWPFModel;
    if (model.LastPhase() >= MaxWPFPhases - 1) {
        ShowMsg(ResTextSub(Str::MaxPhases, QString::number(MaxWPFPhases)), Msg::Exclamation);
        return false;
    }
    if (LoadSGTables(true))
        return false;
    Structure included = structure;
    included.Atoms.RemoveIf([](const AtomRec& atom) { return atom.Excluded; });
    if (included.Atoms.Empty()) {
        ShowStatus(Status::Plain, Str::AllAtomsExcluded);
        return false;
    }
    view.SinglePhase = false;
    WPFPhase& phase = AddStructurePhase(model, included, AddedStructureLabel(structure.Header, file));
    InitPhaseAtoms(model, model.LastPhase(), ReadSymmetryOps(included.Cell.SpaceGroup));
    phase.Rec.Pen = int(DisplayColors.Overlays[model.LastPhase() + 1]);
    view.CurPhase = model.LastPhase();
    InitRange2T(model, CurrentScanSpan(), false);
    SetUpNewPhase(view, view.CurPhase);
    ShowStatus(Status::Plain, ResTextSub(Str::Adding, PhaseListText(phase)) + " " + QString(Str::StructurePhase));
    if (view.CurPhase > 0)
        CheckPriorPhase(view, phase.Model.Name, phase.Model.Formula);
    RestartRounds(view);
    view.ClearHistory();
    Notify(Changed::Fits);
    return true;
}

QString PhaseSizeStrainText(const WholeFitView& view, int phase)
{
    const WPFData data = CurrentWPFData();
    const SizeStrainSetup setup = ProgramSizeStrainSetup(view.SizeMode, data.Lambda1);
    const std::vector<PhaseReflection> lines = PhaseReflections(CurrentWPFModel, data, view.Options(), phase);
    return SizeStrainText(FitPhaseSizeStrain(lines, CurrentWPFModel.Global, setup), view.SizeMode, setup.Nanometre,
                          SizeUnitCaption());
}

void SetUpNewPhase(WholeFitView& view, int phase)
{
    // The widths of a new phase start from the instrument's FWHM curve when they follow it.
    const InstrumentProfile* curve = FollowedWidthCurve(view.Settings.InstrumentCurve);
    if (curve)
        InitPhaseProfile(CurrentWPFModel, phase, curve);
    InitPhaseParams(CurrentWPFModel, phase, curve != nullptr);
    if (view.Settings.PhaseLocked)
        ApplyPhaseLock(CurrentWPFModel, phase, view.Settings.Locked);
}

void FillScans(WholeFitView& view)
{
    std::vector<OverlaidScanLook> scans;
    for (const Pattern& scan : OverlaidScans)
        scans.push_back({scan.ScanScale, int(scan.LineColor)});
    FillScanPhases(CurrentWPFModel, scans);
    view.CurScan = 0;
}

void StatusNote(const QString& text)
{
    ShowStatus(Status::Plain, text);
    QString& notes = CurrentWPFModel.Notes;
    if (!notes.isEmpty() && !notes.endsWith('\n'))
        notes += '\n';
    notes += text + '\n';
}

bool AddOverlayAsPhase(WholeFitView& view)
{
    WPFModel& model = CurrentWPFModel;
    if (!RefOverlay.Has(OverlayIndex) || model.LastPhase() >= MaxWPFPhases - 1)
        return false;
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    const QString card = overlay.IsCard ? PDFNumText(overlay.Id) : overlay.FileName;
    const QString shown = overlay.IsCard ? FormatPDFNum(overlay.Id) : overlay.FileName;
    if (PhaseOfCard(model, card) >= 0) {
        StatusNote(ResTextSub(Str::AlreadyOnList, shown));
        return false;
    }
    CellRec cell;
    if (overlay.HasHKL && !OverlayToCell(OverlayIndex, cell)) {
        StatusNote(ResTextSub(Str::MissingCell, shown));
        return false;
    }
    view.SinglePhase = false;
    WPFPhase* phase = overlay.HasHKL ? AddOverlayPhase(model, overlay, cell, CurrentScanSpan().Last, card) : nullptr;
    if (!phase) {
        StatusNote(ResTextSub(Str::MissingHkl, shown));
        return false;
    }
    view.CurPhase = model.LastPhase();
    InitRange2T(model, CurrentScanSpan(), false);
    SetUpNewPhase(view, view.CurPhase);
    StatusNote(ResTextSub(Str::Adding, PhaseListText(model.Phases[view.CurPhase])) + " " +
               QString(Str::StructurelessPhase));
    RestartRounds(view);
    view.ClearHistory();
    Notify(Changed::Fits);
    return true;
}

void RemoveCurrentPhase(WholeFitView& view)
{
    WPFModel& model = CurrentWPFModel;
    if (!view.Phase())
        return;
    const WPFPhaseRec removed = model.Phases[view.CurPhase].Rec;
    const bool calculated = !ShownWholeFit.Ticks.empty();
    const int count = std::abs(removed.AtomCount);
    // The atoms or lines of the phase leave the shared lists; the later phases' first indexes follow.
    for (int k = 0; k < count; ++k) {
        if (removed.AtomCount > 0) {
            model.Atoms.Remove(removed.FirstAtom + 1);
            model.AtomRefine.Remove(removed.FirstAtom + 1);
        } else {
            model.RefLines.Remove(removed.FirstAtom + 1);
        }
    }
    model.Phases.erase(model.Phases.begin() + view.CurPhase);
    for (int i = view.CurPhase; i <= model.LastPhase(); ++i) {
        WPFPhaseRec& r = model.Phases[i].Rec;
        if ((r.AtomCount > 0) == (removed.AtomCount > 0) && r.AtomCount != 0)
            r.FirstAtom -= count;
    }
    view.CurPhase = std::min(view.CurPhase, model.LastPhase());
    if (model.Phases.empty())
        ResetModel(view);
    view.ClearHistory();
    RestartRounds(view);
    // A pattern calculated before is calculated again without the phase.
    if (calculated && !model.Phases.empty())
        SynthesizeProfile(view);
    Notify(Changed::Fits);
}

bool AddStructureFiles(WholeFitView& view, const QStringList& paths)
{
    bool added = false;
    for (const QString& path : paths) {
        try {
            for (const Structure& structure : ReadPhaseStructures(path)) {
                if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1)
                    return added;
                added = AddPhase(view, structure, path) || added;
            }
        } catch (const Error& error) {
            ShowMsg(error.Description(), Msg::Exclamation);
        }
        if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1)
            break;
    }
    return added;
}

bool AddCardPhase(WholeFitView& view, const CardEntry& card)
{
    if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1) {
        StatusNote(ResTextSub(Str::MaxPhases, QString::number(MaxWPFPhases)));
        return false;
    }
    // A card calculated from a stored structure brings the structure; any other its indexed lines.
    if (card.Id.HasStructure())
        return ReadCardStructure(card) && AddPhase(view, CurrentStructure);
    if (PhaseOfCard(CurrentWPFModel, PDFNumText(card.Id)) >= 0) {
        StatusNote(ResTextSub(Str::AlreadyOnList, FormatPDFNum(card.Id)));
        return false;
    }
    int overlay = FindOverlay(card);
    if (overlay == 0 && LoadOverlayCard(card))
        overlay = OverlayIndex;
    if (overlay == 0)
        return false;
    OverlayIndex = overlay;
    return AddOverlayAsPhase(view);
}

bool AddStructureText(WholeFitView& view, const QString& text)
{
    try {
        return AddPhase(view, ReadCsfText(text, StructRec{}).Value);
    } catch (const Error& error) {
        ShowMsg(error.Description(), Msg::Exclamation);
        return false;
    }
}

QString PhaseListText(const WPFPhase& phase)
{
    const WPFModelRec& m = phase.Model;
    if (phase.Rec.AtomCount >= 0)
        return m.Name + " - " + m.Formula;
    return "[" + m.CardNumber + "] " + m.Name + " (2T=" + FormatNum(m.MaxRef2T, 1) + ")";
}

void ResetModel(WholeFitView& view)
{
    const WPFGlobalRec options = CurrentWPFModel.Global;
    CurrentWPFModel = CurrentDefaultModel(options.ShapeChoice);
    CopyWPFOptions(options, CurrentWPFModel.Global);
    FillScans(view);
    WPFGlobalRec& g = CurrentWPFModel.Global;
    InitAllAmorphous(g, AmorphousHeightAt(g, CurrentWPFData(), AmorphStartCentre));
    if (view.Settings.PhaseLocked)
        ApplyShapeLock(g, view.Settings.Locked);
    view.CurAmorph = 0;
    view.CurPhase = -1;
    view.SinglePhase = false;
    view.ClearHistory();
    view.Converged.reset();
    view.ControlFile.clear();
    view.Loaded.clear();
    view.Saved = CurrentWPFModel;
    RestartRounds(view);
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
    if (file->Background) {
        // What the session has done to the pattern stays as it is.
        const BackSetRec now = BackSet;
        BackSet = file->Background->Settings;
        BackSet.PurgeState = now.PurgeState;
        BackSet.BackPick = now.BackPick;
        BackgroundPoints = file->Background->Points;
        CalcBackgroundCurve();
        Notify(Changed::Background);
    } else if (!file->Model.Global.BackPoly && !HasBackground()) {
        // The fixed background of the set-up needs a curve under the pattern.
        ResampleBackground();
    }
    CurrentWPFModel = file->Model;
    InitRange2T(CurrentWPFModel, CurrentScanSpan(), false);
    FitLoadedBackground(CurrentWPFModel.Global, file->EarlierLayout, path, view.BackLocked);
    if (CurrentWPFModel.OverlayPhases.Count() != ScanCount() - 1)
        FillScans(view);
    view.CurPhase = CurrentWPFModel.LastPhase() >= 0 ? 0 : -1;
    view.ControlFile = path;
    view.Loaded = path;
    LastWPFControlFile = path;
    view.ClearHistory();
    view.Converged.reset();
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
    LastWPFControlFile = path;
    view.Saved = CurrentWPFModel;
    ShowStatus(Status::Plain, path);
    return true;
}

int ShownOverlayCount()
{
    return PlotState.SticksHidden ? 0 : int(std::ranges::count_if(RefOverlay, &OverlayRec::IsShown));
}

namespace {

bool HasStructure(const OverlayRec& overlay)
{
    return overlay.IsCard && overlay.Id.HasStructure();
}

} // namespace

bool SelectedOverlayHasStructure()
{
    return RefOverlay.Has(OverlayIndex) && HasStructure(RefOverlay[OverlayIndex]);
}

bool TakeOverlayPhases(WholeFitView& view, bool all)
{
    const int selected = OverlayIndex;
    // The structure window's own structure stays as it was.
    const Structure shown = CurrentStructure;
    bool added = false;
    bool unreadable = false;
    bool read = false;
    for (int i = all ? 1 : selected;
         i <= (all ? OverlayCount() : selected) && RefOverlay.Has(i) && CurrentWPFModel.LastPhase() < MaxWPFPhases - 1;
         ++i) {
        const OverlayRec& overlay = RefOverlay[i];
        if (all && !overlay.IsShown())
            continue;
        OverlayIndex = i;
        ShowStatus(Status::Plain, ResTextSub(Str::Adding, OverlayPDFNum(overlay)));
        if (HasStructure(overlay)) {
            CardEntry card;
            card.Id = overlay.Id;
            card.Db = overlay.Db;
            if (ReadCardStructure(card)) {
                read = true;
                added = AddPhase(view, CurrentStructure) || added;
                continue;
            }
            unreadable = all;
        }
        // The phase menu takes the selected overlay's structure alone.
        if (all)
            added = AddOverlayAsPhase(view) || added;
    }
    OverlayIndex = selected;
    if (read) {
        CurrentStructure = shown;
        Notify(Changed::Structure);
    }
    ShowStatus(Status::Plain, QString());
    if (added && all) {
        view.ControlFile.clear();
        view.Loaded = Str::PdfOverlays;
    }
    if (unreadable) {
        StatusNote(Str::UnableToLoadStructure);
        ShowMsg(Str::UnableToLoadStructure, Msg::Exclamation);
    }
    return added;
}

void PickStartModel(WholeFitView& view)
{
    const QString file = CompanionFile(QStringLiteral("wpf"));
    const ShownOverlays overlays{.Count = ShownOverlayCount(),
                                 .Takeable = std::ranges::any_of(RefOverlay, [](const OverlayRec& o) {
                                     return o.IsShown() && (HasStructure(o) || o.HasHKL);
                                 })};
    StartModel start = ChooseStartModel(overlays, !file.isEmpty());
    if (start == StartModel::Ask)
        start = AskYesNo(ResTextSub(Str::LoadExistingControl, QFileInfo(file).fileName()) + "\n" +
                         QString(Str::OverlaysIfNo)) == Answer::Yes
                    ? StartModel::ControlFile
                    : StartModel::Overlays;
    if (start == StartModel::Overlays && TakeOverlayPhases(view, true))
        SynthesizeProfile(view);
    else if (start == StartModel::ControlFile && CurrentWPFModel.LastPhase() < 0)
        LoadControl(view, file);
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

void OnDoubleClickType(NumberField& field, const std::function<double()>& value)
{
    OnDoubleClick(field, [&field, value] {
        QLineEdit& editor = field.Editor();
        editor.selectAll();
        editor.insert(FormatAuto(value()));
    });
}

ParamFields MakeParamFields(WholeFitView& view, const QString& name, LiveText caption, ParamRef param, int decimals,
                            std::function<float(double)> limit)
{
    const auto has = [param] { return param() != nullptr; };
    auto& flag = Check(Indexed("c" + name, 0), std::move(caption),
                       {[param] { return param() && param()->Flag; },
                        [param](bool on) {
                            if (WPFParamRec* p = param())
                                p->Flag = on;
                        }})
                     .EnabledIf(has);
    auto& value = Number(Indexed("t" + name, 0), {[param] { return param() ? double(param()->Value) : 0.0; },
                                                  [param, limit](double v) {
                                                      WPFParamRec* p = param();
                                                      const float value = limit ? limit(v) : float(v);
                                                      if (p && std::abs(value - p->Value) > 0.0001F)
                                                          SetParam(*p, value);
                                                  }})
                      .Decimals(decimals)
                      .Range(-1e9, 1e9)
                      .OnChange([&view] { SynthesizeProfile(view); })
                      .EnabledIf(has);
    auto& round = RoundField(
                      Indexed("r" + name, 0), [param] { return param() ? param()->Round : 1; },
                      [param, &view](int n) {
                          if (WPFParamRec* p = param())
                              p->Round = n;
                          RestartRounds(view);
                      })
                      .EnabledIf(has);
    return {flag, value, round};
}

Item ParamRow(const ParamFields& fields)
{
    return Tight(Row{fields.Flag, Grow(fields.Value), fields.Round}, 2);
}

} // namespace kelo
