#include "gui/core/runtimemenus.h"

#include "gui/kit/controls/choices.h"

namespace kelo {

void AddMenuList(Menu& menu, MenuList list)
{
    menu.AddChanging([list](Menu& opening) {
        int number = 0;
        for (const MenuListEntry& entry : ReadMenuList(list)) {
            ++number;
            opening
                .Add(Indexed(opening.objectName(), number), MenuListCaption(list, entry, number),
                     [list, entry] { RunMenuListEntry(list, entry); })
                .setStatusTip(entry.Target);
        }
        // An emptied list can still be edited, though a missing one has no file to edit.
        if (!MenuListExists(list))
            return;
        opening.AddSeparator();
        opening.Add(Indexed(opening.objectName(), number + 2), ListEditCaption(list), [list] { EditMenuList(list); });
    });
}

void AddParameterFiles(Menu& menu, std::function<std::vector<ParameterFile>()> list,
                       std::function<void(const QString& path)> choose)
{
    menu.AddChanging([list = std::move(list), choose = std::move(choose)](Menu& opening) {
        for (const ParameterFile& file : list())
            opening.Add(Indexed(opening.objectName(), file.Number), file.Caption,
                        [choose, file] { choose(file.Path); });
    });
}

} // namespace kelo
