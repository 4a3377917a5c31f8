// The atoms of the current structure phase: one row for each of x, y, z, B and n of every atom, with its refine flag,
// value, shift, ESD, round and constraint; the group buttons of the flags and rounds; and the atom list commands.

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/atomties.h"
#include "gui/kit/lists/tableview.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numbertext.h"

#include <QGuiApplication>

#include <cmath>

namespace kelo {
namespace {

constexpr std::array<const char*, 4> ThermalLabels{"B", "b(i,j)", "B(i,j)", "U(i,j)"};

enum AtomColumn { ParamColumn, ValueColumn, ShiftColumn, EsdColumn, RoundColumn, LinkColumn, LabelColumn };

/// The atom (1..) and the kind of parameter of a row of the table (1..).
struct AtomRow {
    int Atom = 0;
    int Kind = 0;
};

AtomRow RowOf(int row)
{
    return {(row - 1) / AtomParamsEach + 1, (row - 1) % AtomParamsEach};
}

const WPFPhase* StructurePhase(WholeFitView& view)
{
    const WPFPhase* p = view.Phase();
    return p && p->Rec.AtomCount > 0 ? p : nullptr;
}

QString ValueText(int kind, float value, bool fractions)
{
    return kind == AtomB ? FormatAuto(value) : CoordText(value, fractions);
}

Table AtomTable(WholeFitView& view)
{
    Table table{.Columns = {{Str::ParameterColumn, Align::Left},
                            {Str::ValueColumn, Align::Right, true},
                            {Str::ShiftColumn},
                            {Str::EsdColumn},
                            {Str::RoundColumn, Align::Right, true},
                            {Str::ConstraintColumn, Align::Left, true},
                            {Str::AtomLabelColumn, Align::Left}}};
    const WPFPhase* p = StructurePhase(view);
    if (!p)
        return table;
    const WPFModel& model = CurrentWPFModel;
    const int phase = view.CurPhase;
    const bool fractions = p->Model.Header.ShowFractions;
    for (int atom = 1; atom <= p->Rec.AtomCount; ++atom) {
        const WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
        const AtomRec& a = model.Atoms[p->Rec.FirstAtom + atom];
        for (int kind = 0; kind < AtomParamsEach; ++kind) {
            const WPFParamRec& param = r.AtomParam[kind];
            const AtomRowText text = ConstraintText(model, phase, atom, kind, fractions);
            bool doubtful = false;
            const QString esd = EsdText(param, &doubtful);
            TableRow& row = table.AddRow({
                text.Caption,
                text.Value,
                param.Value != param.Start ? FormatAuto(param.Value - param.Start)
                                           : "(" + QString(Str::ShiftColumn) + ")",
                esd,
                text.Round,
                text.Link,
                text.Label,
            });
            row.Checked = param.Flag;
            row.Key = atom;
            if (!text.Editable)
                row.Color = QColor(128, 128, 128);
            if (doubtful)
                row.CellColors[EsdColumn] = QColor(0, 0, 255);
            if (text.Editable && DisplacedTooFar(model, phase, atom, kind, view.Settings.AtomShift))
                row.CellColors[ShiftColumn] = QColor(0, 0, 255);
            // The row's tip speaks of its value, its meaning and its equation.
            QStringList tips;
            if (param.Flag)
                tips << ResTextSub(Str::StartingValue, ValueText(kind, param.Start, fractions));
            if (text.Editable && kind == AtomB && !a.IsIsotropic())
                tips << ResTextSub(Str::EquivalentB, ThermalLabels[std::clamp(int(p->Model.Header.ThermalKind), 0, 3)]);
            else if (text.Editable && kind == AtomOcc)
                tips << Str::OccupancyTip;
            if (text.LinkOn)
                tips << (kind == AtomOcc ? Str::OccEquationTip : Str::BEquationTip);
            if (param.Value != param.Start)
                tips << Str::TotalShiftTip;
            row.Tip = tips.join('\n');
        }
    }
    return table;
}

void ModelChanged(WholeFitView& view)
{
    RestartRounds(view);
    SynthesizeProfile(view);
    Notify(Changed::Fits);
}

void EditAtom(WholeFitView& view, int row, int column, const QString& text)
{
    if (!StructurePhase(view))
        return;
    WPFModel& model = CurrentWPFModel;
    const auto [atom, kind] = RowOf(row);
    const int phase = view.CurPhase;
    switch (column) {
    case ValueColumn:
        if (AtomParamEditable(model, phase, atom, kind) && !LoadSGTables(true)) {
            const SymmetryOps ops = ReadSymmetryOps(model.Phases[phase].Model.Cell.SpaceGroup);
            if (SetAtomValue(model, phase, atom, kind, ParseFraction(text.trimmed()), &ops))
                ModelChanged(view);
        }
        break;
    case RoundColumn:
        if (AtomParamEditable(model, phase, atom, kind) && SetAtomRound(model, phase, atom, kind, text.toInt()))
            RestartRounds(view);
        break;
    case LinkColumn:
        if (kind != AtomB && kind != AtomOcc)
            break;
        if (!SetAtomEquation(model, phase, atom, kind, text)) {
            ShowMsg(ResTextSub(Str::EquationTooLong, QString::number(MaxEquationLength)), Msg::Exclamation);
            break;
        }
        ModelChanged(view);
        break;
    default:
        break;
    }
    Notify(Changed::Fits);
}

AtomIons HeldIons()
{
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    return keys.testFlag(Qt::ControlModifier) ? AtomIons::Cations
           : keys.testFlag(Qt::ShiftModifier) ? AtomIons::Anions
                                              : AtomIons::All;
}

Item GroupButtons(WholeFitView& view)
{
    const auto has = [&view] { return StructurePhase(view) != nullptr; };
    const std::array<ResText, 3> captions{Str::All, Str::XyzCaption, Str::BCaption};
    const std::array<ResText, 3> tips{Str::AllAtomsTip, Str::XyzTip, Str::BTip};
    std::vector<Item> cells;
    for (int g = 0; g < 3; ++g) {
        const auto group = AtomGroup(g);
        cells.push_back(Button(Indexed("FlipXYZ", g), captions[g],
                               [&view, group] {
                                   if (!StructurePhase(view))
                                       return;
                                   FlipAtomGroup(CurrentWPFModel, view.CurPhase, group, HeldIons());
                                   RestartRounds(view);
                                   Notify(Changed::Fits);
                               })
                            .Tip(tips[g])
                            .EnabledIf(has));
        const auto spin = [&view, group](int delta) {
            if (!StructurePhase(view))
                return;
            SpinAtomRounds(CurrentWPFModel, view.CurPhase, group, delta);
            RestartRounds(view);
            Notify(Changed::Fits);
        };
        cells.push_back(Button(Indexed("SpinXYZ", g), "±", [spin] { spin(1); })
                            .OnRightClick([spin] { spin(-1); })
                            .Tip(Str::SpinRoundsTip)
                            .EnabledIf(has));
    }
    return Tight(Row(cells), 2);
}

Item AtomCommands(WholeFitView& view)
{
    const auto has = [&view] { return StructurePhase(view) != nullptr; };
    auto& hydrogens = Button(Indexed("DoAtoms", 0), Str::RemoveHydrogensCaption, [&view] {
                          if (RemoveHydrogens(CurrentWPFModel) == 0) {
                              ShowStatus(Status::Plain, Str::NoHydrogen);
                              CurrentWPFModel.Notes += QString(Str::NoHydrogen) + "\n";
                              return;
                          }
                          ModelChanged(view);
                      }).Tip(Str::RemoveHydrogensTip);
    auto& init = Button(Indexed("DoAtoms", 1), Str::RCaption, [&view] {
                     if (!StructurePhase(view))
                         return;
                     ResetAtomParams(CurrentWPFModel, view.CurPhase);
                     ModelChanged(view);
                 }).Tip(Str::InitAtomsTip);
    auto& equations = Button(Indexed("DoAtoms", 2), Str::ClearEquationsCaption, [&view] {
                          const WPFPhase* p = StructurePhase(view);
                          if (!p)
                              return;
                          ClearAtomEquations(CurrentWPFModel, view.CurPhase);
                          Notify(Changed::Fits);
                      }).Tip(Str::ClearEquationsTip);
    hydrogens.EnabledIf([] { return AnyStructurePhase(CurrentWPFModel); });
    init.EnabledIf(has);
    equations.EnabledIf(has);
    return Tight(Row{hydrogens, init, equations}, 2);
}

} // namespace

Item AtomPanel(WholeFitView& view)
{
    auto& table = *new TableView(
        "aList",
        {
            .Fill = [&view] { return AtomTable(view); },
            .Follows = Changed::Fits,
            .OnCheck =
                [&view](int row, bool on) {
                    const auto [atom, kind] = RowOf(row);
                    if (StructurePhase(view) && AtomParamEditable(CurrentWPFModel, view.CurPhase, atom, kind)) {
                        SetAtomFlag(CurrentWPFModel, view.CurPhase, atom, kind, on);
                        RestartRounds(view);
                    }
                    Notify(Changed::Fits);
                },
            .OnEdit = [&view](int row, int column, const QString& text) { EditAtom(view, row, column, text); },
        });
    return Column{Row{GroupButtons(view), Stretch{}, AtomCommands(view)}, Grow(table)};
}

} // namespace kelo
