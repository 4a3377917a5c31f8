#include "gui/refdb/retrieval/picklists.h"

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/retrieval/cardcolumns.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/retrievals.h"
#include "gui/kit/controls.h"
#include "gui/refdb/retrieval/cardlistcontent.h"
#include "gui/refdb/retrieval/strings.h"
#include "platform/paths.h"

#include <QHeaderView>

namespace kelo {
namespace {

constexpr int NumberColumn = 2; // of the name list

/// For a list of one column of short texts.
void MakeNarrow(TableView& list)
{
    constexpr int Characters = 28;
    list.WithoutHeader().setFixedWidth(Characters * list.fontMetrics().averageCharWidth());
}

void ShowAndFocus(TableView& list)
{
    list.FillpList();
    list.show();
    list.setFocus();
}

Table TabulateColumns()
{
    std::vector<CardColumn> columns = CardDataColumns();
    std::ranges::sort(columns, {}, &CardColumn::Bit);
    Table table{.Columns = {{{}, Align::Left}}};
    for (const CardColumn& column : columns)
        table.AddRow({column.Description}).Checked = column.IsChosen();
    return table;
}

void ChooseColumn(int row, bool chosen)
{
    if (RefDbOptions.HitColumnMask == 0)
        RefDbOptions.HitColumnMask = RefDbOptionsRec{}.HitColumnMask;
    Bit(RefDbOptions.HitColumnMask, 1 << (row - 1)).Set(chosen);
    Notify(Changed::Hits);
}

} // namespace

GroupPicker::GroupPicker()
    : m_view(ListView("gList", {.Fill = [this] { return Tabulate(); },
                                .OnDoubleClick = [this](int row) { Pick(row); },
                                .OnEnter = [this](int row) { Pick(row); },
                                .OnKey = CopyRowOnKey}))
{
    MakeNarrow(m_view.VisibleIf([this] { return m_shown; }));
}

void GroupPicker::Flip()
{
    m_shown = !m_shown && Guarded("grp", [this] { m_groups = ReadGroupNames(GroupFileName()); });
    if (m_shown)
        ShowAndFocus(m_view);
}

Table GroupPicker::Tabulate() const
{
    Table table{.Columns = {{{}, Align::Left}}};
    for (const QString& group : m_groups.isEmpty() ? QStringList{Str::InvalidGroupFile} : m_groups)
        table.AddRow({group});
    return table;
}

void GroupPicker::Pick(int group) const
{
    if (m_groups.isEmpty())
        return;
    SelectNameSubfile();
    Retrieve([group] { return FindMineralGroup(group); });
}

NamePicker::NamePicker()
    : m_view(ListView("mList", {.Fill = [this] { return Tabulate(); },
                                .OnSelect = [this](int row) { ShowCardNumber(m_names.at(row - 1).Number); },
                                .OnDoubleClick = [this](int row) { Pick(row); },
                                .OnEnter = [this](int row) { Pick(row); },
                                .OnHeaderClick = [this](int column) { SortBy(column); },
                                .OnKey = CopyRowOnKey}))
{
    m_view.VisibleIf([this] { return m_shown; });
    m_view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void NamePicker::Flip()
{
    m_shown = !m_shown;
    if (m_shown)
        m_path == NameListFile() ? ShowAndFocus(m_view) : LoadDbNameList();
}

void NamePicker::AskOwnList()
{
    constexpr int LongestName = 61;
    const std::optional<QString> name = InputText(Str::EnterFileNameToRead, {}, LongestName);
    if (!name)
        return;
    if (const QString path = FindOwnNameList(*name); !path.isEmpty())
        LoadNameList(path, {});
    else
        ShowMsg(ResTextSub(Str::CantFind, SetFileExt(*name, "who")), Msg::Information);
}

void NamePicker::RefreshNameList()
{
    if (std::exchange(m_path, {}).isEmpty())
        return;
    m_shown ? LoadDbNameList() : SelectNameSubfile();
}

void NamePicker::RefreshIfLinked()
{
    if (m_linked)
        RefreshNameList();
}

void NamePicker::LoadDbNameList()
{
    SelectNameSubfile();
    LoadNameList(NameListFile(), NameIndexDB());
}

void NamePicker::LoadNameList(const QString& path, std::optional<int> db)
{
    const BusyCursor busy;
    m_shown = Guarded("who", [&] { m_names = ReadNameList(path, db); });
    m_path = m_shown ? path : QString();
    m_linked = db && IsLinkedDB(*db);
    m_sortColumn = -1;
    if (m_shown) {
        ShowAndFocus(m_view);
        m_view.SelectRow(1);
        m_view.horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::ResizeToContents);
    }
}

Table NamePicker::Tabulate() const
{
    Table table{.Columns = {{ResTextNum(Str::MineralCount, CountOf(m_names)), Align::Left},
                            {Str::ChemicalFormula, Align::Left},
                            {Str::PdfNumber, Align::Centre}}};
    for (const MineralName& mineral : m_names)
        table.AddRow({mineral.Name, mineral.Formula, mineral.Number});
    return table;
}

void NamePicker::SortBy(int column)
{
    const auto text = std::array{&MineralName::Name, &MineralName::Formula, &MineralName::Number}.at(column);
    // A click on the column already sorted turns the order round; another column is sorted in the same order.
    if (std::exchange(m_sortColumn, column) == column)
        m_descending = !m_descending;
    std::ranges::stable_sort(m_names, [&](const MineralName& a, const MineralName& b) {
        const int order = (a.*text).compare(b.*text, Qt::CaseInsensitive);
        return m_descending ? order > 0 : order < 0;
    });
    m_view.FillpList();
}

void NamePicker::Pick(int row) const
{
    const MineralName& mineral = m_names.at(row - 1);
    SelectNameSubfile();
    Retrieve([&] { return AddCardByNumber(mineral.Number, mineral.Name.section('|', 0, 0).trimmed()); });
}

Item ColumnChooser(bool& shown)
{
    TableView& list = ListView("cList", {.Fill = TabulateColumns, .OnCheck = ChooseColumn});
    MakeNarrow(list);
    return Panel("Columns", Tight(Column{Grow(list), Button("cHide", Str::HideThisList, [&shown] { shown = false; })}))
        .VisibleIf([&shown] { return shown; });
}

} // namespace kelo
