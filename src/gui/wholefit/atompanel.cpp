// The atoms of the current structure phase: ten rows, one for each of x, y, z, B and n of two atoms at a time, with
// the parameter's refine flag, value, shift, ESD, round and constraint; a scroll bar moves them row by row through
// all atoms. Above them the group buttons of the flags and rounds, and the atom list commands.

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/atomsetup.h"
#include "gui/kit/controls/events.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numbertext.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <optional>

namespace kelo {
namespace {

// Builds an editing grid whose controls hold no model data: they look up their row's parameter in
// CurrentWPFModel whenever they are read or written. A row number becomes an atom and a kind
// through the shared AtomScroll, so scrolling only changes one offset and the same widgets then
// show other parameters. Edits check the row again, go to the engine's setters and, where values
// or constraints change, on to ModelChanged, which recomputes the profile. AtomPanel ties the
// parts together and creates the AtomTable that the row handlers point to.
constexpr int AtomRows = 10;
constexpr int RowGap = 3;       // pixels
constexpr int DividerAbove = 2; // pixels between the line above an atom and its x row
constexpr std::array<const char*, 4> ThermalLabels{"B", "b(i,j)", "B(i,j)", "U(i,j)"};

/// The atom (1..) and the kind of parameter that a row shows.
struct AtomRow {
    // Zero means no atom; rows that exist carry 1 or more.
    int Atom = 0;
    // Offset within an atom's parameters, 0 up to AtomParamsEach - 1, used directly as the index
    // into AtomParam.
    int Kind = 0;
};

/// The first parameter shown, counted over all five of every atom; it starts at 0 again for another phase.
struct AtomScroll {
    // Starts at -1 so that it differs from a real phase index and the first call of Of takes the
    // reset branch.
    int Phase = -1;
    int First = 0;

    // Read the offset through this rather than from First: it is corrected here on each call, so a
    // phase change or a shrunken atom list needs no notification.
    int Of(WholeFitView& view)
    {
        if (Phase != view.CurPhase)
            *this = {view.CurPhase, 0};
        const WPFPhase* p = view.Phase();
        // Keeps the last ten rows in view at most. With 3 atoms the limit is 5 * 3 - 10 = 5; with
        // two atoms or fewer, or no phase, it is 0.
        First = std::clamp(First, 0, std::max(0, AtomParamsEach * (p ? p->Rec.AtomCount : 0) - AtomRows));
        return First;
    }
};

// Null both without a current phase and for a phase that has no atoms, so callers need just one
// test.
const WPFPhase* StructurePhase(WholeFitView& view)
{
    const WPFPhase* p = view.Phase();
    return p && p->Rec.AtomCount > 0 ? p : nullptr;
}

/// The atom and kind of row `row` (0..9), none past the phase's last atom.
std::optional<AtomRow> RowToAtomParam(WholeFitView& view, AtomScroll& scroll, int row)
{
    const WPFPhase* p = StructurePhase(view);
    if (!p)
        return std::nullopt;
    // Example: with First = 3, row 4 gives k = 7, which is atom 7 / 5 + 1 = 2 and kind 7 % 5 = 2.
    const int k = scroll.Of(view) + row;
    const AtomRow at{k / AtomParamsEach + 1, k % AtomParamsEach};
    // Matters for a phase with a single atom: its rows 5 to 9 work out as atom 2 and must stay
    // empty.
    return at.Atom <= p->Rec.AtomCount ? std::optional(at) : std::nullopt;
}

bool Fractions(WholeFitView& view)
{
    return view.Phase() && view.Phase()->Model.Header.ShowFractions;
}

/// The value as the table shows it: a B as a number, the others as coordinates.
QString ValueText(int kind, float value, bool fractions)
{
    return kind == AtomB ? FormatAuto(value) : CoordText(value, fractions);
}

// To be called after an edit that alters what the profile is calculated from. The handlers for
// refine flags and rounds leave it out.
void ModelChanged(WholeFitView& view)
{
    RestartRounds(view);
    SynthesizeProfile(view);
}

/// The scroll bar of the rows: 5 x atoms - 10 steps, of use only with more than two atoms.
class AtomScrollBar : public ControlOf<AtomScrollBar, QScrollBar> {
public:
    AtomScrollBar(WholeFitView& view, AtomScroll& scroll) : ControlOf("VScroll"), m_view(view), m_scroll(scroll)
    {
        setOrientation(Qt::Vertical);
        setPageStep(AtomParamsEach);
        connect(this, &QScrollBar::valueChanged, this, [this](int value) {
            // The bar may report the offset that is already in force; returning here avoids a
            // needless edit.
            if (value == m_scroll.Of(m_view))
                return;
            // Must come before First changes. A value still being typed belongs to the parameter
            // now under its row; stored after the scroll, it would land in a different one.
            StoreTypedValue();
            Edit([this, value] { m_scroll.First = value; });
        });
    }

protected:
    void ShowValue() override
    {
        const WPFPhase* p = StructurePhase(m_view);
        const int atoms = p ? p->Rec.AtomCount : 0;
        // setRange and setValue can emit valueChanged, which would turn a mere refresh into an
        // edit.
        const QSignalBlocker quiet(this);
        // The range goes first because setValue clamps to the range in force.
        setRange(0, std::max(0, AtomParamsEach * atoms - AtomRows));
        setValue(m_scroll.Of(m_view));
        setEnabled(atoms > 2);
    }

private:
    WholeFitView& m_view;
    AtomScroll& m_scroll;
};

/// The frame of the rows. It draws a line above the x row of every atom but the first shown, and passes the mouse
/// wheel to the scroll bar.
class AtomRowsFrame : public QWidget {
public:
    // The predicate is asked at each paint, so the lines follow the scroll position. The bar is
    // only referenced, not owned.
    AtomRowsFrame(std::function<bool(int row)> firstOfAtom, QScrollBar& scroll)
        : m_firstOfAtom(std::move(firstOfAtom)), m_scroll(scroll)
    {
        setObjectName(Indexed("Frames", 6));
    }

    // Filled once the rows have been laid out; while it is empty, paintEvent draws nothing.
    std::vector<QWidget*> Flags; // the refine check box of each row

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        for (int r = 1; r < int(Flags.size()); ++r)
            if (m_firstOfAtom(r)) {
                // geometry() is relative to the parent widget, so the check boxes must be direct
                // children of the frame for the line to fall in the right place.
                const int y = Flags[std::size_t(r)]->geometry().top() - DividerAbove;
                painter.drawLine(0, y, width(), y);
            }
    }

    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(&m_scroll, event); }

private:
    std::function<bool(int)> m_firstOfAtom;
    QScrollBar& m_scroll;
};

// State behind the rows. The controls' lambdas capture its address, so it must stay at one place
// in memory for as long as they can run.
struct AtomTable {
    WholeFitView& View;
    AtomScroll Scroll;

    std::optional<AtomRow> At(int row) { return RowToAtomParam(View, Scroll, row); }

    AtomRowText Text(const AtomRow& at)
    {
        return ConstraintText(CurrentWPFModel, View.CurPhase, at.Atom, at.Kind, Fractions(View));
    }

    // Points into the model itself, or is null for an empty row. Fetch it anew for each use:
    // scrolling gives the row another parameter, and an edit of the atom list may move the
    // records.
    WPFParamRec* Param(int row)
    {
        const auto at = At(row);
        return at ? &PhaseAtomRefine(CurrentWPFModel, View.CurPhase, at->Atom).AtomParam[at->Kind] : nullptr;
    }

    // False for an empty row too; otherwise the constraint text of the parameter decides.
    bool Editable(int row)
    {
        const auto at = At(row);
        return at && Text(*at).Editable;
    }

    std::vector<Item> RowOf(int r);
    void TypeValue(int row, double value);
};

// Common path for typed values and for putting back the start value. It does nothing for an empty
// or locked row, or when LoadSGTables returns true. The symmetry operators of the phase's space
// group go along to SetAtomValue, and the profile is recomputed only if that reports true.
void AtomTable::TypeValue(int row, double value)
{
    const auto at = At(row);
    if (!at || !Editable(row) || LoadSGTables(true))
        return;
    WPFModel& model = CurrentWPFModel;
    const SymmetryOps ops = ReadSymmetryOps(model.Phases[View.CurPhase].Model.Cell.SpaceGroup);
    if (SetAtomValue(model, View.CurPhase, at->Atom, at->Kind, value, &ops))
        ModelChanged(View);
}

// Creates the controls of one row, once. They capture the row number r and not an atom, so each
// getter and handler resolves r again through the scroll offset.
std::vector<Item> AtomTable::RowOf(int r)
{
    const auto editable = [this, r] { return Editable(r); };
    auto& flag =
        Check(Indexed("cAtom", r), [this, r] { return At(r) ? Text(*At(r)).Caption : QString(); },
              {[this, r] { return Param(r) && Param(r)->Flag; },
               [this, r](bool on) {
                   const auto at = At(r);
                   if (!at || !Editable(r))
                       return;
                   SetAtomFlag(CurrentWPFModel, View.CurPhase, at->Atom, at->Kind, on);
               }})
            .EnabledIf(editable)
            .Tip([this, r] {
                const auto at = At(r);
                if (!at || !Editable(r))
                    return QString();
                // Dereferencing is allowed here because At gives a row only when there is a
                // current phase.
                const WPFPhase& p = *View.Phase();
                // Atoms count from 1 within a phase, so FirstAtom is the index just before its
                // first one: with FirstAtom = 10, atom 2 is Atoms[12]. The clamp keeps an odd
                // ThermalKind inside the four labels.
                if (at->Kind == AtomB && !CurrentWPFModel.Atoms[p.Rec.FirstAtom + at->Atom].IsIsotropic())
                    return ResTextSub(Str::EquivalentB,
                                      ThermalLabels[std::size_t(std::clamp(int(p.Model.Header.ThermalKind), 0, 3))]);
                return at->Kind == AtomOcc ? QString(Str::OccupancyTip) : QString();
            });
    auto& value =
        Number(Indexed("tAtom", r), {[this, r] { return Param(r) ? double(Param(r)->Value) : 0.0; },
                                     [this, r](double v) { TypeValue(r, v); }})
            .Format([this, r](double v) {
                // A B that can't be edited shows the text from the constraint instead of the
                // stored number; the other kinds are formatted from v, as fractions if the phase
                // asks for them.
                const auto at = At(r);
                return !at                                        ? QString()
                       : at->Kind == AtomB && !Text(*at).Editable ? Text(*at).Value
                                                                  : ValueText(at->Kind, float(v), Fractions(View));
            })
            .Parse([](const QString& text) { return double(ParseFraction(text.trimmed())); })
            .Range(-1e9, 1e9)
            .StoreOnLeaving()
            .Width(9)
            .EnabledIf(editable)
            .Tip([this, r] {
                // The start value is offered only while the parameter is flagged. A non-null Param
                // implies that At has a value, hence the unchecked At(r)->Kind.
                const WPFParamRec* p = Param(r);
                return p && p->Flag ? ResTextSub(Str::StartingValue, ValueText(At(r)->Kind, p->Start, Fractions(View)))
                                    : QString();
            });
    value.Editor().setMaxLength(9);
    // A double click puts the start value back.
    OnDoubleClick(value, [this, r] {
        // Goes through TypeValue, so the same locks and symmetry handling apply as for typing.
        // Start is passed by value, so changing the record it came from does no harm.
        if (const WPFParamRec* p = Param(r))
            TypeValue(r, p->Start);
    });
    auto& shift = *new ReadOut(
        Indexed("mAtom", r),
        [this, r] {
            const WPFParamRec* p = Param(r);
            if (!p)
                return QString();
            // Start 0.25 and value 0.5 show 0.25; an unmoved parameter shows the column's caption
            // in parentheses instead of a zero.
            return p->Value != p->Start ? FormatAuto(p->Value - p->Start) : "(" + QString(Str::ShiftColumn) + ")";
        },
        [this, r] {
            const auto at = At(r);
            return at && Editable(r) &&
                   DisplacedTooFar(CurrentWPFModel, View.CurPhase, at->Atom, at->Kind, View.Settings.AtomShift);
        });
    shift.Tip(Str::TotalShiftTip);
    auto& esd = *new ReadOut(
        Indexed("eAtom", r), [this, r] { return Param(r) ? EsdText(*Param(r)) : QString(); },
        [this, r] {
            // EsdText reports doubt through its second argument; the text it returns is not needed
            // here.
            bool doubtful = false;
            if (const WPFParamRec* p = Param(r))
                EsdText(*p, &doubtful);
            return doubtful;
        });
    // The round comes from the constraint text; toInt gives 0 when that text is empty or not a
    // number.
    auto& round = RoundField(
                      Indexed("rAtom", r), [this, r] { return At(r) ? Text(*At(r)).Round.toInt() : 0; },
                      [this, r](int n) {
                          const auto at = At(r);
                          if (at && Editable(r))
                              SetAtomRound(CurrentWPFModel, View.CurPhase, at->Atom, at->Kind, n);
                      })
                      .EnabledIf(editable);
    const auto linkOn = [this, r] { return At(r) && Text(*At(r)).LinkOn; };
    // Shared by typing and double click. An equation that SetAtomEquation refuses brings up the
    // length message and skips the recalculation.
    const auto storeLink = [this, r](const QString& text) {
        const auto at = At(r);
        if (!at || !Text(*at).LinkOn)
            return;
        if (!SetAtomEquation(CurrentWPFModel, View.CurPhase, at->Atom, at->Kind, text)) {
            ShowMsg(ResTextSub(Str::EquationTooLong, QString::number(MaxEquationLength)), Msg::Exclamation);
            return;
        }
        ModelChanged(View);
    };
    auto& link = TextBox(Indexed("tLink", r), {[this, r] { return At(r) ? Text(*At(r)).Link : QString(); }, storeLink})
                     .MaxLength(EquationFieldLength)
                     .StoreOnLeaving()
                     .EnabledIf(linkOn)
                     .Tip([this, r] {
                         const auto at = At(r);
                         return !at || !Text(*at).LinkOn ? QString()
                                : at->Kind == AtomB      ? QString(Str::BEquationTip)
                                                         : QString(Str::OccEquationTip);
                     });
    // A double click empties the equation.
    WatchEvents(link, QEvent::MouseButtonDblClick, [storeLink, linkOn](QEvent&) {
        if (linkOn())
            Handler([storeLink] { storeLink({}); }).Run();
        Notify(Changed::Fits);
        return true;
    });
    auto& label = Label(Indexed("nAtom", r), [this, r] { return At(r) ? Text(*At(r)).Label : QString(); });
    // The order here is the order of the grid's columns.
    return {flag, value, shift, esd, round, Grow(link), label};
}

// Ctrl wins when both keys are down. The keys are read at the moment of the call, so it belongs
// inside the click handler.
AtomIons HeldIons()
{
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    return keys.testFlag(Qt::ControlModifier) ? AtomIons::Cations
           : keys.testFlag(Qt::ShiftModifier) ? AtomIons::Anions
                                              : AtomIons::All;
}

// The loop index doubles as the AtomGroup value, so captions, tips and the enumerators must keep
// the same order.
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
                               })
                            .Tip(tips[g])
                            .EnabledIf(has));
        // Arrows without a value of their own: they move the rounds of the group.
        cells.push_back(SpinArrows(Indexed("SpinXYZ", g),
                                   [&view, group](int direction) {
                                       if (StructurePhase(view))
                                           SpinAtomRounds(CurrentWPFModel, view.CurPhase, group, direction);
                                   })
                            .Tip(Str::RoundTip)
                            .EnabledIf(has));
    }
    return Tight(Row(cells), 2);
}

Item AtomCommands(WholeFitView& view, AtomScroll& scroll)
{
    const auto has = [&view] { return StructurePhase(view) != nullptr; };
    // Works on the whole model and not just the current phase, which is why it is enabled when any
    // phase has a structure while its two neighbours need the current one.
    auto& hydrogens = Button(Indexed("DoAtoms", 0), Str::RemoveHydrogensCaption, [&view, &scroll] {
                          if (RemoveHydrogens(CurrentWPFModel) == 0) {
                              StatusNote(Str::NoHydrogen);
                              return;
                          }
                          // With atoms removed, the old offset would point at different atoms, so
                          // the table goes back to the top.
                          scroll.First = 0;
                          ModelChanged(view);
                      }).Tip(Str::RemoveHydrogensTip);
    auto& init = Button(Indexed("DoAtoms", 1), Str::RCaption, [&view] {
                     if (!StructurePhase(view))
                         return;
                     ResetAtomParams(CurrentWPFModel, view.CurPhase);
                     ModelChanged(view);
                 }).Tip(Str::InitAtomsTip);
    auto& equations = Button(Indexed("DoAtoms", 2), Str::ClearEquationsCaption, [&view] {
                          if (StructurePhase(view))
                              ClearAtomEquations(CurrentWPFModel, view.CurPhase);
                      }).Tip(Str::ClearEquationsTip);
    hydrogens.EnabledIf([] { return AnyStructurePhase(CurrentWPFModel); });
    init.EnabledIf(has);
    equations.EnabledIf(has);
    return Tight(Row{hydrogens, init, equations}, 2);
}

} // namespace

Item AtomPanel(WholeFitView& view)
{
    // The table lives as long as the window's view, which outlives the panel's controls.
    auto* table = new AtomTable{view, {}};
    auto& scroll = *new AtomScrollBar(view, table->Scroll);
    auto& frame = *new AtomRowsFrame(
        // Also above the x row of an atom beyond the last, whose rows are empty.
        [table, &view](int row) {
            // With an offset of 3, rows 2 and 7 start an atom, as 3 + 2 and 3 + 7 are multiples of
            // 5.
            return StructurePhase(view) && (table->Scroll.Of(view) + row) % AtomParamsEach == 0;
        },
        scroll);
    std::vector<std::vector<Item>> rows;
    for (int r = 0; r < AtomRows; ++r)
        rows.push_back(table->RowOf(r));
    LayOut(frame, Tight(Grid(rows), RowGap));
    // Has to follow LayOut: findChild finds the check boxes by name only once they are children of
    // the frame, and paintEvent uses the pointers without testing them.
    for (int r = 0; r < AtomRows; ++r)
        frame.Flags.push_back(frame.findChild<QWidget*>(Indexed("cAtom", r)));
    auto& body = Panel("AtomRows", Tight(Row{Grow(frame), scroll}, 2));
    // A widget's children are gone before it says that it is destroyed.
    QObject::connect(&body, &QObject::destroyed, [table] { delete table; });
    return Column{Row{GroupButtons(view), Stretch{}, AtomCommands(view, table->Scroll)}, body, Stretch{}};
}

} // namespace kelo
