// The Phase tab of the fitting window: the list of phases and the parameters of the current one.

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/colorref.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/services/files/companions.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structuresettings.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/phaseprofile.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/wholefit/groundpanel.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numbertext.h"

#include <QGuiApplication>
#include <QPalette>

namespace kelo {
namespace {

// Builds the Phase tab out of controls that hold no phase data themselves: their lambdas read and
// write the shared CurrentWPFModel and the view each time they run, so they follow the current
// phase without being rebuilt. The list and the step buttons change the phase through ChoosePhase,
// which stores the index, recalculates when a single phase is shown, and then notifies. Other
// commands change the model first and then call SynthesizeProfile or Notify. Parameters, atoms and
// reflections share the lower part of the page under conditions that exclude one another.
Table PhaseTable()
{
    Table table{.Columns = {{Str::WpfPhase, Align::Left}, {Str::WtPercentCaption}}};
    for (const WPFPhase& phase : CurrentWPFModel.Phases) {
        // A weight fraction of 0 leaves the cell empty instead of showing "0.00"; a fraction of
        // 0.256 shows as "25.60".
        TableRow& row = table.AddRow(
            {PhaseListText(phase), phase.Rec.WtFraction > 0 ? Format(100 * phase.Rec.WtFraction, "0.00") : ""});
        row.Swatch = ToQColor(ColorRef(phase.Rec.Pen));
        // A phase that is held also counts as checked, since only Excluded clears the box. The box
        // alone therefore can't tell held from refined.
        row.Checked = phase.Rec.Use != PhaseUse::Excluded;
    }
    return table;
}

/// The overlaid scans as components: the scan, whether it takes part, its scale, RIR and weight.
Item ScanRow(WholeFitView& view)
{
    // The record is looked up at each call and not kept, because both CurScan and the list can
    // change while the row exists. An index outside the list gives null, which the callers below
    // have to test for.
    const auto scan = [&view]() -> OverlayPhaseRec* {
        List<OverlayPhaseRec>& scans = CurrentWPFModel.OverlayPhases;
        return view.CurScan >= 0 && view.CurScan < scans.Count() ? &scans[view.CurScan] : nullptr;
    };
    // The flag of the scan's scale doubles as the mark that the scan takes part, and it also
    // enables the scale, RIR and weight fields.
    const auto included = [scan] { return scan() && scan()->PatternScale.Flag; };
    auto& list = Choice("sList",
                        [] {
                            // The captions start at scan 2, so entry 0 of the list is scan 2 and
                            // matches OverlayPhases[0].
                            QStringList captions;
                            for (int s = 2; s <= ScanCount(); ++s)
                                captions << PatternCaption(s);
                            return captions;
                        },
                        {[&view] { return view.CurScan; }, [&view](int k) { view.CurScan = k; }})
                     .Tip(Str::ScanOverlayList)
                     .EnabledIf([] { return ScanCount() > 1; });
    // The status line shows the whole caption of the scan under the mouse while the list is open.
    EchoHighlightedEntry(list);
    auto& use = Check("cScan", "PS",
                      {[included] { return included(); },
                       [&view, scan](bool on) {
                           // Setting the flag to the value it already has does nothing, which
                           // spares a recalculation.
                           if (OverlayPhaseRec* s = scan(); s && s->PatternScale.Flag != on) {
                               s->PatternScale.Flag = on;
                               SynthesizeProfile(view);
                           }
                       }})
                    .Tip(Str::IncludeScanTip)
                    .EnabledIf([scan] { return scan() != nullptr; });
    auto& scale = Number(Indexed("txtOSF", 0), {[scan] { return scan() ? double(scan()->PatternScale.Value) : 0.0; },
                                                [&view, scan](double v) {
                                                    OverlayPhaseRec* s = scan();
                                                    if (!s)
                                                        return;
                                                    // The scale is kept in three places that must agree:
                                                    // the fit parameter, the record of the pattern
                                                    // itself and the view's list of scales seen. A new
                                                    // place that sets the scale has to update them
                                                    // together.
                                                    SetParam(s->PatternScale, float(v));
                                                    // Patterns are numbered from 1 and the first is not
                                                    // an overlay, hence the offset of 2: with CurScan at
                                                    // 1 this is pattern 3, the second entry of the list.
                                                    PatternRecs(view.CurScan + 2).ScanScale = float(v);
                                                    // The list of seen scales may be shorter than the
                                                    // list of scans. CurScan can't be negative here,
                                                    // because scan() has already returned a record.
                                                    if (view.CurScan < int(view.SeenScanScales.size()))
                                                        view.SeenScanScales[std::size_t(view.CurScan)] = float(v);
                                                    Notify(Changed::Scans);
                                                    // A scan that takes no part adds nothing to the
                                                    // calculated profile, so its new scale needs no
                                                    // recalculation.
                                                    if (s->PatternScale.Flag)
                                                        SynthesizeProfile(view);
                                                }})
                      .Decimals(4)
                      .Range(0, 1e6)
                      .Tip(Str::WpfScaleTip)
                      .EnabledIf(included);
    // The weights of all components follow a new RIR, and the RIRs a known weight.
    auto& rir = Number(Indexed("txtOSF", 1), {[scan] { return scan() ? double(scan()->RIR) : 0.0; },
                                              [&view, scan](double v) {
                                                  if (OverlayPhaseRec* s = scan()) {
                                                      s->RIR = float(v);
                                                      SynthesizeProfile(view);
                                                  }
                                              }})
                    .Decimals(3)
                    .Range(0, 1000)
                    .Tip(Str::RirTip)
                    .EnabledIf(included);
    // The field works in percent and the record in fractions: typing 25 stores 0.25, which reads
    // back as 25. Typing is possible only while the scan takes part and the RIRs are being derived
    // from the weights.
    auto& weight =
        Number(Indexed("txtOSF", 2), {[scan] { return scan() ? 100.0 * scan()->WtFraction : 0.0; },
                                      [&view, scan](double percent) {
                                          OverlayPhaseRec* s = scan();
                                          if (!s)
                                              return;
                                          s->WtFraction = float(percent / 100);
                                          // A typed weight carries no computed deviation, so the
                                          // variance of an earlier result must not stay with it.
                                          s->WtVariance = 0;
                                          SynthesizeProfile(view);
                                      }})
            .Range(0, 100)
            .Format([scan](double percent) {
                // A weight of 0 shows as an empty field, while 12.5 shows as "12.50%".
                return scan() && scan()->WtFraction > 0 ? Format(percent, "0.00") + "%" : QString();
            })
            .Width(7)
            .Tip(Str::ScanWeightTip)
            .EnabledIf([&view, included] { return included() && view.RirFromWeights && RirFromWeightsOffered(); });
    return Panel("ScanRow", Tight(Wrap{Grow(list), use, scale, Str::RirCaption, rir, weight}, 2)).VisibleIf([] {
        return ScanCount() > 1;
    });
}

} // namespace

/// Phase `phase` (from 0) becomes the current one: the atom table and the graphs follow it.
void ChoosePhase(WholeFitView& view, int phase)
{
    // Choosing the phase that is already current ends here, with no status text, recalculation or
    // notification.
    if (view.CurPhase == phase)
        return;
    // The index changes before anything else, because view.Phase() and the recalculation below
    // work from it.
    view.CurPhase = phase;
    // The status line says which of the phases it is: "Structure Phase [2/3] " and its name.
    if (const WPFPhase* p = view.Phase(); p && !ProgressRunning())
        ShowStatus(Status::Plain, QString(p->Rec.AtomCount > 0 ? Str::StructurePhase : Str::StructurelessPhase) + " [" +
                                      QString::number(phase + 1) + "/" +
                                      QString::number(CurrentWPFModel.LastPhase() + 1) + "] " + PhaseListText(*p));
    // Shown alone, the phase is calculated anew.
    if (view.SinglePhase)
        SynthesizeProfile(view);
    // The notification comes last, so that whatever follows the fit finds the new index and, in
    // the single-phase display, the new profile.
    Notify(Changed::Fits);
}

/// The next phase (`step` 1) or the one before (-1) becomes the current one, the first after the last and the last
/// before the first; not while a refinement calculates.
void StepPhase(WholeFitView& view, int step)
{
    // LastPhase is an index and not a count, so a negative value means that there are no phases.
    const int last = CurrentWPFModel.LastPhase();
    if (last < 0 || ProgressRunning())
        return;
    // A value still being typed is stored before the index moves. The fields write to whichever
    // phase is current, so afterwards it would land in the new phase.
    StoreTypedValue();
    // With three phases the last index is 2: a step of 1 from 2 gives 3 and wraps to 0, and a step
    // of -1 from 0 gives -1 and wraps to 2. With a single phase the result is the same index, and
    // ChoosePhase returns at once.
    int n = view.CurPhase + step;
    if (n > last)
        n = 0;
    else if (n < 0)
        n = last;
    ChoosePhase(view, n);
}

// Creates the controls first and arranges them at the end. The lambdas keep a reference to the
// view, so the view has to outlive the page, and the conditions are evaluated again whenever the
// controls ask for them.
Item PhasePage(WholeFitView& view)
{
    // Table rows count from 1 here and phases from 0, so selection, current row and check box
    // shift by one: row 3 is phase 2. Deleting ignores the rows handed over and removes the
    // current phase.
    auto& list = *new TableView("pList", {
                                             .Fill = PhaseTable,
                                             .Follows = Changed::Fits,
                                             .CurrentRow = [&view] { return view.CurPhase + 1; },
                                             .OnSelect = [&view](int row) { ChoosePhase(view, row - 1); },
                                             .OnDelete = [&view](const QList<int>&) { RemoveCurrentPhase(view); },
                                             .OnCheck =
                                                 [&view](int row, bool used) {
                                                     // The index is set first because view.Phase() must
                                                     // return the phase whose box was clicked, which need
                                                     // not have been the current one.
                                                     view.CurPhase = row - 1;
                                                     // Ticking sets Refined whatever the phase was
                                                     // before, so a held phase that is unticked and
                                                     // ticked again comes back as refined.
                                                     if (WPFPhase* p = view.Phase())
                                                         p->Rec.Use = used ? PhaseUse::Refined : PhaseUse::Excluded;
                                                     // The rounds start over because the set of phases
                                                     // that take part has changed.
                                                     RestartRounds(view);
                                                     Notify(Changed::Fits);
                                                 },
                                         });
    // A phase's name, formula and card take what room the list has.
    list.StretchColumn(0);
    // From the structure window while it is open with a structure, with Ctrl closing it; else the structure of the
    // selected overlay.
    const auto structureShown = [] {
        // An open window is not enough: the structure also needs a space group and at least one
        // atom, otherwise the button falls back on the selected overlay.
        return FindWindow(WindowId::xTrace) && CurrentStructure.Cell.SpaceGroup > 0 && CurrentStructure.AtomCount() > 0;
    };
    auto& add = Button(Indexed("DoPhase", 1), "+",
                       [&view, structureShown] {
                           bool added = false;
                           if (structureShown()) {
                               // The structure is added before Ctrl closes its window. The window
                               // closes whether or not the phase was added.
                               added = AddPhase(view, CurrentStructure, StructureFilePath);
                               if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
                                   CloseWindow(WindowId::xTrace);
                           } else {
                               added = TakeOverlayPhases(view, false);
                           }
                           if (added)
                               SynthesizeProfile(view);
                       })
                    .Tip(Str::AddStructurePhase)
                    .EnabledIf([structureShown] {
                        // The last index is compared with the limit less one, which leaves room
                        // for one more phase: if the limit were 8, a last index of 6 would still
                        // allow adding and 7 would not.
                        return CurrentWPFModel.LastPhase() < MaxWPFPhases - 1 &&
                               (structureShown() || SelectedOverlayHasStructure());
                    });
    auto& addOverlay =
        Button(Indexed("DoPhase", 2), "+d",
               [&view] {
                   // The profile is recalculated only when a phase was really added.
                   if (AddOverlayAsPhase(view))
                       SynthesizeProfile(view);
               })
            .Tip(Str::AddStructurelessPhase)
            .EnabledIf([] { return CurrentWPFModel.LastPhase() < MaxWPFPhases - 1 && RefOverlay.Has(OverlayIndex); });
    // The key is read when a button is pressed, not when the page is built, so this has to stay a
    // function and not become a stored value.
    const auto ctrl = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier); };
    // The left and right buttons call the same function with opposite first arguments and both
    // pass Ctrl on. The button needs at least two phases, as a last index above 0 shows.
    auto& useMode = Button(Indexed("DoPhase", 6), "&1", [&view, ctrl] { SetPhaseUseMode(view, true, ctrl()); })
                        .OnRightClick([&view, ctrl] { SetPhaseUseMode(view, false, ctrl()); })
                        .CheckedIf([&view] { return view.SinglePhase; })
                        .Tip(Str::ShowOneTip)
                        .EnabledIf([] { return CurrentWPFModel.LastPhase() > 0; });
    auto& remove = Button(Indexed("DoPhase", 7), "-", [&view] { RemoveCurrentPhase(view); })
                       .Tip(Str::RemoveDefinitionTip)
                       .EnabledIf([&view] { return view.Phase() != nullptr; });
    // It takes the drops, and opens the folder of the structure files read last.
    auto& drops =
        Label(Indexed("DoPhase", 0), "⇩").Tip(Str::AcceptDrops).OnClick([] { ExploreFolder(LastStructureFolder()); });
    // The toggle is bound straight to the view's flag. ToAllPhases reads that flag when a flag,
    // round or width term of the current phase changes, and then copies the change to the other
    // phases.
    auto& allPhases = IconToggle(Indexed("cMisc", 0), "view-stack", view.AllPhases).Tip(Str::AllPhasesTip);
    auto& lock = IconToggle(Indexed("cLock", 1), "lock-angles",
                            {[&view] { return view.Settings.PhaseLocked; },
                             [&view](bool on) {
                                 view.Settings.PhaseLocked = on;
                                 if (on) {
                                     // The width terms as their boxes show them.
                                     view.Settings.Locked = TakeLockStore(CurrentWPFModel, view.CurPhase);
                                     // This has to follow TakeLockStore, whose result replaces the
                                     // whole store. The boxes can differ from the model's flags:
                                     // with individual widths on, f1 shows no check even if its
                                     // flag is set, so it is the unchecked state that gets locked.
                                     for (int k = 0; k < 3; ++k)
                                         view.Settings.Locked[std::size_t(Lock::Fwhm) + std::size_t(k)] =
                                             WidthBoxChecked(view, k);
                                 } else
                                     ShowStatus(Status::Plain, QString());
                             }})
                     .Tip(Str::PhaseLockTip);
    // ShowAtoms stays set while a phase without atoms is current, and the parameters show in the
    // meantime. Going back to a phase with atoms brings the table back without another click.
    const auto atomsShown = [&view] { return view.ShowAtoms && view.Phase() && view.Phase()->Rec.AtomCount > 0; };
    // With Ctrl, showing the atoms turns the phase into a structureless one of its reflections instead, whose
    // parameters show, as it has no atoms.
    // Either drops the mark that a line of the listing left in the zoom pane.
    auto& atoms = Button(Indexed("DoPhase", 5), "xyz",
                         [&view, ctrl] {
                             Command::IdenPeak(0);
                             // The conversion stands last in the condition because it changes the
                             // model, so it is tried only when the atoms are hidden, Ctrl is down
                             // and nothing is calculating. If it fails, the button just shows the
                             // atoms.
                             if (!view.ShowAtoms && ctrl() && !ProgressRunning() && ConvertCurrentPhase(view))
                                 return;
                             view.ShowAtoms = !view.ShowAtoms;
                         })
                      .CheckedIf(atomsShown)
                      .Tip(Str::ShowAtomsTip)
                      .EnabledIf([&view] { return view.Phase() && view.Phase()->Rec.AtomCount > 0; });
    // The phase's structure as refined, in a view of its own; with Ctrl its page in the web browser.
    auto& view3d =
        Button(Indexed("DoPhase", 3), "3D",
               [&view, ctrl] {
                   if (const WPFPhase* p = view.Phase(); p && p->Rec.AtomCount > 0)
                       Command::ShowStructureIn3D(RefinedPhaseStructure(CurrentWPFModel, view.CurPhase),
                                                  TitleHead(false, 0, p->Model.Name, p->Model.Formula), ctrl());
               })
            .Tip(Str::View3DTip)
            .EnabledIf([&view] { return view.Phase() && view.Phase()->Rec.AtomCount > 0 && !ProgressRunning(); });
    auto& listing = Button(Indexed("DoPhase", 4), "hkl",
                           [&view] {
                               Command::IdenPeak(0);
                               view.ShowReflections = !view.ShowReflections;
                               // The other views of the fit are told as well, since the listing's
                               // flag belongs to the view and not to this button.
                               Notify(Changed::Fits);
                           })
                        .CheckedIf([&view] { return view.ShowReflections && view.Phase(); })
                        .Tip(Str::ReflectionListingTip)
                        .EnabledIf([&view] { return view.Phase() != nullptr; });
    // The atoms take precedence: with both switches on, a phase with atoms shows its atom table,
    // and one without shows its reflections.
    const auto reflectionsShown = [&view, atomsShown] { return view.ShowReflections && view.Phase() && !atomsShown(); };
    Item reflections = ReflectionListing(view, reflectionsShown);
    // Without a phase there are no phase parameters to show.
    auto& parameters = Panel("PhaseParams", PhasePanel(view)).VisibleIf([&view, atomsShown, reflectionsShown] {
        // These are the two other conditions negated, so for a current phase exactly one of the
        // three lower parts meets its condition. A further part would have to be excluded here
        // too.
        return view.Phase() && !atomsShown() && !reflectionsShown();
    });
    // The atoms sit in the same kind of panel as the parameters, so the ground and the tip show
    // how the phase takes part in either case.
    auto& atomTable = PhaseUsePanel(view, Indexed("Frames", 4), AtomPanel(view)).VisibleIf(atomsShown);
    // The commands two by two, so that the list needs little height at any size of text.
    const auto several = [] { return CurrentWPFModel.LastPhase() > 0; };
    // Stepping wraps round, so both buttons stay enabled at the ends of the list and depend only
    // on there being more than one phase.
    auto& previous = IconButton(Indexed("SpinOK", 0), "step-up", [&view] { StepPhase(view, -1); }).EnabledIf(several);
    auto& next = IconButton(Indexed("SpinOK", 1), "step-down", [&view] { StepPhase(view, 1); }).EnabledIf(several);
    // Seven commands in two columns make four rows, the last of them half filled.
    Item commands = Column{Tight(Grid(2, {add, addOverlay, atoms, listing, view3d, useMode, remove}), 2),
                           Row{Stretch{}, previous, next}, Stretch{}, Row{drops, allPhases, lock}};
    // The three lower parts can stand one below the other because their conditions let only one
    // show at a time. The choice of use stays above them, so it can be reached whichever part is
    // showing.
    return Column{Grow(Row{Grow(list), commands}),
                  ScanRow(view),
                  PhaseUseOptions(view),
                  parameters,
                  Grow(atomTable),
                  Grow(reflections)};
}

} // namespace kelo
