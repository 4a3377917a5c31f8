/*
 * Turns the lines of three text files into menu entries and carries out the one chosen.
 * ReadMenuList finds the file by the extension that FormOf gives, and ParseMenuList picks the
 * parser and cuts the result to MaxEntries. An entry keeps no trace of its list, so
 * MenuListCaption and RunMenuListEntry must be given the same MenuList that it was read with.
 */
#include "engine/core/shell/menulists.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/shell/strings.h"
#include "engine/core/shell/web.h"
#include "engine/core/viewfile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/programs.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

constexpr std::size_t MaxEntries = 32;

struct ListForm {
    const char* Extension;
    QString (*Mark)(const QString& number);
};

ListForm FormOf(MenuList list)
{
    // In the order of MenuList, whose value is the index; a new list needs its row at the same
    // place.
    constexpr ListForm forms[] = {{"app", Paren}, {"lru", InBrackets}, {"web", InAngles}};
    return forms[int(list)];
}

std::vector<MenuListEntry> ParseBracketed(const QStringList& lines)
{
    std::vector<MenuListEntry> entries;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        // Above 0 and not just found, so that a line that begins with "[" and has no caption is
        // skipped. "Edit [pad a.txt]" has the bracket at 5 and gives "Edit" and "pad a.txt".
        if (const qsizetype bracket = text.indexOf('['); bracket > 0)
            entries.push_back({text.left(bracket).trimmed(), text.mid(bracket + 1).section(']', 0, 0)});
    }
    return entries;
}

std::vector<MenuListEntry> ParsePairs(const QStringList& lines)
{
    std::vector<MenuListEntry> entries;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QString caption = lines[line].trimmed();
        if (caption.isEmpty())
            continue;
        // Steps on to the address, so that the loop goes on after the pair. A caption on the last
        // line gets an empty text from value() and is dropped.
        if (const QString address = lines.value(++line).trimmed(); !address.isEmpty())
            entries.push_back({caption, address});
    }
    return entries;
}

} // namespace

std::vector<MenuListEntry> ParseMenuList(MenuList list, const QStringList& lines)
{
    auto entries = list == MenuList::WebSites ? ParsePairs(lines) : ParseBracketed(lines);
    entries.resize(std::min(entries.size(), MaxEntries));
    return entries;
}

std::vector<MenuListEntry> ReadMenuList(MenuList list)
{
    QStringList lines;
    // An error is dropped here and leaves `lines` empty, which parses to no entries.
    ErrorOf([&] { lines = ReadLines(FindProgFile(FormOf(list).Extension)); });
    return ParseMenuList(list, lines);
}

QString MenuListCaption(MenuList list, const MenuListEntry& entry, int number)
{
    return entry.Caption + '\t' + FormOf(list).Mark(QString::number(number));
}

void RunMenuListEntry(MenuList list, const MenuListEntry& entry)
{
    switch (list) {
    case MenuList::Programs:
        if (ErrorOf([&] { StartCommandLine(entry.Target); }))
            ShowMsg(ResTextSub(Str::UnableToRun, entry.Target), Msg::Information);
        break;
    case MenuList::WebSites:
        OpenWebPage(entry.Target);
        break;
    case MenuList::WebSrchs:
        WebSearch(entry.Target, StripAmpersand(entry.Caption));
        break;
    }
}

QString ListEditCaption(MenuList list)
{
    return GetResText(Str::EditMenu) + SpInBrackets(FilePart(FindProgFile(FormOf(list).Extension))) + "...";
}

void EditMenuList(MenuList list)
{
    const QString extension = FormOf(list).Extension;
    // Copies the shipped list only when there is no file yet, so that earlier edits survive. This
    // must come before the search for the file to view.
    if (!FileExists(ProgFileName(extension)))
        SaveBytes(ProgFileName(extension), ReadBytes(ProgDirFile(extension)));
    ViewFile(FindProgFile(extension));
}

} // namespace kelo
