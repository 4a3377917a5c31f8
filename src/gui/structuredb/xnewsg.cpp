// The dialog in which the user defines a space group of his own: crystal system, Laue class, lattice centring,
// reflection conditions, symbol, number, label and operators, from a group of the table as the template.

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/structuredb/newspacegroup.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/newspacegroup.h"
#include "gui/structuredb/strings.h"
#include "platform/numberparse.h"

#include <QKeyEvent>

namespace kelo {
namespace {

// Edits a copy of a space group and appends the result to the user's groups. The controls are
// bound to members, so handlers change those and the bindings show them, but the operator list has
// to be refilled with FillpList after an edit of m_ops. FillFrom loads the template, the choosers
// keep system, centring, symbol and label in step, and AddGroup checks the entries and stores the
// record. The caller reads the new entry through Added, which is 0 when nothing was stored.
constexpr int NewGroupPlace = 74;
constexpr int MostOperators = 48;

/// The new x, y and z of an operator.
QStringList OperatorParts(const SymOpRec& op)
{
    QStringList parts = SymOpText(op, "\t").split(u'\t');
    for (QString& part : parts)
        part = part.trimmed();
    return parts;
}

class xNewSG : public Dialog {
public:
    explicit xNewSG(int model) : Dialog(WindowId::None, Str::AddNewSpaceGroup, NewGroupPlace)
    {
        FillFrom(model);
        const Bound<int> system{[this] { return int(m_system); }, [this](int position) { ChooseSystem(position); }};
        const Bound<int> laue{[this] { return m_laue; }, [this](int position) { ChooseLaue(position); }};
        const Bound<int> centring{[this] { return m_conditions[0]; }, [this](int code) { ChooseCentring(code); }};
        // Zones count from 1 because m_conditions[0] holds the centring: position 0 of the zone
        // list stands for m_zone 1 and so for m_conditions[1].
        const Bound<int> zone{[this] { return m_zone - 1; }, [this](int position) { m_zone = position + 1; }};
        const Bound<int> condition{[this] {
                                       const int code = m_conditions.at(std::size_t(m_zone));
                                       // A code beyond the texts of this zone shows as entry 0,
                                       // while the stored code stays as it was until the user
                                       // picks another.
                                       return code < ConditionTexts(m_zone).size() ? code : 0;
                                   },
                                   [this](int position) { m_conditions.at(std::size_t(m_zone)) = position; }};
        const Bound<QString> symbol{[this] { return m_symbol; }, [this](const QString& text) { TypeSymbol(text); }};
        auto& entry = TextBox("txtSym", m_entry)
                          .MaxLength(24)
                          .OnEnter([this] { EnterOperator(); })
                          .EnabledIf([this] { return int(m_ops.size()) < MostOperators; })
                          .Tip(Str::SymmetryOperators)
                          .Placeholder(Str::SymmetryOperators);
        SetLayout(Column{
            Row{Grow(Choice("cList", FillSystemList(false), system).Tip(Str::CrystalSystemTip)),
                Choice(
                    "gList", [this] { return LaueClassTexts(m_system); }, laue)
                    .Tip(Str::LaueGroup)},
            Row{Grow(Choice("sList", CentringTexts(), centring).Tip(Str::CentringGroup)),
                Check("Centric", Str::CentricGroup, m_centric)},
            Row{Choice("zList", ZoneTexts(), zone).Tip(Str::ReflectionZones),
                Grow(Choice(
                         "rList", [this] { return ConditionTexts(m_zone); }, condition)
                         .Tip(Str::ReflectionConditions))},
            Row{TextBox("txtNam", symbol).MaxLength(8).Width(9).Tip(Str::SpaceGroupSymbol),
                TextBox("txtNum", m_number).MaxLength(3).Width(4).Tip(Str::SpaceGroupNumber),
                Grow(TextBox("txtTag", m_tag).MaxLength(16).Tip(Str::OptionalLabel).Placeholder(Str::OptionalLabel))},
            entry,
            Grow(m_list),
            Row{Stretch{}, Button("AddOne", Str::OK, [this] { AddGroup(); }).Default(), CancelButton("QuitOK")},
        });
        m_list.Tip(Str::FilterListTip);
        // The operators of a group run to 48: the list is as tall as the picker's, and the window can grow.
        Sizable(420, 520);
        ClearStatus();
    }

    int Added() const { return m_added; }

private:
    /// Everything from the template, which the window changes no more than its own copy of.
    void FillFrom(int model)
    {
        if (!SpaceGroupTable.Has(model))
            return ResetToSystem(CrystalSystem::Triclinic);
        const SpaceGroupRec& group = SpaceGroupTable[model];
        m_system = group.CrystalSystem;
        m_symbol = group.Symbol.trimmed();
        m_number = QString::number(group.GroupNumber);
        m_tag = group.SettingText.trimmed();
        // Set directly and not through ChooseLaue, which would overwrite the template's label for
        // a monoclinic group.
        m_laue = LauePosition(m_system, group.LaueCode);
        m_conditions = group.Conditions;
        m_centric = group.CentricFlag;
        // Emptied first, so that a failed read leaves no operators behind and the fallback below
        // supplies the identity. Later code relies on m_ops holding at least one operator.
        m_ops.clear();
        Guarded("sym", [this, model] { m_ops = ReadSymOps(model); });
        if (m_ops.empty())
            m_ops = {IdentityOperator()};
    }

    void ResetToSystem(CrystalSystem system)
    {
        const SystemStart start = SystemDefault(system);
        m_system = system;
        m_symbol = start.Symbol;
        m_number = QString::number(start.Number);
        m_tag.clear();
        m_entry.clear();
        m_ops = {IdentityOperator()};
        m_selected = 0;
        m_conditions = {};
        m_laue = 0;
    }

    // The list counts rows from 1 and m_selected from 0, so selecting row 3 stores 2, and
    // CurrentRow gives back 3. The chosen operator is also copied to the entry with commas between
    // its parts, ready to be altered and entered as a new one. A row of 0 would give -1, which
    // EnterOperator and ListKey both cope with.
    ListContent Operators()
    {
        return {.Fill =
                    [this] {
                        Table table{.Columns = {{"x", Align::Left}, {"y", Align::Left}, {"z", Align::Left}, {"#"}}};
                        for (std::size_t i = 0; i < m_ops.size(); ++i) {
                            QStringList cells = OperatorParts(m_ops[i]);
                            cells << "(" + QString::number(i + 1).rightJustified(2, u'0') + ")";
                            table.AddRow(cells);
                        }
                        return table;
                    },
                .CurrentRow = [this] { return m_selected + 1; },
                .OnSelect =
                    [this](int row) {
                        m_selected = row - 1;
                        if (m_selected >= 0 && m_selected < int(m_ops.size()))
                            m_entry = OperatorParts(m_ops[std::size_t(m_selected)]).join(u',');
                    },
                .OnKey = [this](TableView&, const QKeyEvent& key) { return ListKey(key); }};
    }

    // If the group number fits the new system, the number and operators are kept, and the Laue
    // class and centring return to their first entries. Otherwise the system's defaults replace
    // everything they cover; the centring code is then 0 already, so ChooseCentring(0) returns at
    // once and leaves the default symbol alone.
    void ChooseSystem(int position)
    {
        const auto system = CrystalSystem(std::clamp(position, 0, int(CrystalSystem::Triclinic)));
        m_system = system;
        if (!NumberFitsSystem(system, ToInt(Val(m_number)))) {
            ResetToSystem(system);
            m_list.FillpList();
        }
        m_laue = 0;
        ChooseCentring(0);
        ChooseLaue(0);
    }

    void ChooseLaue(int position)
    {
        m_laue = position;
        static const std::array<ResText, 3> unique{Str::UniqueC, Str::UniqueB, Str::UniqueA};
        // For a monoclinic group the Laue position names the unique axis and the label follows it:
        // position 0 gives the text for c, 1 for b and 2 for a. In other systems the label is left
        // alone.
        if (m_system == CrystalSystem::Monoclinic && position >= 0 && position < int(unique.size()))
            m_tag = unique.at(std::size_t(position));
    }

    void ChooseCentring(int code)
    {
        if (code == m_conditions[0])
            return;
        m_conditions[0] = code;
        m_symbol = SymbolWithCentring(m_symbol, code);
    }

    /// The lattice letter of a typed symbol chooses the centring.
    void TypeSymbol(const QString& text)
    {
        m_symbol = text;
        // Written directly, since ChooseCentring would rewrite the symbol while the user is still
        // typing it.
        m_conditions[0] = CentringOfSymbol(text, m_system, false);
    }

    void EnterOperator()
    {
        ClearStatus();
        SymOpRec op;
        switch (ParseOperatorEntry(m_entry, m_ops, op)) {
        case OperatorEntry::Ignored:
            return;
        case OperatorEntry::NeedsCommas:
            return ShowStatus(Status::Logged, Str::SeparateXyz);
        case OperatorEntry::Invalid:
            return ShowStatus(Status::Logged, Str::InvalidOperator);
        case OperatorEntry::Exists:
            return ShowStatus(Status::Logged, Str::OperatorExists);
        case OperatorEntry::Parsed:
            break;
        }
        // The new operator goes after the selected one and never before the first: with four
        // operators and m_selected 1 it is inserted at 2, with m_selected 0 or -1 at 1. The clamp
        // needs an upper bound of at least 1, hence a list that is not empty.
        const int at = std::clamp(m_selected + 1, 1, int(m_ops.size()));
        m_ops.insert(m_ops.begin() + at, op);
        m_selected = at;
        m_list.FillpList();
    }

    bool ListKey(const QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Delete)
            return false;
        // Keeping the first operator also keeps m_ops from becoming empty. The key counts as
        // handled even when the deletion is refused.
        if (m_selected <= 0 || m_selected >= int(m_ops.size())) {
            Beep(); // the identity stays
            return true;
        }
        m_ops.erase(m_ops.begin() + m_selected);
        // Deleting the last line moves the selection up: with four operators and 3 selected, three
        // remain and the selection becomes 2. Elsewhere the index stays and now means the operator
        // that followed.
        m_selected = std::min(m_selected, int(m_ops.size()) - 1);
        m_list.FillpList();
        // The entry box is disabled at 48 operators, so its state has to be read again after a
        // deletion.
        RefreshControls(this);
        return true;
    }

    void AddGroup()
    {
        const int number = ToInt(Val(m_number));
        if (number < 1 || number > 230)
            return ShowStatus(Status::Logged, Str::InvalidGroupNumber);
        // The normalised symbol is written back and shown before its length is checked, so a
        // refusal appears beside the text that was judged.
        const QString symbol = NormalisedSymbol(m_symbol);
        m_symbol = symbol;
        RefreshControls(this);
        if (symbol.size() < 2)
            return ShowStatus(Status::Logged, Str::InvalidGroupSymbol);
        NewGroupChoice choice{.Number = number,
                              .Symbol = symbol,
                              .Tag = m_tag,
                              .System = m_system,
                              .LauePosition = m_laue,
                              .Centric = m_centric,
                              .Conditions = m_conditions,
                              .Operators = m_ops};
        int added = 0;
        if (!Guarded("sgn", [&] { added = AppendUserSpaceGroup(NewGroupRecord(choice), choice.Operators); }))
            return;
        m_added = added;
        accept();
    }

    CrystalSystem m_system = CrystalSystem::Triclinic;
    int m_laue = 0;
    int m_zone = 1;
    ReflConditionCodes m_conditions{};
    bool m_centric = false;
    QString m_symbol;
    QString m_number;
    QString m_tag;
    QString m_entry;
    std::vector<SymOpRec> m_ops;
    int m_selected = 0; // from 0, the operator of the selected line
    int m_added = 0;
    // Declared last because the handlers from Operators read the members above, which must be
    // initialised before the list can call them.
    TableView& m_list = ListView("pList", Operators());
};

} // namespace

int OpenNewSpaceGroup(int templateEntry)
{
    xNewSG dialog(templateEntry);
    dialog.Open();
    return dialog.Added();
}

} // namespace kelo
