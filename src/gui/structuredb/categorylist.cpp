// The categories beside the structure database window's list, ticked for the selected structure.

#include "engine/core/keystate.h"
#include "engine/core/viewfile.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structuredb/xcdata.h"
#include "platform/files.h"

namespace kelo {

ListContent xCData::CategoryContent()
{
    return {
        .Fill =
            [this] {
                Table table{.Columns = {{Str::StructureCategory, Align::Left}}};
                if (const CSDListEntry* item = SelectedEntry())
                    m_ticked = item->Entry.Categories;
                for (const StructureCategory& category : m_categories)
                    table.AddRow({category.Name}).Checked = (m_ticked & CategoryBit(category.Id)) != 0;
                if (m_categories.empty())
                    table.AddRow({GetResText(Str::UndefinedCategory)});
                return table;
            },
        .OnCheck = [this](int row, bool ticked) { Handler([this, row, ticked] { TickCategory(row, ticked); }).Run(); }};
}

/// Stores the ticks in the selected structure's record or, with Ctrl, in those of every listed structure. Without a
/// listed structure they are kept for the next one added.
void xCData::TickCategory(int row, bool ticked)
{
    if (row < 1 || row > int(m_categories.size()) || !Editable())
        return;
    const int bit = CategoryBit(m_categories[std::size_t(row - 1)].Id);
    const CSDListEntry* item = SelectedEntry();
    if (!item) {
        m_ticked = ticked ? m_ticked | bit : m_ticked & ~bit;
        m_categoryList.FillpList();
        return;
    }
    const int mask = ticked ? item->Entry.Categories | bit : item->Entry.Categories & ~bit;
    const bool all = CtrlDown();
    std::vector<int> records;
    std::vector<int> numbers;
    for (const CSDListEntry& listed : Listing.Entries)
        if (all || listed.RecNo == item->RecNo) {
            records.push_back(listed.RecNo);
            numbers.push_back(listed.Entry.Number);
        }
    SetGcsdCategories(CurrentGcsd(), records, mask, numbers);
    for (CSDListEntry& listed : Listing.Entries)
        if (all || listed.RecNo == item->RecNo)
            listed.Entry.Categories = mask;
    m_categoryList.FillpList();
}

/// The categories that a structure added now belongs to: those ticked beside the list, while it can be ticked.
int xCData::TickedCategories() const
{
    if (!Editable() || m_categories.empty())
        return 0;
    const CSDListEntry* item = SelectedEntry();
    return item ? item->Entry.Categories : m_ticked;
}

/// Opens the category file for editing, and reads it anew.
void xCData::EditCategoryFile()
{
    if (!FileExists(CategoryFile()))
        WriteDefaultCategories(CategoryFile());
    ViewFile(CategoryFile());
    m_categories = ReadCategories(CategoryFile());
    m_categoryBit = 0; // the categories may have moved: the searches keep to none
    FitCategoryList();
}

/// The list of categories is as wide as its names, and leaves the rest of the window to the structures.
void xCData::FitCategoryList()
{
    m_categoryList.FillpList();
    m_categoryList.setFixedWidth(m_categoryList.WidthOfColumns());
}

} // namespace kelo
