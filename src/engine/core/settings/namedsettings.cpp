/*
 * Saves and loads whole sets of settings under a name, and stores, restores or replaces the
 * arrangement of the main window. A save puts the settings file and its display files into one
 * FileSwap and commits them together. A load finds, reads and checks the settings file before it
 * touches the program's shared records, then applies the settings and after them the display
 * files. Changes to those records end in Notify, which names the kinds of change. File errors are
 * caught by Guarded, so callers see only a false result.
 */
#include "engine/core/settings/namedsettings.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/prompts.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/settings/settingstable.h"
#include "engine/core/settings/strings.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/cardfilters.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFile>

namespace kelo {
namespace {

constexpr int SettingsHelpTopic = 146;

// The comparisons are strict, so a view that merely touches the data does not count: with data
// from 10 to 80, a view from 80 to 90 shows nothing, while one from 5 to 12 does.
bool ViewShowsData()
{
    return PlotState.ViewWidth() > 0 && PlotState.ViewHi > PlotState.ViewLo && PlotState.ViewFrom < OverallEnd &&
           PlotState.ViewTo > OverallStart;
}

/// The stored view belonged to another pattern, or to none. Gives what the settings left as it was.
QStringList ApplyKeepingPatternInView(const QStringList& lines)
{
    // Copied first, because ApplySettings may overwrite the view with the one stored in the lines.
    const ViewRange view = PlotState.View();
    const QStringList refused = ApplySettings(lines);
    KeepFiltersWithCriteria(SMParams);
    // With no scan loaded there is nothing to compare the stored view with, so it stands.
    if (ScanCount() > 0 && !ViewShowsData())
        PlotState.View() = view;
    return refused;
}

} // namespace

std::optional<QString> SaveSettingsAs(const QString& proposal)
{
    const auto path = InputFileName(Str::EnterNameToSave, proposal, "ini", SettingsHelpTopic);
    // A cancelled prompt and a failed save give the same empty result, and neither is logged or
    // notified.
    if (!path || !SaveSettingsTo(*path))
        return std::nullopt;
    WriteLog(Str::SettingsSaved, SpInBrackets(*path));
    Notify(Changed::Presets);
    return path;
}

bool SaveSettingsTo(const QString& path)
{
    // Has to live until SettingsLines() has run below, so that the instrument's anode is written
    // and not that of the loaded pattern.
    const InstrumentAnodeInUse instrument;
    return Guarded("ini", [&path] {
        // Lets a read-only set be replaced. For a new name there is no file yet, and the failure
        // of this call is ignored.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        FileSwap files;
        AddDisplayFiles(files, path);
        files.Add(path, EncodeText(JoinLines(SettingsLines())));
        files.Commit();
    });
}

bool LoadSettingsFrom(const QString& name)
{
    const QString wanted = DataFileName(name, "ini");
    FinishSavesIn(FolderPart(wanted)); // its display files are saved with it
    const QString path = FindFile(wanted);
    QStringList lines;
    if (path.isEmpty() || !Guarded("rok", [&] { lines = ReadLines(path); }))
        return false;
    // The last way out that leaves everything as it was. From UnloadAnalysisWindows on, the
    // current state is being replaced.
    if (!IsSettingsFile(lines)) {
        ShowMsg(GetResText(Str::SettingsUnreadable) + SpInBrackets(path));
        return false;
    }

    UnloadAnalysisWindows(AskFirst::No);
    bool sound = false;
    QStringList refused;
    {
        // A pattern whose file names its anode keeps it; the anode of the settings is the instrument's.
        const InstrumentAnodeInUse instrument;
        refused = ApplyKeepingPatternInView(lines);
        sound = ReadDisplayFiles(path);
    }
    // The analyses go on with the values that the set's own left as they were, which the dialog does not all show.
    if (!refused.isEmpty())
        ShowStatus(Status::Held, refused.join("  "));
    Notify(Changed::Settings | Changed::Appearance | Changed::Layout | Changed::View | Changed::Wavelength |
           Changed::Calibration);
    // Speaks for the display files only: by now the settings are applied even when this is false,
    // and refused numbers do not make it false.
    return sound;
}

void SaveMainLayout()
{
    Guarded("lay", [] { SaveLines(ProgFileName("lay"), {LayoutSettings().Text()}); });
}

void RestoreMainLayout()
{
    const QString path = ProgFileName("lay");
    if (SafeFileLen(path) == 0)
        return;
    Guarded("lay", [&path] {
        QString numbers = ReadText(path).simplified();
        const SettingList settings = LayoutSettings();
        // Counted before anything is taken, because a number missing at the end of the text would
        // otherwise be read as 0. With 12 settings and 10 numbers, the error leaves the layout
        // untouched.
        if (std::ssize(LeadingNumbers(numbers)) < settings.Count())
            ThrowBadData();
        // A number out of range leaves its own setting alone, and the places that Take returns are
        // dropped here.
        settings.Take(numbers);
        Notify(Changed::Layout | Changed::Settings);
    });
}

void UseMainLayout(BuiltInLayout layout)
{
    // Everything goes back to its default first, so a field that is not copied from `old` below
    // loses the user's value.
    const MainLayoutRec old = std::exchange(MainLayout, {});
    MainLayout.SecondMenus = true;
    Prefs.StickWidth = 0;

    // These are no part of a layout.
    MainLayout.FlipBoxOnTop = old.FlipBoxOnTop;
    MainLayout.LegendPosition = old.LegendPosition;
    MainLayout.CardBoxWidth = old.CardBoxWidth;
    MainLayout.FileListMask = old.FileListMask;
    MainLayout.ScanListWidths = old.ScanListWidths;
    MainLayout.RangeWindowRolledUp = old.RangeWindowRolledUp;

    // Kelo6 is the defaults with the changes above. Kelo5 departs further from them, and carries
    // over three more of the old values.
    if (layout == BuiltInLayout::Kelo5) {
        MainLayout.VerticalMarker = false;
        MainLayout.ThumbnailShown = false;
        MainLayout.SideBarSide = SideBarPlace::Hidden;
        MainLayout.DockPosition = DockPlace::ZoomRight;
        MainLayout.OverlayBarAlign = OverlayBarPlace::Bottom;
        MainLayout.EditingToolTips = old.EditingToolTips;
        MainLayout.SideBarWidth = old.SideBarWidth;
        MainLayout.FileColumnWidth = old.FileColumnWidth;
    }
    Notify(Changed::Layout | Changed::Settings);
}

} // namespace kelo
