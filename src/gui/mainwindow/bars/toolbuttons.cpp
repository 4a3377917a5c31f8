/*
 * Builds the groups of command buttons for the main toolbar and the shorter row that replaces it.
 * Buttons with a `QuickCommand` are described once by a `QuickButton` record and turned into
 * widgets by `Make`, so both rows run the same commands under the same conditions. The other
 * buttons get handlers of their own, some of which look at the modifier key when clicked to choose
 * between two actions. Names made by `Tool` tie a button to the menu that drops under it, so
 * builder and handler have to use the same number.
 */
#include "gui/mainwindow/bars/toolbuttons.h"

#include "engine/core/commands/startup.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/refdb/databases.h"
#include "engine/services/work/workstate.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/commands/plotprinting.h"
#include "engine/workspace/commands/references.h"
#include "engine/workspace/commands/viewing.h"
#include "engine/workspace/files/filekinds.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "platform/volumes.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelo {
namespace {

constexpr int ToolbarHelpTopic = 1000;

QString Tool(int number)
{
    return Indexed("rTools", number);
}

ToolButton& CommandButton(int number, const char* icon, ResText tip, Handler handler)
{
    return BarButton(Tool(number), icon, tip, std::move(handler), IconSide::Large);
}

/// Under the button, centred on the mouse (on the button's middle when the mouse has left it).
void DropMenuUnder(const QString& button, const QString& menu)
{
    // Finds the button by its object name, so the button has to be in the main window under that
    // name before the menu is asked for.
    const auto* widget = FindWindow(WindowId::xMain)->findChild<QWidget*>(button);
    const QPoint mouse = widget->mapFromGlobal(QCursor::pos());
    // Only the horizontal position is tested: on a button 40 wide, a mouse at 12 gives 12, one at
    // 300 or -5 gives 20.
    const int x = mouse.x() >= 0 && mouse.x() < widget->width() ? mouse.x() : widget->width() / 2;
    PopUpMainMenu(menu, widget->mapToGlobal(QPoint(x, widget->height())), MenuEdge::Centre);
}

void FetchNewestFile()
{
    // An overlay is added to what is loaded, so only a replacement asks `ConfirmErase`, and a
    // refusal loads nothing.
    if (ModKeyDown())
        LoadLatestFile(Placement::Overlay);
    else if (ConfirmErase())
        LoadLatestFile(Placement::Replace);
}

void OpenPatternsOrThumbnails()
{
    if (ModKeyDown())
        ReadFromThumbnails();
    else
        ReadPatterns();
}

/// The open dialog on the first drive that the desktop has mounted for the user.
void ReadFromRemovableDrive()
{
    const QString folder = RemovableDriveFolder();
    if (folder.isEmpty())
        return MsgNote(Str::NoRemovableDrive);
    // Set before `ReadPatterns`, so that the dialog opens on the drive; the current data format is
    // kept.
    SelectFolderMask(PatternDataFormat(), folder + FileTypeMask(PatternDataFormat()));
    ReadPatterns();
}

void CopyToRemovableDrive()
{
    if (ScanCount() > 0)
        ShowWindow(WindowId::xCopy);
}

void PrintOrShowMenu()
{
    if (ModKeyDown())
        DropMenuUnder(Tool(8), "FilePrint");
    else
        PrintPlot();
}

void SaveWork()
{
    if (WorkModified())
        SaveWorkAs(WorkKind::Whole);
    else
        ShowStatus(Status::Logged, Str::NothingToSave);
}

QString RepeatFilterTip()
{
    const PatternFilter filter = RepeatedFilter();
    // Menu captions mark their shortcut letter with `&`, which has no use in a tip: `S&trip`
    // becomes `Strip`.
    return filter == PatternFilter::Smooth ? GetResText(Str::SmoothTip) : FilterMenuCaption(filter).remove('&');
}

void RetrieveByChemistry()
{
    if (PDFReady())
        RetrieveCards(RetrievalFilter::Chemistry);
    else
        SetUpDatabases();
}

// Plain data with a function pointer, so that the records can be `constexpr`; a right-click
// handler can therefore be a lambda only when it captures nothing.
struct QuickButton {
    QuickCommand Command;
    const char* Icon;
    ResText Tip;
    void (*RightClick)();
};

// clang-format off
constexpr QuickButton FindPeaks{QuickCommand::FindPeaks, "find-peaks", Str::FindPeaksTip,
                                [] { ToggleAnalysisWindow(WindowId::xPeak); }};
constexpr QuickButton Smooth{QuickCommand::RepeatFilter, "smooth", Str::SmoothTip,
                             [] { RunFilter(PatternFilter::Smooth); }};
// An empty lambda rather than a null pointer, because `Make` hands the handler on without a test.
constexpr QuickButton Swap{QuickCommand::AcceptOrUndo, "swap-derived", Str::AcceptDerivedTip, [] {}};
constexpr QuickButton Difference{QuickCommand::DifferenceView, "difference", Str::DifferenceTip, InvertDifference};
constexpr QuickButton Calibration{QuickCommand::Calibration, "calibrate", Str::CalibrateTip,
                                  [] { ToggleAnalysisWindow(WindowId::xTheta); }};
constexpr QuickButton Profiles{QuickCommand::FitProfiles, "fit-profiles", Str::FitProfilesTip,
                               [] { ToggleAnalysisWindow(WindowId::xPFit); }};
constexpr QuickButton Background{QuickCommand::Background, "background", Str::BackgroundTip,
                                 [] { ToggleAnalysisWindow(WindowId::xBack); }};
constexpr QuickButton Search{QuickCommand::SearchMatch, "search-match", Str::SearchMatchTip,
                             [] { RunIdentifyItem(SetUpSearchMatch); }};
constexpr QuickButton Retrieval{QuickCommand::ReferenceList, "retrieval", Str::RetrievalTip, RetrieveByChemistry};
// clang-format on

ToolButton& Make(const QString& name, const QuickButton& button, IconSide side = IconSide::Large)
{
    // Copied out, so that the lambdas hold the command itself and no reference to the record.
    const QuickCommand command = button.Command;
    // The modifiers are read at the click, not when the button is built.
    const auto run = [command] { RunQuickCommand(command, QGuiApplication::keyboardModifiers()); };
    return BarButton(name, button.Icon, button.Tip, run, side).OnRightClick(button.RightClick).EnabledIf([command] {
        // The command's own condition is asked only when there is a pattern to work on.
        return CanWorkOnPattern() && CanRunQuickCommand(command);
    });
}

} // namespace

Item FileButtons()
{
    return Tight(Row{
        CommandButton(1, "help", Str::ToolbarHelpTip, [] { Command::OpenHelpTopic(ToolbarHelpTopic); }),
        BarDivider(),
        CommandButton(3, "file-newest", Str::FetchRecentTip, FetchNewestFile).OnRightClick(RecallFile),
        CommandButton(4, "file-step", Str::StepFileTip, [] { StepToPatternFile(FileStep::Next); }).OnRightClick([] {
            StepToPatternFile(FileStep::Previous);
        }),
        CommandButton(5, "open", Str::PatternsTip, OpenPatternsOrThumbnails).OnRightClick(ReadAnyFile),
        CommandButton(6, "removable-drive", Str::FloppyTip, ReadFromRemovableDrive).OnRightClick(CopyToRemovableDrive),
    });
}

Item OutputButtons()
{
    return Tight(Row{
        CommandButton(8, "print", Str::PrintTip, PrintOrShowMenu).OnRightClick(ShowPrintSetup).EnabledIf(CanPrintPlot),
        CommandButton(9, "save", Str::SaveWorkTip, SaveWork)
            .OnRightClick([] { DropMenuUnder(Tool(9), "FileSave"); })
            .EnabledIf(CanWorkOnPattern),
    });
}

Item ProcessingButtons()
{
    // The smoothing button's fixed tip gives way to `RepeatFilterTip`, which goes by the filter of
    // the moment.
    return Tight(Row{
        Make(Tool(11), FindPeaks),
        Make(Tool(12), Smooth).Tip(RepeatFilterTip),
        Make(Tool(13), Swap),
        Make(Tool(14), Difference),
        Make(Tool(15), Calibration),
        Make(Tool(16), Profiles),
    });
}

Item IdentificationButtons()
{
    return Tight(Row{Make(Tool(18), Background), Make(Tool(19), Search), Make(Tool(20), Retrieval)});
}

// Name and side come from the caller, since the replacement row shows this button under a name and
// in a size of its own. It is disabled while a macro runs, so a click can't start a second one.
ToolButton& MacroButton(const QString& name, IconSide side)
{
    return BarButton(name, "run-macro", Str::RunMacroTip, Command::RunTaskMacro, side)
        .OnRightClick([] { ShowWindow(WindowId::xMacro); })
        .EnabledIf([] { return CanWorkOnPattern() && MacroRunning == 0; });
}

Item ReplacementButtons()
{
    // These names differ from those of `Tool`, so both rows can exist in one window and still be
    // told apart by name.
    return Tight(Row{
        Make("FlipTop(1)", FindPeaks, IconSide::Usual),
        Make("FlipTop(2)", Profiles, IconSide::Usual),
        MacroButton("FlipTop(3)", IconSide::Usual),
        Make("FlipTop(4)", Background, IconSide::Usual),
        Make("FlipTop(5)", Search, IconSide::Usual),
    });
}

} // namespace kelo
