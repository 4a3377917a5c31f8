/*
 * Runs the open dialog, from listing a folder to loading, overlaying or running a macro on the
 * chosen files. The browser holds the folder, the rows and the current file; when its listing
 * changes it calls ShowListing, which refills the list and then the views of the current file.
 * Clicks and keys in the list come back through the actions given to it. Buttons, double clicks,
 * arrow keys and drops meet in OpenChosen, which either stores an answer and closes the dialog or
 * acts on the choice at once and stays open.
 */
#include "gui/patternio/open/xopen.h"

#include "engine/core/commands/macrolist.h"
#include "engine/core/commands/mainframe.h"
#include "engine/core/keystate.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/asciidefs.h"
#include "engine/model/macros.h"
#include "engine/model/notes.h"
#include "engine/model/scans.h"
#include "engine/patternio/listing/drives.h"
#include "engine/patternio/listing/listfilter.h"
#include "engine/patternio/listing/recentfolders.h"
#include "engine/reports/page/reportpage.h"
#include "engine/services/view/listentries.h"
#include "engine/services/work/patternnotes.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/core/statuswidgets.h"
#include "gui/kit/controls.h"
#include "gui/patternio/open/filepreview.h"
#include "gui/patternio/open/folderbar.h"
#include "gui/patternio/open/folderviews.h"
#include "gui/patternio/open/listingbar.h"
#include "gui/patternio/open/listingoutput.h"
#include "gui/patternio/open/optionsmenu.h"
#include "gui/patternio/open/patternlist.h"
#include "gui/patternio/open/strings.h"
#include "gui/patternio/xascii.h"
#include "gui/patternio/xfilter.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <QScopedValueRollback>
#include <QSplitter>

namespace kelo {
namespace {

constexpr int OpenDialogPlace = 7;
constexpr int LongestSought = 32;
constexpr int LongestScanId = 255;
constexpr int UsualFolderPane = 3000; // twips
constexpr int NarrowestFolderPane = 2040;
constexpr int WidestFolderPane = 6000;

QString TitleWithReadCounts()
{
    QString counts = Str::ReadCounters;
    // Each arg() call replaces the lowest marker still left, so the periods must stand in the
    // order of the numbers in ReadCounters. Counts of 3, 12, 40 and 200 give "Today=3, Week=12,
    // Month=40, Year=200".
    for (const char* period : {"Today", "Week", "Month", "Year"})
        counts = counts.arg(RegReadInt("Data", period));
    return GetResText(Str::ReadPatternFilesTitle) + AddParen(counts);
}

/// A star tells that files are being left out, or read with other values than they hold.
QString FilterCaption()
{
    const bool active = ListFilterOn() || OpenOptions.AngleMultiplier != 1 || OpenOptions.IntensityMultiplier != 1;
    return (active ? "*" : "") + GetResText(Str::FilterListing);
}

// Finds the saved macro whose number is MacroIndex. The number may match none of the saved macros,
// and then the tip names none. The text is made once, while the dialog is being built.
QString RunMacroTip()
{
    const std::vector<SavedMacro> macros = Command::ListSavedMacros();
    const auto current = std::ranges::find(macros, MacroIndex, &SavedMacro::Number);
    return ResTextSub(Str::RunOnSelectedFiles, current == macros.end() ? GetResText(Str::NoneChosen) : current->Title);
}

// The busy message covers the building of the dialog, which looks up the drives; the first listing
// is left to Loaded. The answer has to be read after Open returns, because OpenChosen fills it
// just before it closes the dialog.
OpenChoice ChoosePatterns(OpenView view)
{
    ShowBusy(Status::Plain, Str::InitializingFileDisplay);
    xOpen dialog(view);
    ShowIdle();
    dialog.Open();
    return dialog.Answer();
}

// The command hands the choice back and leaves acting on it to its caller. The window route has no
// such caller, so it acts on the choice itself and reports whether there was one.
const Registration registration{[] {
    Command::ChoosePatterns.Handle(ChoosePatterns);
    RegisterWindow(WindowId::xOpen, [] {
        const OpenChoice choice = ChoosePatterns(OpenView::DataFolder);
        ActOnOpenChoice(choice);
        return choice.What != OpenAction::None;
    });
}};

} // namespace

// The initializers rely on the order of the members in the class: m_browser comes before m_list,
// and both before m_bar, which takes references to them.
xOpen::xOpen(OpenView view)
    : Dialog(WindowId::xOpen, TitleWithReadCounts(), OpenDialogPlace), m_view(view),
      m_browser([this] { ShowListing(); }),
      m_list(new PatternList(
          m_browser, {.CurrentChanged = [this] { ShowCurrentFile(); },
                      .Open = [this] { OpenByDoubleClick(OpenOptions.KeepOpen); },
                      .ArrowLoad = [this] { ArrowLoad(); },
                      .BrowseNoteOrHex = [this] { BrowseNoteOrHex(); },
                      .DroppedOnMainWindow = [this] { OpenChosen(OpenAction::Overlay, Afterwards::StayOpen); }})),
      m_bar(new ListingBar(m_browser, *m_list))
{
    // Building the body also sets m_splitter, m_steps, m_tree and m_preview, which are null until
    // then. Nothing that lists files or sizes the panes may run before this.
    SetLayout(Column{
        FolderBar(m_browser),
        Body(),
        Wrap{ListingCommands(), Stretch{}, OpeningCommands()},
        Row{Grow(new StatusLabel), new GaugeBar(this)},
        m_bar,
    });
    Sizable(980, 600);
    Key("Ctrl+G", ToggleResultOption);
    Key("Menu", [this] { ShowOptionsMenu(); });
    Key("Ctrl+A", [this] { m_list->FlipSelection(); });
    m_list->setFocus();
}

// Builds both folder views, the boxes and the tree; FolderTreeShown decides which of them is
// visible, so switching needs no new layout. The preview below them serves either view.
Item xOpen::FolderPane()
{
    const QStringList drives = DriveRoots();
    QStringList captions;
    std::ranges::transform(drives, std::back_inserter(captions), DriveCaption);
    // The choice works with positions in `drives`, and the captions were made in the same order.
    // With C: and D: listed, choosing entry 1 shows the root of D:, while a folder deep inside D:
    // is shown as entry 1 again.
    const Bound<int> drive([this, drives] { return NearestRoot(drives, m_browser.Folder()); },
                           [this, drives](int chosen) { m_browser.ShowFolder(drives.at(chosen)); });

    m_steps = new FolderSteps(m_browser, drives);
    auto& boxes = Panel("FolderBoxes", Column{Choice("OpenDisk", captions, drive).Width(8), Grow(m_steps)});
    boxes.VisibleIf([this] { return !FolderTreeShown(m_browser); }).EnabledIf([this] { return InFolder(); });
    m_tree = &(new FolderTree(m_browser, drives))->VisibleIf([this] { return FolderTreeShown(m_browser); });
    m_preview = new FilePreview(m_browser, [this](int row) {
        // The browser must move first, since ShowCurrentFile reads the current file from it and
        // not from the list.
        m_browser.Select(row);
        m_list->SelectRow(row);
        ShowCurrentFile();
    });
    return Column{Grow(boxes), Grow(m_tree), m_preview};
}

Item xOpen::ListPane()
{
    auto& scanId = TextBox("ScanID", m_scanId).MaxLength(LongestScanId).Tip(Str::UpdateScanIdTip);
    scanId.OnEnter([this] { m_browser.SetCurrentScanId(m_scanId); });
    // HasRows comes first because Current() is null in an empty listing. An id that can be read
    // but not rewritten is still shown, in a disabled box.
    scanId.EnabledIf([this] { return HasRows() && m_browser.Current()->IdState == ScanIdState::Rewritable; });

    auto& offset = Number("txtIoff", OpenOptions.OverlayOffset).Range(0, 100).Spin(1).Width(3);
    auto& all = Button("OpenFall", Str::SelectAllFiles, [this] { m_list->FlipSelection(); });
    // With a single row, selecting all and selecting the current one come to the same.
    all.Tip(Str::SelectAllFilesTip).EnabledIf([this] { return InFolder() && m_browser.Listing().Count() > 1; });
    auto& options = Button("OpenMenu", Str::ListingOptions).Tip(Str::ListingOptionsTip);
    options.DropsDown([this](Menu& menu) { FillOpenOptionsMenu(menu, m_browser); });

    return Column{Row{Str::ScanId, Grow(scanId), offset.Tip(Str::ScanOverlayOffsetTip), all, options}, Grow(m_list)};
}

Item xOpen::Body()
{
    const Split body(Qt::Horizontal, FolderPane(), Grow(ListPane()));
    // SizeFolderPane needs the splitter itself, so this relies on Split having made a QSplitter
    // for its widget.
    m_splitter = static_cast<QSplitter*>(body.Widget);
    m_splitter->setObjectName("Border");
    // With two panes, the position of the handle is the width of the left one. It is kept in
    // twips, the unit SizeFolderPane reads, so it does not depend on the screen's resolution: at
    // 96 dots per inch, 200 pixels are stored as 3000.
    connect(m_splitter, &QSplitter::splitterMoved, [](int width) { OpenOptions.TreeWidth = ToInt(ToTwips(width)); });
    return body;
}

Item xOpen::ListingCommands()
{
    const auto hasRows = [this] { return HasRows(); };
    const auto inFolder = [this] { return InFolder(); };
    // Nothing is printed when the printer setup answers false.
    const auto print = [this](bool setUpFirst) {
        if (SetUpReportPrinter(setUpFirst))
            PrintFileListing(m_browser);
    };
    // The folder is read again only if ClearListFilter reports true, which spares a reload
    // otherwise.
    const auto clearFilter = [this] {
        if (ClearListFilter())
            m_browser.LoadFileList();
    };

    // Browse reads the current file without a null check, so its condition on rows must stay. Find
    // has no condition and also works from the recent files, while Refresh, Filter and Import need
    // a folder. Ctrl with a left click on Find does the same as a right click.
    return Row{
        Button("OpenView", Str::Browse, [this] { ViewFile(m_browser.Current()->Path()); })
            .OnRightClick([this] { BrowseNoteOrHex(); })
            .Tip(Str::BrowseChosenTip)
            .EnabledIf(hasRows),
        Button("OpenScan", Str::RefreshListing, [this] { RefreshFolder(); })
            .Tip(Str::RefreshListingTip)
            .EnabledIf(inFolder),
        Button("OpenFind", Str::FindInFolders, [this] { AskAndFind(CtrlDown() ? FindBy::Name : FindBy::ScanId); })
            .OnRightClick([this] { AskAndFind(FindBy::Name); })
            .Tip(Str::FindFilesTip),
        Button("OpenMisc", FilterCaption, [this] { ShowListFilter(m_browser); })
            .OnRightClick(clearFilter)
            .Tip(Str::ListFewerFilesTip)
            .EnabledIf(inFolder),
        Button("OpenAsci", Str::Import, [this] { SetUpAsciiImport(); }).Tip(Str::ForeignAsciiTitle).EnabledIf(inFolder),
        Divider(),
        Button("OpenPrnt", Str::Print, [=] { print(false); })
            .OnRightClick([=] { print(true); })
            .Tip(Str::SetupPrinterTip)
            .EnabledIf(hasRows),
        Button("OpenSave", Str::Save, [this] { SaveFileListing(m_browser); }).EnabledIf(hasRows),
        Button("OpenCopy", Str::Copy, [this] { CopyFileListing(m_browser); }).EnabledIf(hasRows),
    };
}

// Read and Add may leave the dialog open, depending on the keys held down; Macro asks for it to
// close. Macro also needs a folder view and an existing current macro.
Item xOpen::OpeningCommands()
{
    const auto hasRows = [this] { return HasRows(); };
    return Row{
        Button("OpenNew", Str::Read, [this] { OpenByButton(OpenAction::Load); }).EnabledIf(hasRows),
        Button("OpenAdd", Str::Add, [this] { OpenByButton(OpenAction::Overlay); }).EnabledIf(hasRows),
        Button("OpenRun", Str::Macro, [this] { OpenChosen(OpenAction::RunMacro, Afterwards::Close); })
            .Tip(RunMacroTip())
            .EnabledIf([this] { return HasRows() && InFolder() && CurMacroExists(); }),
        CloseButton("OpenQuit"),
        HelpButton("OpenHelp"),
    };
}

void xOpen::SizeFolderPane()
{
    // A width of 0 or less means that none has been chosen yet. At 96 dots per inch, 0 gives 3000
    // twips or 200 pixels, and a stored 9000 is cut to 6000 or 400 pixels. In a splitter 980 wide
    // with a handle of 5, the first case leaves 775 for the list.
    const int chosen = OpenOptions.TreeWidth > 0 ? OpenOptions.TreeWidth : UsualFolderPane;
    const int width = ToInt(ToPixels(std::clamp(chosen, NarrowestFolderPane, WidestFolderPane)));
    // The upper limit also holds while the user drags; the lower one is applied just here.
    m_splitter->widget(0)->setMaximumWidth(ToInt(ToPixels(WidestFolderPane)));
    m_splitter->setSizes({width, m_splitter->width() - m_splitter->handleWidth() - width});
}

// The sizes are worked out from the splitter's real width, which the constructor does not have
// yet. The first listing waits too, because it calls back into ShowListing, which uses controls
// that the layout creates.
void xOpen::Loaded()
{
    SizeFolderPane();
    Handler([this] { m_browser.Open(m_view); }).Run();
}

void xOpen::ShowListing()
{
    // Row 0 counts as already visited by the arrows, so an arrow key that stays on the first row
    // of a new listing beeps, and moving to row 1 loads that one.
    m_arrowIndex = 0;
    m_list->FillList();
    ShowCurrentFile();
    // Comes last, as the conditions of the buttons depend on the new rows and folder.
    RefreshControls(this);
}

// Brings the id box, the thumbnail and the work panels in line with the browser's current file.
// The file is null in an empty listing; the id is then emptied, as it is for a file whose id
// cannot be read.
void xOpen::ShowCurrentFile()
{
    const ListedFile* file = m_browser.Current();
    m_scanId = file && file->IdState != ScanIdState::Unreadable ? file->ScanIdText : QString();
    m_preview->ShowThumbnail();
    m_bar->ShowWorkParts();
    if (file && m_browser.Format() == PatternFormat::All)
        ShowStatus(Status::Plain, FileTypeDescription(file->TypeCode));
}

void xOpen::ShowOptionsMenu()
{
    // Uses the same menu as the options button, opened by the keyboard just inside the list's top
    // left corner.
    PopUpMenu(
        m_list, [this](Menu& menu) { FillOpenOptionsMenu(menu, m_browser); }, m_list->mapToGlobal(QPoint(2, 2)));
}

// Every way of opening the chosen files ends here. A wish to stay open is honoured only in a
// folder view with at least one scan loaded; otherwise the dialog closes and whoever opened it
// acts on the answer.
void xOpen::OpenChosen(OpenAction action, Afterwards afterwards)
{
    // Taken before anything else, since the steps below may change the selection and the listing.
    const OpenChoice choice{action, m_list->Chosen(), m_browser.ShowsRecent()};
    m_browser.RememberFolder();
    if (afterwards == Afterwards::Close || ScanCount() == 0 || m_browser.ShowsRecent()) {
        m_answer = choice;
        return accept();
    }
    // A file of another type than the current pattern's: the main window's pattern list colours the new type too.
    const ListedFile* chosen = m_browser.Current();
    // Compared before the files are read, because reading them may replace CurrentScan. The early
    // return above makes sure that a scan is there to compare with.
    const bool otherType = OpenOptions.ColorSameType && chosen && chosen->TypeCode != CurrentScan.FormatCode;
    ActOnOpenChoice(choice);
    if (otherType)
        Command::ColorPatternListByType();
    // An overlay leaves the browser where it is.
    if (action == OpenAction::Load)
        m_browser.FollowLoadedPattern();
    m_list->FillpList();
    ShowCurrentFile();
}

// Shift matters for Read alone: it starts another copy of the program with the current file,
// whatever else is selected, and leaves this dialog open.
void xOpen::OpenByButton(OpenAction action)
{
    if (action == OpenAction::Load && ShiftDown())
        StartNewCopy(m_browser.Current()->Path());
    else
        OpenChosen(action, ModKeyDown() ? Afterwards::StayOpen : Afterwards::Close);
}

// With a modifier key, a double click in a folder overlays the file and keeps the dialog open.
// Among the recent files it loads instead, and OpenChosen closes the dialog in spite of the key.
void xOpen::OpenByDoubleClick(bool keepOpen)
{
    if (ShiftDown())
        StartNewCopy(m_browser.Current()->Path());
    else
        OpenChosen(ModKeyDown() && InFolder() ? OpenAction::Overlay : OpenAction::Load,
                   keepOpen || ModKeyDown() ? Afterwards::StayOpen : Afterwards::Close);
}

void xOpen::ArrowLoad()
{
    if (!OpenOptions.ArrowLoadOption || !HasRows())
        return;
    const int row = m_browser.CurrentIndex();
    // An arrow pressed at the end of the list leaves the row where it was, so the same row is not
    // read twice: after loading row 5 as the last one, another Down beeps. The flag turns away a
    // key that arrives while the previous file is still being read.
    if (m_arrowLoading || row == m_arrowIndex)
        return Beep();
    // The flag is restored on leaving the method, by an exception too; left set, it would block
    // the arrows for good.
    const QScopedValueRollback loading(m_arrowLoading, true);
    m_arrowIndex = row;
    // Asks to stay open whatever the KeepOpen option says. The modifier keys still count, as with
    // a real double click.
    OpenByDoubleClick(true);
}

void xOpen::BrowseNoteOrHex()
{
    // There must be a current file here. For scan.raw the notes in scan.not are tried first, and
    // the raw bytes are shown if there are none to show.
    const QString path = m_browser.Current()->Path();
    if (!ShowNotesOf(path, SetFileExt(path, "not")))
        ViewFileAt({.Path = path, .Kind = ViewKind::Binary});
}

// Both folder views are brought up to date, the hidden one as well, because the user can switch to
// it at any time.
void xOpen::RefreshFolder()
{
    m_browser.LoadFileList();
    m_steps->Forget();
    m_tree->RefreshBranch();
}

void xOpen::AskAndFind(FindBy by)
{
    // A cancelled prompt gives no value and leaves the listing as it is.
    if (const std::optional<QString> text = InputText(Str::FindFilesTip, {}, LongestSought))
        m_browser.Find(by, *text);
}

void xOpen::SetUpAsciiImport()
{
    // The dialog returns the tab it was closed on. Ending on the Export tab therefore leaves the
    // listing alone, while ending on Import lists the foreign files that the definition describes.
    if (EditAsciiDefs(AsciiImport, HasRows() ? m_browser.Current()->Path() : QString()) == AsciiImport)
        m_browser.ShowFormat(PatternFormat::ForeignAscii);
}

} // namespace kelo
