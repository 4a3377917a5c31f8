/*
 * Binds each menu line to a field of OpenOptions and adds what must happen after a change.
 * Switches for columns complete the rows already listed, the one for formats reads the folder
 * again, and several just store their value for later use. The browser is held by reference and
 * must outlive the menu.
 */
#include "gui/patternio/open/optionsmenu.h"

#include "engine/core/commands/mainframe.h"
#include "engine/model/openoptions.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "gui/kit/controls/menu.h"
#include "gui/patternio/open/strings.h"

namespace kelo {

void FillOpenOptionsMenu(Menu& menu, PatternBrowser& browser)
{
    const auto showColumns = [&browser] { browser.CompleteColumns(); };
    const auto listAgain = [&browser] {
        // Only a list that came from a folder can be read again this way; one of another origin
        // stays as it is.
        if (browser.Listing().Origin == ListOrigin::Folder)
            browser.LoadFileList();
    };
    // Fixed when the menu is filled, so a mask changed later shows up the next time this function
    // runs.
    const QString related = OpenOptions.ReadMask.isEmpty() ? GetResText(Str::NoneChosen) : OpenOptions.ReadMask;

    menu.AddCheck("optMisc(0)", Str::ListScanIds, OpenOptions.ShowScanID).OnChange(showColumns);
    menu.AddCheck("optMisc(1)", Str::ListSizeAndDate, OpenOptions.ShowSizeDate).OnChange(showColumns);
    menu.AddCheck("optMisc(8)", Str::ListShortDates, OpenOptions.ShortDate).OnChange(showColumns);
    menu.AddCheck("optMisc(9)", Str::ListScanParameters, OpenOptions.ShowScanParams).OnChange(showColumns);
    menu.AddCheck("optMisc(2)", Str::ListPaths, OpenOptions.IncludePath).OnChange(showColumns);
    menu.AddCheck("optMisc(3)", Str::ListOwnFormats, OpenOptions.ListRawFiles).OnChange(listAgain);
    menu.AddCheck("optMisc(4)", ResTextSub(Str::AutoOverlayOfRelated, related), OpenOptions.AutoOverlay);
    // The colouring command runs only on switching on, but the notice goes with the line itself.
    menu.AddCheck("optMisc(7)", Str::ColorFilesOfSameType, OpenOptions.ColorSameType)
        .OnChange([] {
            if (OpenOptions.ColorSameType)
                Command::ColorPatternListByType();
        })
        .Notifies(Changed::Appearance | Changed::Files);
    menu.AddCheck("optMisc(5)", Str::MultiplyBySteppingTime, OpenOptions.StepTimeScale);
    menu.AddCheck("optMisc(6)", Str::ReadAsCountsPerSecond, OpenOptions.ReadAsCps);
    menu.AddSeparator();
    menu.AddCheck("optLoad", Str::LoadWithArrows, OpenOptions.ArrowLoadOption);
    menu.AddCheck("optKeep", Str::KeepDialogOpen, OpenOptions.KeepOpen);
}

} // namespace kelo
