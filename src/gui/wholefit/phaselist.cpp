// Phases coming into the fit and leaving it: from structures, their files and texts, reference cards and the
// overlays shown.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/files/companions.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/formula.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurefiles.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/overlayphase.h"
#include "engine/wholefit/phasefiles.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/startmodel.h"
#include "engine/wholefit/structurelessphase.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/structures/cardstructure.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"

#include <QFileInfo>

namespace kelo {

namespace {

// Compares the newest phase, at CurPhase, with those before it by name and formula, stopping at
// the first match. The result says that a match was found, whatever the user answers; both callers
// ignore it.
bool CheckPriorPhase(WholeFitView& view, const QString& name, const QString& formula)
{
    for (int i = 0; i < view.CurPhase; ++i) {
        const WPFModelRec& m = CurrentWPFModel.Phases[i].Model;
        if (m.Name != name || m.Formula != formula)
            continue;
        // name and formula may refer to strings inside the new phase, which the removal below
        // moves within the list. They are therefore read for the question first and not touched
        // afterwards.
        if (AskYesNo(ResTextSub(Str::RemovePriorPhase, TitleHead(false, 0, name, formula))) == Answer::Yes) {
            view.CurPhase = i;
            RemoveCurrentPhase(view);
        }
        // Leaving at once also matters after a removal, since the indices and CurPhase have
        // changed under the loop.
        return true;
    }
    return false;
}

} // namespace

// Everything that can refuse the structure is checked before the model changes. The pattern is not
// calculated for the new phase as such; PickStartModel, for one, does that once after the overlays
// are taken.
bool AddPhase(WholeFitView& view, const Structure& structure, const QString& file)
{
    WPFModel& model = CurrentWPFModel;
    // LastPhase is an index, -1 for an empty list. With a limit of 3, say, a last index of 2 means
    // that the list is full.
    if (model.LastPhase() >= MaxWPFPhases - 1) {
        StatusNote(ResTextSub(Str::MaxPhases, QString::number(MaxWPFPhases)));
        return false;
    }
    // A true result from LoadSGTables means that the tables are not available, so the phase is
    // refused before its symmetry is read.
    if (LoadSGTables(true))
        return false;
    // Excluded atoms are dropped from a copy, so the caller's structure keeps them. Labels,
    // negative B values and temperature notes below are therefore those of the atoms that take
    // part.
    Structure included = structure;
    included.Atoms.RemoveIf([](const AtomRec& atom) { return atom.Excluded; });
    if (included.Atoms.Empty()) {
        StatusNote(Str::AllAtomsExcluded);
        return false;
    }
    view.SinglePhase = false;
    // This reference points into the model's list of phases. CheckPriorPhase below may erase an
    // earlier entry, so phase must not be used after that call.
    WPFPhase& phase = AddStructurePhase(model, included, AddedStructureLabel(structure.Header, file));
    // A refined B below zero, as the structure window may show it, starts the phase as its absolute value.
    const QString negative = NegativeBLabels(included);
    InitPhaseAtoms(model, model.LastPhase(), ReadSymmetryOps(included.Cell.SpaceGroup));
    // Overlays are counted from 1 and phases from 0, hence the offset: the first phase takes
    // colour 1, the third colour 3.
    phase.Rec.Pen = int(DisplayColors.Overlays[model.LastPhase() + 1]);
    view.CurPhase = model.LastPhase();
    InitRange2T(model, CurrentScanSpan(), false);
    SetUpNewPhase(view, view.CurPhase);
    StatusNote(ResTextSub(Str::Adding, PhaseListText(phase)) + " " + QString(Str::StructurePhase));
    // Atoms whose anisotropic values are no ellipsoid are fitted with their Biso, as the structure window marks them;
    // a fit of the isotropic B values alone takes no anisotropic ones.
    if (const QString note = model.Global.OptIsoBOnly ? QString() : InvalidTemperatureNote(phase, included);
        !note.isEmpty())
        ShowStatus(Status::Logged, note);
    if (!negative.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::NegativeBStarted, negative));
    if (view.CurPhase > 0)
        CheckPriorPhase(view, phase.Model.Name, phase.Model.Formula);
    RestartRounds(view);
    view.ClearHistory();
    Notify(Changed::Fits);
    return true;
}

// Appends a structureless phase worked out from the current one and selects it. When both share
// name and formula, CheckPriorPhase then offers to remove the source phase.
bool ConvertCurrentPhase(WholeFitView& view)
{
    WPFModel& model = CurrentWPFModel;
    const WPFPhase* current = view.Phase();
    // A phase without atoms has no structure to convert, so it is turned away along with an empty
    // selection.
    if (!current || current->Rec.AtomCount <= 0 || LoadSGTables(true))
        return false;
    const BusyCursor busy;
    WPFPhase* phase = ConvertToStructureless(model, CurrentWPFData(), view.Options(), view.CurPhase);
    // A failed conversion returns before the selection, the notes or the history are touched.
    if (!phase)
        return false;
    view.CurPhase = model.LastPhase();
    phase->Rec.Pen = int(DisplayColors.Overlays[view.CurPhase + 1]);
    SetUpNewPhase(view, view.CurPhase);
    StatusNote(ResTextSub(Str::Adding, PhaseListText(*phase)) + " " + QString(Str::StructurelessPhase));
    if (view.CurPhase > 0)
        CheckPriorPhase(view, phase->Model.Name, phase->Model.Formula);
    RestartRounds(view);
    view.ClearHistory();
    Notify(Changed::Fits);
    SynthesizeProfile(view);
    return true;
}

QString PhaseSizeStrainText(const WholeFitView& view, int phase)
{
    return SizeStrainText(CurrentWPFModel, CurrentWPFData(), phase, view.Options());
}

// Shared by the three ways of adding a phase, which call it once the phase is in the list. The
// lock comes last so that it meets the starting values already set.
void SetUpNewPhase(WholeFitView& view, int phase)
{
    // The widths of a new phase start from the instrument's FWHM curve when they follow it.
    const InstrumentProfile* curve = FollowedWidthCurve(view.Settings.InstrumentCurve);
    if (curve)
        InitPhaseProfile(CurrentWPFModel, phase, curve);
    // The flag tells InitPhaseParams whether the widths were just taken from the instrument curve.
    InitPhaseParams(CurrentWPFModel, phase, curve != nullptr);
    if (view.Settings.PhaseLocked)
        ApplyPhaseLock(CurrentWPFModel, phase, view.Settings.Locked);
}

namespace {

// The order of the scans is part of the result: two scans that swap places give a different list,
// which FollowScans takes as a change.
QStringList OverlaidScanIdentities()
{
    QStringList scans;
    for (const Pattern& scan : OverlaidScans)
        scans << ScanIdentity(scan);
    return scans;
}

} // namespace

void FillScans(WholeFitView& view)
{
    const std::vector<OverlaidScanLook> scans = OverlaidScanLooks();
    FillScanPhases(CurrentWPFModel, scans);
    // Forgetting the old scales and taking the present ones at once makes them the baseline
    // against which FollowScanScales later looks for changes.
    view.SeenScanScales.clear();
    TakeChangedScanScales(CurrentWPFModel, view.SeenScanScales, scans);
    view.ComponentScans = OverlaidScanIdentities();
    // The old index may lie beyond the rebuilt list, so the selection returns to the first scan.
    view.CurScan = 0;
}

void FollowScans(WholeFitView& view)
{
    // The main scan is no component, so 4 scans need 3 component phases. The count alone would
    // miss a scan replaced by another, which the identities reveal.
    if (CurrentWPFModel.OverlayPhases.Count() != ScanCount() - 1 || view.ComponentScans != OverlaidScanIdentities())
        FillScans(view);
    else
        FollowScanScales(view);
}

// Marks the model's components as belonging to the present scans without rebuilding them, so that
// FollowScans keeps them as long as their count fits.
void TakeComponentsAsOfScans(WholeFitView& view)
{
    view.ComponentScans = OverlaidScanIdentities();
}

void FollowScanScales(WholeFitView& view)
{
    // The pattern is calculated again only when a scale has changed, so this can be called
    // repeatedly at little cost.
    if (TakeChangedScanScales(CurrentWPFModel, view.SeenScanScales, OverlaidScanLooks()))
        SynthesizeProfile(view);
}

// The text outlasts the status line, because it also joins the set-up's notes, shown on the Note
// tab. ShowStatus alone is used for passing messages.
void StatusNote(const QString& text)
{
    ShowStatus(Status::Plain, text);
    AddNote(text);
}

void AddNote(const QString& text)
{
    AddNoteLine(CurrentWPFModel.Notes, text);
}

// Empties the model and the view's state about it. It sends no notice of the change itself;
// RemoveCurrentPhase does so after calling it.
void ClearRefineDialog(WholeFitView& view, bool withNote)
{
    ClearPhases(CurrentWPFModel, withNote ? "** " + QString(Str::ClearRefinementDialog) + " **" : QString());
    // The agreement and the weight of the rest were of the phases that are gone.
    WPFGlobalRec& global = CurrentWPFModel.Global;
    global.RFactor = global.ExpectedR = 0;
    global.AmorphFraction = global.AmorphVariance = 0;
    view.CurPhase = -1;
    view.SinglePhase = false;
    view.ShowAtoms = false;
    view.ShowReflections = false;
    view.ForgetRefinement();
    view.ForgetControlFile();
    view.Loaded.clear();
    LastWPFIndexingCell = false;
    // The copy is taken after the phases and global figures are cleared, so it matches the empty
    // model.
    view.Saved = CurrentWPFModel;
    RestartRounds(view);
}

// Works on the overlay at OverlayIndex, which callers set first. Cards already in the fit are
// refused here, whereas AddPhase asks about a phase of the same name and formula.
bool AddOverlayAsPhase(WholeFitView& view)
{
    WPFModel& model = CurrentWPFModel;
    if (!RefOverlay.Has(OverlayIndex) || model.LastPhase() >= MaxWPFPhases - 1)
        return false;
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    // card is the key by which PhaseOfCard finds duplicates and which the new phase receives;
    // shown is only for messages.
    const QString card = overlay.IsCard ? PDFNumText(overlay.Id) : overlay.FileName;
    const QString shown = overlay.IsCard ? FormatPDFNum(overlay.Id) : overlay.FileName;
    if (PhaseOfCard(model, card) >= 0) {
        StatusNote(ResTextSub(Str::AlreadyOnList, shown));
        return false;
    }
    CellRec cell;
    // A cell is needed only for lines with indices. An overlay without them passes this test and
    // ends at the missing hkl message below.
    if (overlay.HasHKL && !OverlayToCell(OverlayIndex, cell)) {
        StatusNote(ResTextSub(Str::MissingCell, shown));
        return false;
    }
    view.SinglePhase = false;
    WPFPhase* phase =
        overlay.HasHKL ? AddOverlayPhase(model, overlay, cell, CellUnits, CurrentScanSpan().Last, card) : nullptr;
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
    // Tick marks stand for a calculated pattern. They are looked at before the removal changes
    // anything.
    const bool calculated = !ShownWholeFit.Ticks.empty();
    // The phase's data go first, while CurPhase still is its index in the list.
    DropPhaseData(model, view.CurPhase);
    model.Phases.erase(model.Phases.begin() + view.CurPhase);
    // The next phase moves into the selection, or the new last one: of 3 phases, removing index 2
    // selects 1, and removing 0 leaves 0 selected. An empty list gives -1.
    view.CurPhase = std::min(view.CurPhase, model.LastPhase());
    if (model.Phases.empty())
        ClearRefineDialog(view, true);
    view.ClearHistory();
    RestartRounds(view);
    // A pattern calculated before is calculated again without the phase.
    if (calculated && !model.Phases.empty())
        SynthesizeProfile(view);
    Notify(Changed::Fits);
}

// Returns true if at least one structure was added. An error in one file is shown and the next
// file is still tried.
bool AddStructureFiles(WholeFitView& view, const QStringList& paths)
{
    // The folder of the files is the one to look in next.
    if (!paths.isEmpty())
        RememberStructureFile(paths.front());
    bool added = false;
    for (const QString& path : paths) {
        try {
            // Each file is read as the structure window reads it, with the window's options of the calculation.
            for (const StructureRead& read : ReadPhaseStructures(path, CurrentStructure.Header)) {
                // A file may hold several structures. With one place left and three structures,
                // the first is added and the second ends the work here, without AddPhase's note
                // about the limit.
                if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1)
                    return added;
                // What the read said of the file follows the phase it gave, as the structure window shows it.
                if (AddPhase(view, read.Value, path)) {
                    ShowReadWarnings(read.State.Warnings, read.Value);
                    added = true;
                }
            }
        } catch (const Error& error) {
            ShowMsg(error.Description(), Msg::Exclamation);
        }
        if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1)
            break;
    }
    return added;
}

// Success means a new phase from either the structure or the lines. If the stored structure cannot
// be had, the lines are not tried instead.
bool AddCardPhase(WholeFitView& view, const CardEntry& card)
{
    if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1) {
        StatusNote(ResTextSub(Str::MaxPhases, QString::number(MaxWPFPhases)));
        return false;
    }
    // A card calculated from a stored structure brings the structure, and the structure window keeps its own; any
    // other card brings its indexed lines.
    if (card.Id.HasStructure()) {
        const std::optional<Structure> structure = CardStructure(card);
        return structure && AddPhase(view, *structure);
    }
    // Asked before the card is loaded, so that a duplicate does not leave a new overlay behind.
    if (PhaseOfCard(CurrentWPFModel, PDFNumText(card.Id)) >= 0) {
        StatusNote(ResTextSub(Str::AlreadyOnList, FormatPDFNum(card.Id)));
        return false;
    }
    int overlay = FindOverlay(card);
    // Index 0 stands for no overlay. After a successful load, OverlayIndex is the overlay of the
    // new card.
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
        // A dragged structure is calculated with the structure window's options, as one the window sends.
        return AddPhase(view, ReadCsfText(text, CurrentStructure.Header).Value);
    } catch (const Error& error) {
        ShowMsg(error.Description(), Msg::Exclamation);
        return false;
    }
}

QString PhaseListText(const WPFPhase& phase)
{
    return phase.ListText.isEmpty() ? phase.Model.Name + " - " + phase.Model.Formula : phase.ListText;
}

int ShownOverlayCount()
{
    return PlotState.SticksHidden ? 0 : int(std::ranges::count_if(RefOverlay, &OverlayRec::IsShown));
}

namespace {

bool HasStructure(const OverlayRec& overlay)
{
    // The card number is consulted only for cards; an overlay from a file counts as having no
    // structure here.
    return overlay.IsCard && overlay.Id.HasStructure();
}

} // namespace

bool SelectedOverlayHasStructure()
{
    return RefOverlay.Has(OverlayIndex) && HasStructure(RefOverlay[OverlayIndex]);
}

// With all, goes through the shown overlays from 1 on until the list of phases is full; otherwise
// it handles the selected one alone, and only its structure.
bool TakeOverlayPhases(WholeFitView& view, bool all)
{
    const int selected = OverlayIndex;
    bool added = false;
    bool unreadable = false;
    for (int i = all ? 1 : selected;
         i <= (all ? OverlayCount() : selected) && RefOverlay.Has(i) && CurrentWPFModel.LastPhase() < MaxWPFPhases - 1;
         ++i) {
        const OverlayRec& overlay = RefOverlay[i];
        if (all && !overlay.IsShown())
            continue;
        // AddOverlayAsPhase reads its overlay from this shared index, so it follows the loop and
        // is put back afterwards.
        OverlayIndex = i;
        ShowStatus(Status::Plain, ResTextSub(Str::Adding, OverlayPDFNum(overlay)));
        if (HasStructure(overlay)) {
            CardEntry card;
            card.Id = overlay.Id;
            card.Db = overlay.Db;
            // The structure window keeps its own structure, with its file, pattern and lines.
            if (const std::optional<Structure> structure = CardStructure(card)) {
                // The call stands before the or, since the other order would skip further phases
                // once one was added.
                added = AddPhase(view, *structure) || added;
                continue;
            }
            // When taking all, an unreadable structure falls through to the overlay's lines, and
            // one message after the loop covers however many there were.
            unreadable = all;
        }
        // The phase menu takes the selected overlay's structure alone.
        if (all)
            added = AddOverlayAsPhase(view) || added;
    }
    OverlayIndex = selected;
    ShowStatus(Status::Plain, QString());
    if (added && all) {
        // The model now stems from the overlays, so it no longer goes under the name of a control
        // file.
        view.ControlFile.clear();
        view.Loaded = Str::PdfOverlays;
    }
    if (unreadable) {
        StatusNote(Str::UnableToLoadStructure);
        ShowMsg(Str::UnableToLoadStructure, Msg::Exclamation);
    }
    return added;
}

// An empty companion name means that there is no control file to offer. Overlays that yield no
// phase do not lead to the control file instead.
void PickStartModel(WholeFitView& view)
{
    const QString file = CompanionFile(QStringLiteral("wpf"));
    const ShownOverlays overlays{.Count = ShownOverlayCount(),
                                 .Takeable = std::ranges::any_of(RefOverlay, [](const OverlayRec& o) {
                                     // An overlay can be shown and yet offer nothing to fit: three
                                     // shown without structure or indices give a count of at most
                                     // 3 but nothing takeable.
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

} // namespace kelo
