#include "gui/core/runtimemenus.h"

#include "gui/core/strings.h"
#include "gui/kit/controls/choices.h"
#include "platform/programs.h"

namespace kelo {

void AddMenuList(Menu& menu, MenuList list)
{
    menu.setToolTipsVisible(true);
    menu.AddChanging([list](Menu& opening) {
        int number = 0;
        for (const MenuListEntry& entry : ReadMenuList(list)) {
            ++number;
            MenuItem& item = opening.Add(Indexed(opening.objectName(), number), MenuListCaption(list, entry, number),
                                         [list, entry] { RunMenuListEntry(list, entry); });
            item.setStatusTip(entry.Target);
            // A program that is not installed is not offered, and says why.
            if (list == MenuList::Programs && !ProgramFound(entry.Target)) {
                item.setStatusTip(ResTextSub(Str::CantFind, ProgramOf(entry.Target)));
                item.setToolTip(item.statusTip());
                item.EnabledIf([] { return false; });
            }
        }
        // A list that gives no entry, or has no file, offers no edit item either: it is then edited outside.
        if (number == 0)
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
