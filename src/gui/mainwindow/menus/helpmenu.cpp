/*
 * Fills the Help menu with help pages, resets, stored settings, the error log, and links to
 * programs and web pages. The resets ask first and do nothing unless the user agrees. Entries that
 * depend on files or lists are greyed when there is nothing behind them, by questions tied to the
 * Help menu itself.
 */
#include "engine/core/errorhandler.h"
#include "engine/core/helppages.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/core/shell/launch.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/reinitialize.h"
#include "gui/core/runtimemenus.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

bool AgreesToReset(ResText question)
{
    // Cancel is the default button, so pressing Enter without reading keeps the settings. Only an
    // explicit OK counts as agreement.
    return AskYesNo(question, Msg::OkCancel | Msg::Question | Msg::SecondIsDefault) == Answer::Ok;
}

QString CurrentPatternFile()
{
    // Empty when no scan is loaded, which both callers pass on as "no file".
    return ScanCount() > 0 ? PatternFilePath() : QString();
}

void ResetAll()
{
    if (AgreesToReset(Str::ResetAllQuestion))
        ReloadAll(SettingsAfterReset::BuiltIn);
}

void InitializeKelo()
{
    if (!AgreesToReset(Str::InitializeQuestion))
        return;
    // Taken before the reset, because afterwards the loaded scans can no longer be relied on to
    // tell the path.
    const QString pattern = CurrentPatternFile();
    ResetSettingsFiles(ResetScope::Everything);
    InitKelo(SettingsAfterReset::BuiltIn);
    // The pattern is read back only if its file is still there. Data that never had a file is not
    // restored.
    if (FileExists(pattern))
        ReadDropFile(pattern);
}

void AddWebMenu(Menu& help, const QString& name, ResText caption, MenuList list)
{
    // The list is read when the question is asked, so entries added later can enable the submenu.
    const auto hasEntries = AskedOnOpening(help, [list] { return !ReadMenuList(list).empty(); });
    AddMenuList(help.AddMenu(name, caption).EnabledIf(hasEntries), list);
}

} // namespace

void FillHelpMenu(Menu& menu)
{
    menu.Add("HelpMisc(0)", Str::Contents, [] { Command::OpenHelpTopic(ContentsTopic); }).WithIcon("help");
    menu.Add("HelpMisc(1)", Str::HtmlHelp, OpenHtmlHelp);
    menu.Add("HelpMisc(13)", Str::WhatsNew, [] { Command::OpenHelpTopic(WhatsNewTopic); });
    menu.AddSeparator();

    menu.Add("HelpMisc(3)", Str::ResetAll, ResetAll);
    menu.Add("HelpMisc(4)", Str::InitializeKelo, InitializeKelo);
    Menu& settings = menu.AddMenu("Settings", Str::RestoreSetting);
    // Tests the same list that fills the submenu, so the two cannot disagree about whether it is
    // empty.
    settings.EnabledIf(AskedOnOpening(menu, [] { return !ListSettingsMenu().empty(); }));
    // The list supplies full paths, but settings are loaded by base name.
    AddParameterFiles(settings, ListSettingsMenu, [](const QString& path) { LoadSettingsFrom(BaseName(path)); });
    // A log of length zero counts as no log.
    menu.Add("HelpMisc(6)", Str::BrowseErrorLog, ShowErrorLog).EnabledIf(AskedOnOpening(menu, [] {
        return SafeFileLen(ErrLogPath()) > 0;
    }));
    menu.AddSeparator();

    Menu& programs = menu.AddMenu("Programs", Str::RunPrograms);
    // The new copy is given the current file, or an empty path if there is none. This fixed entry
    // also means that the submenu is never empty, so it needs no condition.
    programs.Add("Programs(0)", Str::AnotherKelo, [] { StartNewCopy(CurrentPatternFile()); });
    AddMenuList(programs, MenuList::Programs);
    AddWebMenu(menu, "WebSites", Str::InternetLinks, MenuList::WebSites);
    AddWebMenu(menu, "WebSrchs", Str::InternetSearch, MenuList::WebSrchs);
    menu.AddSeparator();

    AddWindowItem(menu, "HelpMisc(12)", Str::AboutKelo, WindowId::xBanner);
}

} // namespace kelo
