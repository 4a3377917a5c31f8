#pragma once

// The three lists from which the Help menu starts programs and opens web pages. They are text files: the shipped ones,
// until the user edits a copy.

#include <QStringList>

#include <vector>

namespace kelo {

enum class MenuList {
    Programs, ///< "app": lines of "Caption [command line]".
    WebSites, ///< "lru": a caption on one line, its address on the next.
    WebSrchs, ///< "web": lines of "Caption [search address]".
};

struct MenuListEntry {
    QString Caption;
    QString Target;

    bool operator==(const MenuListEntry&) const = default;
};

/// At most 32 entries. Lines that make no sense are skipped.
std::vector<MenuListEntry> ParseMenuList(MenuList list, const QStringList& lines);
/// None when the file cannot be read.
std::vector<MenuListEntry> ReadMenuList(MenuList list);

/// The entry's caption, and its number at the right edge of the menu.
QString MenuListCaption(MenuList list, const MenuListEntry& entry, int number);
void RunMenuListEntry(MenuList list, const MenuListEntry& entry);

/// The caption of the menu item that calls EditMenuList.
QString ListEditCaption(MenuList list);
/// Opens the user's copy of the list in the viewer.
void EditMenuList(MenuList list);

} // namespace kelo
