// The page of the structure's name, formula, reference and notes, its cell and space group, and what the cell holds.

#include "engine/core/changes.h"
#include "engine/core/clipboard.h"
#include "engine/core/commands/spacegroups.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/cards.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/simulation/icsdcheck.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/database/icsdlocation.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/structures/symmetry/positions.h"
#include "engine/workspace/structures/cardstructure.h"
#include "engine/workspace/structures/icsdbuild.h"
#include "engine/workspace/structures/icsdcheckplot.h"
#include "gui/core/notekeys.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace kelo {
namespace {

constexpr int CellEdgeDecimals = 5;
constexpr int CellAngleDecimals = 4;

Structure& S()
{
    return CurrentStructure;
}

Bound<QString> TextOf(QString Structure::*field)
{
    return {[field] { return S().*field; },
            [field](const QString& text) {
                S().*field = text;
                if (!text.trimmed().isEmpty())
                    StructureLocked = true;
                Notify(Changed::Structure);
            }};
}

/// A formula the user types is the structure's own: no later change of the atoms replaces it.
Bound<QString> TypedFormula()
{
    const Bound<QString> text = TextOf(&Structure::Formula);
    return {text.Get, [set = text.Set](const QString& typed) {
                if (typed != S().Formula)
                    FormulaFromAtoms = false;
                set(typed);
            }};
}

NumberField& CellBox(int index)
{
    const auto shown = [index] {
        const CellFields fields = StructureCellFields(S());
        return index < 3 ? fields.Edges.at(index) : fields.Angles.at(index - 3);
    };
    const auto value = [index] {
        return double(index < 3 ? S().Cell.Lengths.at(index) : S().Cell.Angles.at(index - 3));
    };
    const QString name = index < 3 ? Indexed("txtABC", index) : Indexed("txtABG", index - 3);
    auto& box = Number(name, {value,
                              [index](double typed) {
                                  if (!TypeCellValue(S(), index, NumText(typed)))
                                      return Notify(Changed::Structure); // the box shows the stored value again
                                  StructureLocked = true;
                                  AutoRecalc();
                              }})
                    .Format([index](double v) {
                        // An edge shorter than any real one is not known yet.
                        constexpr double ShortestEdge = 2; // angstrom
                        return index < 3 && v < ShortestEdge
                                   ? QStringLiteral("?")
                                   : FormatNum(v, index < 3 ? CellEdgeDecimals : CellAngleDecimals);
                    })
                    .Width(8)
                    .StoreOnLeaving();
    static const std::array<ResText, 6> tips{Str::AAxis,       Str::BAxis,      Str::CAxis,
                                             Str::AlphaColumn, Str::BetaColumn, Str::GammaColumn};
    return box.EnabledIf([shown] { return shown().Enabled; }).Tip(tips.at(index));
}

bool HasCellEsds()
{
    return std::any_of(S().Cell.Esd.begin(), S().Cell.Esd.begin() + 6, [](float esd) { return esd > 0; });
}

/// The ESD of an edge (0 to 2) or an angle (3 to 5).
TextField& EsdBox(int index)
{
    static const std::array<ResText, 6> names{Str::AAxis,       Str::BAxis,      Str::CAxis,
                                              Str::AlphaColumn, Str::BetaColumn, Str::GammaColumn};
    const auto stored = [index] { return S().Cell.Esd.at(std::size_t(index)); };
    const auto take = [index](double esd) {
        if (TypeCellEsd(S(), index, esd)) {
            StructureLocked = true;
            Notify(Changed::Structure);
        }
    };
    TextField& box =
        EsdField(Indexed("AllESD", index), stored, take, index < 3 ? CellEdgeDecimals + 1 : CellAngleDecimals + 1);
    box.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // as wide as the value beside it
    return box.Width(8)
        .EnabledIf([index] {
            const CellFields fields = StructureCellFields(S());
            return (index < 3 ? fields.Edges.at(index) : fields.Angles.at(index - 3)).Enabled;
        })
        .Tip(names.at(std::size_t(index)));
}

bool IsCentric()
{
    return SpaceGroupTable.Has(S().Cell.SpaceGroup) && SpaceGroupTable[S().Cell.SpaceGroup].CentricFlag;
}

/// Takes the text on the clipboard as a space-group symbol.
void PasteSpaceGroup()
{
    constexpr qsizetype LongestSymbol = 19;
    const QString text = ClipboardText().trimmed();
    if (text.size() <= 1 || text.size() > LongestSymbol)
        return Beep();
    const int entry = EntryOfGroupSymbol(S(), text);
    if (entry == 0) {
        ShowStatus(Status::Logged, QString(Str::UnknownSpaceGroup) + SpInBrackets(text));
        return;
    }
    ChooseSpaceGroup(S(), entry);
    StructureLocked = true;
    AutoRecalc();
}

/// Ctrl+C on the space-group list copies the group's name and its operators, Ctrl+V takes the clipboard's symbol.
class SpaceGroupKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopyGroup();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            PasteSpaceGroup();
            return true;
        }
        return false;
    }

private:
    static void CopyGroup()
    {
        const int entry = S().Cell.SpaceGroup;
        if (!SpaceGroupTable.Has(entry))
            return Beep();
        QStringList lines{SpaceGroupName(true, entry)};
        if (SymOps.Entry == entry || LoadSymOps(S()))
            for (const QString& line : SymOpLines(SymOps))
                lines << line;
        CopyListItems(lines);
    }
};

Item SymmetryRow()
{
    const auto pick = [] {
        if (Command::PickSpaceGroup() != SpaceGroupPick::None)
            AutoRecalc();
    };
    // Its tip is the Laue line of the group.
    EditableCombo& groupList = SpaceGroupBox([] { return S().Cell.SpaceGroup; }, [] { return &SymOps; }).Tip([] {
        return SpaceGroupTable.Has(S().Cell.SpaceGroup) ? LaueGroupText(S().Cell) : QString(Str::SpaceGroup);
    });
    groupList.installEventFilter(new SpaceGroupKeys(&groupList));
    return Row{Grow(groupList),
               Tinted("Centric", "-1", [] { return IsCentric() ? Colors::LightMagenta : Colors::DarkGrey; })
                   .EnabledIf(IsCentric)
                   .Tip(Str::CentricTip),
               Button("SGPick", "...", pick).OnRightClick(PasteSpaceGroup).Tip(Str::SpaceGroupPickTip)};
}

/// Asks for the multipliers and puts the supercell of that many cells in place of the structure.
void MakeSupercell()
{
    const std::optional<QString> typed = InputText(Str::EnterSupercellSize, "1x1x2", 8);
    if (!typed)
        return;
    bool invalid = false;
    const std::optional<SupercellSize> size = ParseSupercellSize(*typed, invalid);
    if (invalid)
        ShowStatus(Status::Plain, Str::InvalidUnits);
    if (!size)
        return;
    QString note;
    if (!BuildSupercell(S(), ReadSymmetryOps(S().Cell.SpaceGroup), *size, note, *typed))
        ShowMsg(Str::SupercellIncomplete, Msg::Exclamation);
    AppendNote(S(), note);
    StructureChanged(S());
    RememberCell(S());
    AutoRecalc();
}

void AxisMenu(Menu& menu)
{
    // The atoms of the larger cell are the equivalent positions of the space group's operators.
    menu.Add(Indexed("optSwap", 0), Str::SupercellItem, MakeSupercell).EnabledIf([] {
        return S().AtomCount() > 0 && SpaceGroupTable.Has(S().Cell.SpaceGroup);
    });
    for (int code = 1; code <= 5; ++code)
        menu.Add(Indexed("optSwap", code), AxisOrderText(code), [code] {
            PermuteAxes(S(), code);
            RememberCell(S());
            AutoRecalc();
        });
}

void CellMenu(Menu& menu)
{
    const ResText captions[] = {Str::Rhombohedral, Str::ObverseAxes, Str::ReverseAxes};
    for (int index = 0; index < 3; ++index) {
        const auto to = RhombohedralCell(index);
        const auto change = [to] {
            const RhombohedralCell from = CellDescriptionOf(S().Cell.SpaceGroup);
            if (ConversionDropsAniso(from, to) && S().Header.ThermalKind != ThermalKind::Biso &&
                AskYesNo(ResTextSub(Str::AnisoToB, ThermalLabel(S().Header.ThermalKind)),
                         Msg::OkCancel | Msg::Question) != Answer::Ok)
                return;
            ChangeRhombohedralCell(S(), to);
            RememberCell(S());
            AutoRecalc();
        };
        menu.Add(Indexed("optCell", index), captions[index], change)
            .CheckedIf([to] { return CellDescriptionOf(S().Cell.SpaceGroup) == to; })
            .EnabledIf([to] { return CellDescriptionOf(S().Cell.SpaceGroup) != to; });
    }
}

void OtherOrigin()
{
    const bool move = AskYesNo(Str::TranslateToNewOrigin) == Answer::Yes;
    if (FlipOrigin(S(), move))
        ClearStructurePattern();
}

/// The lattice constants on the clipboard, as a text such as "a=5.43 b=5.43 c=5.43".
bool TakeClipboardCell()
{
    const QString text = ClipboardText().trimmed();
    switch (CellFromText(text, S().Cell)) {
    case CellTextResult::Read:
        return true;
    case CellTextResult::Empty:
        return false;
    case CellTextResult::InvalidContent:
        ShowStatus(Status::Logged, Str::InvalidClipboard);
        return false;
    case CellTextResult::InvalidConstants:
        ShowStatus(Status::Logged, QString(Str::InvalidLatticeConstants) + InBrackets(text));
        return false;
    }
    return false;
}

/// The cell, space group and elements of the card selected in the retrieval, with its name and formula unless a
/// modifier key is held.
bool TakeCardStructure()
{
    const CardEntry& card = PhaseIdList[PhaseIdIndex];
    const int atoms = S().AtomCount();
    bool taken = false;
    if (!Guarded("stc", [&] { taken = StructureFromCard(S(), card.Summary, card.Chemistry); }) || !taken) {
        ShowStatus(Status::Logged, Str::InvalidCellType);
        return false;
    }
    if (S().AtomCount() == atoms)
        ChooseSpaceGroup(S(), S().Cell.SpaceGroup);
    if (!ModKeyDown()) {
        S().Name = card.Name.trimmed();
        S().Formula = card.Formula.trimmed();
        S().Reference.clear();
        S().Notes.clear();
    }
    return true;
}

/// Takes a structure from the selected card of the retrieval or, with the right button, without a selected card or
/// without the retrieval, the lattice constants from the clipboard.
void Take(bool right)
{
    if (!MayReplaceStructure())
        return;
    const bool fromCard = !right && FormOpen(WindowId::xICDD) && PhaseIdList.Has(PhaseIdIndex);
    const CellRec before = S().Cell;
    if (!(fromCard ? TakeCardStructure() : TakeClipboardCell()))
        return;
    FollowCellWithBetas(S(), before);
    StructureLocked = true;
    if (SymOps.Entry != S().Cell.SpaceGroup)
        LoadSymOps(S());
    StructureChanged(S());
    AutoRecalc();
}

Item SettingButtons()
{
    // The menus drop down from their buttons, which exist only once made.
    auto swapButton = std::make_shared<QWidget*>();
    auto& swap = Button("DoSwap", Str::AxisSettingButton, [swapButton] { PopUpMenu(*swapButton, AxisMenu); })
                     .Tip(Str::AxisSettingTip)
                     .EnabledIf([] { return S().AtomCount() > 0 || S().Cell.SpaceGroup > 0; });
    *swapButton = &swap;
    auto cellButton = std::make_shared<QWidget*>();
    auto& cells = Button("HRCell", Str::HexagonalButton, [cellButton] { PopUpMenu(*cellButton, CellMenu); })
                      .Tip(Str::HexagonalTip)
                      .EnabledIf([] { return HasRhombohedralCells(S()); });
    *cellButton = &cells;
    return Row{
        swap, cells,
        Button("Flip2nd", Str::OriginButton, OtherOrigin)
            .EnabledIf([] { return HasSecondOrigin(S().Cell.SpaceGroup); })
            .Tip(Str::OriginTip),
        Button("NoESD", Str::ClearEsdsButton,
               [] {
                   ClearCellEsds(S());
                   Notify(Changed::Structure);
               })
            .EnabledIf(HasCellEsds)
            .Tip(Str::ClearEsdsTip),
        Button("TakeOK", Str::TakeButton, [] { Take(false); }).OnRightClick([] { Take(true); }).Tip(Str::TakeTip)};
}

QString LacTip()
{
    if (S().Header.MassAbsorption != 0 || S().AtomCount() == 0)
        return Str::LacMeaning;
    return LacUnavailableText(PlotState.AnodeIndex);
}

/// The boxes that recall a structure by its number in the structure database or in the ICSD, with the numbers
/// recalled last.
Item RecallRow()
{
    const auto box = [](bool fiz) -> EditableCombo& {
        // What the box holds is kept with the window's settings.
        QString& typed = StructSettings.RecallText.at(fiz ? 1 : 0);
        const auto list = [fiz] { return StructSettings.RecentNumbers.at(fiz ? 1 : 0); };
        return TextChoice(Indexed("txtCSD", fiz ? 1 : 0), list,
                          {[&typed] { return typed; }, [&typed](const QString& text) { typed = text; }})
            .OnEnter([fiz] { RecallTypedNumber(fiz); })
            .Tip(fiz ? Str::RecallByFiz : Str::RecallByGcs);
    };
    return Row{Item(Str::RecallByGcs), Grow(box(false).EnabledIf([] {
                   // A database that holds no structure has no number to recall.
                   const CsdCount count = CsdCountText(CSDPartPath(RefDbPaths.GcsdFile, 1));
                   return IsInteractive() && count.Valid && count.Count > 0;
               })),
               Item(Str::RecallByFiz), Grow(box(true).EnabledIf([] {
                   return IsInteractive() && SafeFileLen(RefDbPaths.IcsdPath) >= SmallestIcsdFile;
               }))};
}

/// Puts an entry of the check on the main plot and draws the plot at once, as the check lets other events run only now
/// and then.
void ShowOnMainPlot(const IcsdCheckedEntry& entry)
{
    ShowCheckedEntry(entry);
    if (Window* main = FindWindow(WindowId::xMain))
        for (PlotPane* pane : main->findChildren<PlotPane*>())
            if (pane->isVisible())
                pane->repaint();
}

/// Checks the calculated ICSD patterns against the entries they came from, with the structure's settings, and shows
/// each card and the two patterns on the main plot as it goes; of the files only the conversion log is written.
/// Without such patterns it only beeps.
void CheckIcsdPatternsNow()
{
    if (!HasIcsdPatterns())
        return Beep();
    Guarded("i2j", [] {
        Progress progress(WorkingText(EscHint::Shown));
        BuildCSDFromICSD(
            IcsdBuild::Check, [&progress](double share) { return progress.Update(share); }, ShowOnMainPlot);
    });
    ShowStatus(Status::Plain, {});
    Notify(Changed::Structure);
}

/// Enter on the Z field, when it holds the word "pdf" or "wqv" in place of a number, starts that check.
class IcsdCheckKey : public QObject {
public:
    explicit IcsdCheckKey(NumberField& field) : QObject(&field), m_field(field) { field.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QString typed = m_field.Editor().text().trimmed().toLower();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (typed != u"pdf" && typed != u"wqv"))
            return false;
        CheckIcsdPatternsNow();
        return true;
    }

private:
    NumberField& m_field;
};

Item ContentsForm()
{
    const auto figure = [](const QString& name, LiveText text, ResText tip) -> LabelField& {
        return Label(name, std::move(text)).Framed().Tip(tip);
    };
    LabelField& density =
        Tinted(
            "txtDXC", [] { return FormatNum(S().Header.Density, 4); },
            [] {
                const CellContents contents = CalcCellContents(S(), PlotState.AnodeIndex, StructSettings.ExtrapolateMac,
                                                               RefDbOptions.PearsonHydrogens);
                return contents.Density > 0 && ImplausibleDensity(contents.Density, contents.HeaviestElement)
                           ? Colors::LightBlue
                           : NoColor;
            })
            .Framed()
            .Tip(Str::DensityTip);
    NumberField& formulaUnits = Number("txtZZZ", S().Header.FormulaUnits)
                                    .Range(0, std::numeric_limits<float>::max())
                                    .Accept([](double z) { return z > 0; })
                                    .Width(5)
                                    .StoreOnLeaving()
                                    .Tip(Str::ZTip);
    new IcsdCheckKey(formulaUnits);
    return Form{
        {Str::CellVolume, Row{Grow(figure(
                                  "txtVol", [] { return FormatNum(S().Cell.Volume, 1); }, Str::CellVolume)),
                              figure(
                                  "AllESD(6)", [] { return EsdText(HasCellEsds() ? CellVolumeEsd(S().Cell) : 0, 2); },
                                  Str::CellVolume)}},
        {Str::ZTip, formulaUnits},
        {Str::DensityTip, density},
        {Str::PearsonSymbol, Row{Grow(figure(
                                     "txtPSL", [] { return PearsonSymbol(S().Cell.SpaceGroup, S().Header.CellAtoms); },
                                     Str::PearsonSymbol)),
                                 Button("PSLH", "H",
                                        [] {
                                            RefDbOptions.PearsonHydrogens = !RefDbOptions.PearsonHydrogens;
                                            StructureChanged(S());
                                        })
                                     .CheckedIf([] { return RefDbOptions.PearsonHydrogens; })
                                     .Tip(Str::PearsonHydrogensTip)}},
        {Str::LacMeaning,
         Row{Grow(figure(
                      "txtLAC", [] { return FormatNum(S().Header.MassAbsorption * S().Header.Density, 4); },
                      Str::LacMeaning)
                      .Tip(LacTip)),
             Button("ACCheck", "Bi",
                    [] {
                        StructSettings.ExtrapolateMac = !StructSettings.ExtrapolateMac;
                        StructureChanged(S());
                    })
                 .CheckedIf([] { return StructSettings.ExtrapolateMac; })
                 .Tip(Str::ExtrapolateMacTip)}},
        {Str::NetCharge, Tinted(
                             "txtNet", [] { return SignedNumText(NetCharge(S()), 1); },
                             [] {
                                 const float charge = NetCharge(S());
                                 return charge < 0 ? Colors::LightRed : charge > 0 ? Colors::LightBlue : NoColor;
                             })
                             .Framed()
                             .Tip(Str::NetChargeTip)
                             .OnDoubleClick([] {
                                 if (!NeutralizeAllAtoms(S()))
                                     return;
                                 StructureLocked = true;
                                 StructureChanged(S());
                                 AutoRecalc();
                             })},
    };
}

} // namespace

LabelField& Tinted(const QString& name, LiveText text, std::function<ColorRef()> color)
{
    return Label(name, std::move(text)).TextColor(std::move(color));
}

EditableCombo& SpaceGroupBox(std::function<int()> group, std::function<const SymmetryOps*()> ops)
{
    // The operators of a group that no one has loaded yet are read here; a damaged file leaves the list empty,
    // and is reported where the operators are used.
    const auto read = std::make_shared<SymmetryOps>();
    const auto items = [group, ops, read] {
        QStringList lines;
        if (!SpaceGroupTable.Has(group()))
            return lines;
        if (const QString file = SymOpsFile(group()); !FileExists(file))
            return QStringList{ResTextSub(Str::MissingFile, FilePart(file))};
        const SymmetryOps* shown = ops ? ops() : nullptr;
        if (!shown || shown->Entry != group()) {
            if (read->Entry != group()) {
                try {
                    *read = ReadSymmetryOps(group());
                } catch (const Error&) {
                    return lines;
                }
            }
            shown = read.get();
        }
        for (const QString& line : SymOpLines(*shown))
            lines << line;
        return lines;
    };
    const Bound<QString> name(
        [group] { return SpaceGroupTable.Has(group()) ? SpaceGroupName(true, group()) : QString(); },
        [](const QString&) {});
    EditableCombo& box = TextChoice("gList", items, name);
    box.lineEdit()->setReadOnly(true);
    return box;
}

QString EsdText(float esd, int decimals)
{
    return esd > 0 ? FormatNum(esd, decimals) : QString(Str::EsdTag);
}

TextField& EsdField(const QString& name, const std::function<float()>& stored, const std::function<void(double)>& take,
                    int decimals)
{
    struct Typed {
        QString Text;
        float Stored = 0; // what the text gave
    };
    auto typed = std::make_shared<Typed>();
    const auto shown = [typed, stored, decimals] {
        const float esd = stored();
        return !typed->Text.isEmpty() && esd == typed->Stored ? typed->Text : EsdText(esd, decimals);
    };
    const auto set = [typed, stored, take](const QString& text) {
        take(Val(text));
        *typed = {text, stored()};
    };
    TextField& box = TextBox(name, {shown, set});
    // Left, the box shows what is stored: "(esd)" for a value that it did not take.
    class ShowStoredOnLeaving : public QObject {
    public:
        ShowStoredOnLeaving(TextField& box, std::shared_ptr<Typed> typed)
            : QObject(&box), m_box(box), m_typed(std::move(typed))
        {
            box.installEventFilter(this);
        }

        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusOut && !m_typed->Text.isEmpty()) {
                m_typed->Text.clear();
                RefreshControls(m_box.window());
            }
            return false;
        }

    private:
        TextField& m_box;
        std::shared_ptr<Typed> m_typed;
    };
    new ShowStoredOnLeaving(box, typed);
    return box;
}

void ShowRecallNumber(bool fiz, const QString& number)
{
    StructSettings.RecallText.at(fiz ? 1 : 0) = number;
}

bool RecallTypedNumber(bool fiz)
{
    QString& typed = StructSettings.RecallText.at(fiz ? 1 : 0);
    if (!RecallByNumber(fiz, typed.section(u' ', 0, 0), MayReplaceStructure))
        return false;
    typed = StructSettings.RecentNumbers.at(fiz ? 1 : 0).value(0);
    return true;
}

Item PhasePage()
{
    MemoField& reference = Memo("txtHome", TextOf(&Structure::Reference));
    MemoField& notes = Memo("txtNote", TextOf(&Structure::Notes));
    ReadFilesDroppedOn(reference);
    ReadFilesDroppedOn(notes);
    AddNoteKeys(notes);
    return Column{
        Form{{Str::PhaseId, TextBox("txtName", TextOf(&Structure::Name))},
             {Str::ChemicalFormula, TextBox("txtForm", TypedFormula())},
             {Str::SpaceGroup, SymmetryRow()}},
        Grid{{CellBox(0), EsdBox(0), CellBox(1), EsdBox(1), CellBox(2), EsdBox(2)},
             {CellBox(3), EsdBox(3), CellBox(4), EsdBox(4), CellBox(5), EsdBox(5)}},
        SettingButtons(),
        RecallRow(),
        ContentsForm(),
        Grow(Row{Grow(Group(Str::LiteratureTitle, reference)), Grow(Group(Str::Notepad, notes))}),
    };
}

} // namespace kelo
