// The window where the current structure is given a space group of the table, one of the user's own or a structure
// type; the user's groups are defined and removed here, and the types stored and removed.

#include "engine/core/commands/spacegroups.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/structure.h"
#include "engine/structuredb/spacegrouppicker.h"
#include "engine/structuredb/structuretypes.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/readstate.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/newspacegroup.h"
#include "gui/structuredb/strings.h"
#include "platform/text.h"

#include <QKeyEvent>

namespace kelo {
namespace {

constexpr int PickerPlace = 59;
constexpr int TypeIdLength = 64;

Structure& S()
{
    return CurrentStructure;
}

class xSGroup : public Dialog {
public:
    xSGroup() : Dialog(WindowId::None, Str::SpecifySpaceGroupTitle, PickerPlace)
    {
        m_shown = S().Cell.SpaceGroup;
        const int system = int(S().Cell.CrystalSystem);
        ChooseSystem(system >= 0 && system <= int(CrystalSystem::Triclinic) ? system : int(CrystalSystem::Triclinic));
        Guarded("rst", [this] { m_types = ReadStructureTypes(StructureTypeFile(true)); });

        const Bound<int> systemChoice{[this] { return int(m_system); },
                                      [this](int position) { ChooseSystem(position); }};
        const auto systems = [] {
            QStringList texts;
            for (int i = 0; i <= int(CrystalSystem::Triclinic); ++i)
                texts << SystemRangeText(CrystalSystem(i));
            return texts;
        };
        const auto typeItems = [this] {
            QStringList texts{AddParen(Str::StructureTypes)};
            for (const Structure& type : m_types)
                texts << StructureTypeItem(type);
            return texts;
        };
        m_search.setVisible(false);
        m_search.setPlaceholderText(AddParen("S.G."));
        SetLayout(Column{
            Row{Grow(Choice("cList", systems, systemChoice).Tip(Str::CrystalSystemTip)),
                Button("AddSG", "...", [this] { AddGroup(); }).Tip(Str::AddNewSpaceGroup)},
            m_search,
            Grow(m_list),
            Row{Grow(Choice("dList", typeItems, {[this] { return m_type; }, [this](int d) { ChooseType(d); }})
                         .EnabledIf([this] { return !m_types.empty(); })
                         .Tip([this] { return TypeTip(); })),
                Button("AddOne", Str::Add, [this] { AddType(); }).Tip(Str::AddNewStructureType).EnabledIf([this] {
                    return !m_typeAdded && S().Cell.SpaceGroup > 1 && S().AtomCount() > 0;
                }),
                Button("KillOK", Str::Erase, [this] { RemoveType(); }).Tip(Str::RemoveStructureType).EnabledIf([this] {
                    return m_type > 0;
                })},
            Row{Stretch{}, Button("PickOK", Str::OK, [this] { Pick(); }).Default().EnabledIf([this] {
                    return SelectedEntry() > 0;
                }),
                CancelButton("QuitOK")},
        });
        Sizable(420, 520);
        ClearStatus();
    }

    SpaceGroupPick Result() const { return m_result; }

protected:
    bool QueryUnload(bool) override
    {
        if (m_typesChanged)
            Guarded("sst", [this] { SaveStructureTypes(StructureTypeFile(true), m_types); });
        return true;
    }

private:
    ListContent Rows()
    {
        return {.Fill =
                    [this] {
                        Table table{.Columns = {{Str::SpaceGroup, Align::Left},
                                                {"#", Align::Left},
                                                {"* " + QString(Str::AddedSpaceGroup), Align::Left}}};
                        for (const SpaceGroupRow& row : m_rows)
                            table.AddRow({row.Symbol, row.Number, row.Tag}).Key = row.Entry;
                        return table;
                    },
                .CurrentRow = [this] { return m_selected + 1; },
                .OnSelect =
                    [this](int row) {
                        m_selected = row - 1;
                        m_type = 0;
                    },
                .OnDoubleClick =
                    [this](int row) {
                        m_selected = row - 1;
                        m_type = 0;
                        Pick();
                    },
                .OnHeaderClick =
                    [this](int column) {
                        if (column != 0)
                            return;
                        m_typed.clear();
                        m_search.setVisible(true);
                        m_search.setFocus();
                    },
                .OnKey = [this](TableView&, const QKeyEvent& key) { return ListKey(key); }};
    }

    int SelectedEntry() const
    {
        return m_selected >= 0 && m_selected < int(m_rows.size()) ? m_rows[std::size_t(m_selected)].Entry : 0;
    }

    void ChooseSystem(int position)
    {
        m_system = CrystalSystem(position);
        m_rows = SpaceGroupRows(m_system, m_shown);
        m_selected = RowOfEntry(m_rows, m_shown);
        if (!m_typeDriving)
            m_type = 0;
        m_search.setVisible(false);
        m_list.FillpList();
    }

    void Search(const QString& typed)
    {
        m_typed = typed;
        const int row = RowStartingWith(m_rows, typed);
        if (row < 0)
            return;
        m_selected = row;
        m_list.SelectRow(row + 1);
    }

    bool ListKey(const QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Delete)
            return false;
        const int entry = SelectedEntry();
        if (!SpaceGroupTable.Has(entry) || !SpaceGroupTable[entry].IsUserGroup()) {
            Beep();
            return true;
        }
        // Stored structures keep their group as its place in the table, which the deletion gives a neighbour.
        int stored = 0;
        if (!Guarded("sgn", [&] { stored = StructuresOfUserGroupsFrom(entry, m_types); }))
            return true;
        if (stored > 0) {
            ShowMsg(ResTextSub(Str::UserGroupInUse, QString::number(stored)), Msg::Exclamation);
            return true;
        }
        if (!ConfirmDelete(m_rows[std::size_t(m_selected)].Symbol))
            return true;
        if (m_shown == entry)
            m_shown = 1;
        const int before = S().Cell.SpaceGroup;
        DeleteUserSpaceGroup(entry);
        // The structure kept its group at the group's new place, or lost it with the group.
        if (S().Cell.SpaceGroup != before)
            ChooseSpaceGroup(S(), S().Cell.SpaceGroup);
        ChooseSystem(int(m_system));
        return true;
    }

    void AddGroup()
    {
        const int added = OpenNewSpaceGroup(SelectedEntry());
        if (added == 0)
            return;
        m_shown = added;
        ChooseSystem(int(SpaceGroupTable[added].CrystalSystem));
    }

    QString TypeTip() const
    {
        if (m_type > 0 && m_type <= int(m_types.size()))
            return StructureTypeItem(m_types[std::size_t(m_type - 1)]);
        return ResTextSub(Str::StructureTypesSavedIn, StructureTypeFile(false));
    }

    void ChooseType(int position)
    {
        m_type = position;
        if (position <= 0 || position > int(m_types.size()))
            return;
        const int group = m_types[std::size_t(position - 1)].Cell.SpaceGroup;
        if (!SpaceGroupTable.Has(group))
            return;
        m_typeDriving = true;
        m_shown = group;
        ChooseSystem(int(SpaceGroupTable[group].CrystalSystem));
        m_typeDriving = false;
    }

    void AddType()
    {
        const std::optional<QString> id =
            InputText(Str::StructureTypeId, TitleHead(false, 0, S().Name, S().Formula), TypeIdLength);
        if (!id)
            return;
        m_typeAdded = true;
        m_types.push_back(StructureTypeOf(S(), *id));
        m_typesChanged = true;
        m_type = int(m_types.size());
    }

    void RemoveType()
    {
        if (m_type <= 0 || m_type > int(m_types.size()))
            return;
        m_types.erase(m_types.begin() + (m_type - 1));
        m_typesChanged = true;
        m_type = 0;
    }

    void Pick()
    {
        const int entry = SelectedEntry();
        if (entry == 0)
            return;
        if (m_type == 0) {
            PickSpaceGroupOf(S(), m_system, entry);
            m_result = SpaceGroupPick::SpaceGroup;
        } else {
            if (S().AtomCount() > 0 && !AskOkCancel(Str::EraseCurrentStructure))
                return;
            ClearStructurePattern();
            ClearShownValues(S().Header);
            S().Notes.clear();
            ApplyStructureType(S(), m_types[std::size_t(m_type - 1)]);
            if (S().Cell.SpaceGroup != entry)
                ChooseSpaceGroup(S(), entry);
            m_result = SpaceGroupPick::StructureType;
        }
        accept();
    }

    CrystalSystem m_system = CrystalSystem::Triclinic;
    std::vector<SpaceGroupRow> m_rows;
    int m_selected = 0; // from 0
    int m_shown = 0;    // the entry to select when the list is filled
    QString m_typed;
    std::vector<Structure> m_types;
    int m_type = 0; // of the types' list; 0 for none
    bool m_typeDriving = false;
    bool m_typeAdded = false;
    bool m_typesChanged = false;
    SpaceGroupPick m_result = SpaceGroupPick::None;
    TableView& m_list = ListView("sList", Rows());
    TextField& m_search =
        TextBox("txtSG", {[this] { return m_typed; }, [this](const QString& typed) { Search(typed); }})
            .MaxLength(8)
            .OnEnter([this] {
                m_search.setVisible(false);
                m_list.setFocus();
            })
            .Tip(Str::SearchBySymbolTip);
};

const Registration registration{[] {
    Command::PickSpaceGroup.Handle([] {
        xSGroup picker;
        picker.Open();
        return picker.Result();
    });
}};

} // namespace
} // namespace kelo
