// The crystal structure window: the current structure on its pages, and the pattern calculated from it.

#include "engine/core/changes.h"
#include "engine/core/clipboard.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/later.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/structurereport.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/listentries.h"
#include "engine/services/work/workstate.h"
#include "engine/simulation/structuresimulation.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/files/recentstructures.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/structures/symmetry/positions.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/structures/cardstructure.h"
#include "engine/workspace/structures/structureexport.h"
#include "gui/indexing/calclistcontent.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/kit/windows/windowtips.h"
#include "gui/simulation/structureprofile.h"
#include "gui/structures/clone.h"
#include "gui/structures/faststeps.h"
#include "gui/structures/hitlist.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"
#include "gui/wholefit/phasehandover.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QToolTip>

namespace kelo {
namespace {

constexpr int StructurePlace = 19;

enum Page { PhaseTab, AtomsTab, ReflectionsTab, LinesTab, BondsTab, CalcTab };

bool HasLines()
{
    return !StructurePattern.Lines.Empty();
}

/// Lines that something can be made of: an overlay, a profile, a new pattern or a reference pattern. Those of atoms
/// that scatter nothing are only listed.
bool HasPattern()
{
    return HasLines() && StructurePattern.HasIntensity();
}

QString Caption()
{
    const QString label = StructureLabel(CurrentStructure.Header, "#", false);
    return QString(Str::SimulationFromStructure) + (label.isEmpty() ? QString() : SpInBrackets(label)) +
           (StructureFileSymbol.isEmpty() ? QString() : " " + StructureFileSymbol);
}

QString SimulationName()
{
    const QString label = StructureLabel(CurrentStructure.Header, "", false);
    return label.isEmpty() ? QStringLiteral("structure") : BaseName(label);
}

/// The structure files read last, newest first, as the list beside the read button shows them.
QStringList RecentFiles;

/// Reads a structure file that the user chose, and puts it at the top of the recent files.
} // namespace

bool ReadChosenFile(const QString& path)
{
    const bool read = OpenStructureFile(path, true);
    if (read)
        RecentFiles = RecentStructureFiles(path);
    return read;
}

namespace {

/// The open dialog, in the folder and with the kind of the file read last.
void ReadStructure()
{
    const StructureFileKind kind = LastStructureKind();
    FileDialogArgs args{.Folder = LastStructureFolder(),
                        .Title = Str::ReadStructureTitle,
                        .Filters = StructureFileFilters(),
                        .FilterIndex = int(kind) - 1};
    if (const std::optional<QString> path = FileDialog(args); path && MayReplaceStructure())
        ReadChosenFile(*path);
}

/// The open dialog in the folder of the structure database, for the program's own structure files.
void ReadDatabaseStructure()
{
    FileDialogArgs args{.Folder = RefDbPaths.CsdFolder,
                        .Title = Str::ReadStructureTitle,
                        .Filters = StructureFileFilters(),
                        .FilterIndex = int(StructureFileKind::Csf) - 1};
    if (const std::optional<QString> path = FileDialog(args); path && MayReplaceStructure())
        ReadChosenFile(*path);
}

/// "Read Crystal Structure Files" with the folder and the mask that the button's open dialog starts with.
QString ReadTip(const QString& folder, StructureFileKind kind)
{
    const QString mask = StructureFileMask(kind == StructureFileKind::All ? StructureFileKind::Other : kind);
    return QString(Str::ReadStructureTip) + " [" + (folder.isEmpty() ? QString() : AddSlash(folder)) + mask + "]";
}

/// A file picked from the recent files; one that has gone is named on the status line.
void ReadRecentFile(int position)
{
    if (position < 0 || position >= RecentFiles.size())
        return;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): reading the file reorders the list
    const QString path = RecentFiles.at(position);
    if (!FileExists(path))
        ShowStatus(Status::Logged, ResTextSub(Str::MissingFile, path));
    else if (MayReplaceStructure())
        ReadChosenFile(path);
}

/// The window from the start: a new structure without atoms, after asking when it has some. With Ctrl only the name,
/// formula, reference and notes are emptied.
void ClearDialog()
{
    if (CtrlDown()) {
        ClearStructureTexts(CurrentStructure);
        Notify(Changed::Structure);
        return;
    }
    if (CurrentStructure.AtomCount() > 0 && !AskProceed(Str::ClearDialog))
        return;
    ShowNewStructure(EmptiedStructure(CurrentStructure), {});
}

/// The list of the recent files, showing the newest: a pick reads one, the entry under the mouse shows its whole path
/// on the status line, and Ctrl+C copies the list.
ComboBox& RecentFileList()
{
    auto& list = Choice("cList",
                        [] {
                            QStringList names;
                            for (const QString& path : RecentFiles)
                                names << FilePart(path);
                            return names;
                        },
                        {[] { return RecentFiles.isEmpty() ? -1 : 0; }, ReadRecentFile})
                     .Width(14, 6)
                     .EnabledIf([] { return IsInteractive() && !RecentFiles.isEmpty(); })
                     .Tip(Str::RecentStructureFiles);
    QObject::connect(&list, &QComboBox::highlighted, &list, [](int position) {
        if (position >= 0 && position < RecentFiles.size())
            ShowStatus(Status::Transient, RecentFiles.at(position));
    });
    class CopyKey : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
                return false;
            CopyListItems(RecentFiles);
            return true;
        }
    };
    list.installEventFilter(new CopyKey(&list));
    return list;
}

/// The entry of the save dialog chosen last, from 1, for the structure pages, the list pages and the bond page.
std::array<int, 3> SaveIndex{2, 2, 2};

int& SaveIndexOf(StructurePage page)
{
    if (page == StructurePage::Reflections || page == StructurePage::Lines)
        return SaveIndex[1];
    return page == StructurePage::Bonds ? SaveIndex[2] : SaveIndex[0];
}

/// What the page can save: the structure, the reflections, the lines or the bonds.
/// Whether the page has something to save, print or copy: a structure with a space group and atoms and, on a list
/// page, its list; never on the calculation page.
bool CanSave(StructurePage page)
{
    if (page == StructurePage::Calc || !StructureReady())
        return false;
    switch (page) {
    case StructurePage::Reflections:
        return !StructurePattern.Reflections.Empty();
    case StructurePage::Lines:
        return !StructurePattern.Lines.Empty();
    case StructurePage::Bonds:
        return BondDistances().RowCount() > 0;
    default:
        return true;
    }
}

/// The save dialog of the page shown, with the kinds of file that it can write.
void SaveStructure(StructurePage page)
{
    int& index = SaveIndexOf(page);
    const QStringList filters = StructureSaveFilters(page);
    index = std::clamp(index, 1, int(filters.size()));
    const FileChoice choice = ChooseFiles({.Mode = FileDialogMode::Save,
                                           .Folder = LastStructureFolder(),
                                           .FileName = SimulationName(),
                                           .Extension = StructureSaveMask(page, index),
                                           .Filters = filters,
                                           .FilterIndex = index - 1});
    if (choice.Paths.isEmpty())
        return;
    index = choice.FilterIndex + 1;
    if (!SaveStructurePage(choice.Paths.front(), page, index, BondLists()))
        Beep();
}

/// "#2(Na2)" of the atom numbered `atom`.
QString AtomName(int atom)
{
    return "#" + QString::number(atom) + Paren(CurrentStructure.Atoms[atom].Label.trimmed());
}

/// A view that starts where the data end shows nothing: it is moved to the calculated lines.
void MoveViewToLines()
{
    if (StructurePattern.Lines.Empty())
        return;
    const float first = StructurePattern.Lines[1].TwoTheta;
    if (first > 0 && first < OverallEnd && PlotState.ViewFrom == OverallEnd) {
        PlotState.ViewFrom = std::max(first - 1, 0.0F);
        Notify(Changed::View);
    }
}

/// The profile of the lines over the loaded pattern, or as a new one.
void SimulateProfile(StructureCurve curve)
{
    // The profile is that of the structure's lines, also where the zoom pane has shown other lines since.
    if (StructurePattern.HasIntensity())
        ShowStructureSticks(StructurePattern);
    if (!SimulateFromStructure(SimulationName(), CurrentStructure.Name, CurrentStructure.Header.ScaleFactor, curve))
        Beep();
}

void Calculate()
{
    const CalcOutcome outcome = CalcInWindow(CalcPurpose::Interactive);
    MoveViewToLines();
    if (outcome != CalcOutcome::Calculated)
        return;
    // An atom that is a symmetry copy of another is counted twice in the pattern.
    HideRelatedAtoms();
    BusyCursor busy;
    for (const SymmetryCopy& copy : DetectSymmetryAtoms(CurrentStructure, SymOps))
        ShowMsg(ResTextSub(Str::SymmetryAtomsDetected, AtomName(copy.First), AtomName(copy.Second)), Msg::Information);
}

void OverlayLines()
{
    if (!HasPattern())
        return;
    Command::AddOverlay(StructureOverlay(CurrentStructure, StructurePattern));
    NoteOverlayLinesLeftOut(StructurePattern);
}

/// The calculated pattern as the new current data.
void NewPattern()
{
    if (!StructurePattern.HasIntensity() || (WorkModified() && !AskProceed(Str::WorkToBeErased)))
        return;
    const NumberedList<ReflRec> sticks = Refl;
    ClearPlot(ClearScope::ForNewPattern);
    Refl = sticks;
    CalibSet.ReflKind = ReflContent::Structure;
    SimulateProfile(StructureCurve::NewPattern);
}

/// The structure database's list beside the pages.
struct HitListState {
    ListContent Content;
    bool Shown = false;
    int WideWidth = 0; // pixels; kept while the program runs
    int NarrowWidth = 0;
};
HitListState HitList;

/// Whether the clipboard holds a structure as the copy command puts it there, from this program or another copy of it.
bool ClipboardHoldsStructure = false;
/// Whether the clipboard's text is long enough to be taken for an atom list.
bool ClipboardHoldsAtoms = false;

void ReadClipboardState()
{
    constexpr qsizetype LongestRefusedAtomList = 80;
    const QString text = ClipboardText();
    ClipboardHoldsStructure = IsStructureClipText(text);
    ClipboardHoldsAtoms = text.size() > LongestRefusedAtomList;
}

constexpr int LeastListWidth = 300;   // pixels the list adds at least to the narrow window
constexpr int DefaultListWidth = 420; // and at first

ListContent HitListContent()
{
    ListContent content;
    content.Fill = [] { return HitList.Content.Fill ? HitList.Content.Fill() : Table{}; };
    content.Follows = Changed::Hits | Changed::Structure;
    content.OnSelect = [](int row) {
        if (HitList.Content.OnSelect)
            HitList.Content.OnSelect(row);
    };
    content.OnHeaderClick = [](int column) {
        if (HitList.Content.OnHeaderClick)
            HitList.Content.OnHeaderClick(column);
    };
    content.OnKey = [](TableView& list, const QKeyEvent& key) {
        return HitList.Content.OnKey && HitList.Content.OnKey(list, key);
    };
    return content;
}

class xTrace : public ToolWindow {
public:
    xTrace();

protected:
    void Unloaded() override;

private:
    Item ButtonRow(QWidget& body);
    void Print(bool showDialog) const;

    int m_page = PhaseTab;
};

namespace {

/// What a double click on a tab does, and the hint that its tip gives of it: the 3D view on the atoms tab, the bond
/// search on the bonds tab while there are no bonds, and the calculation on the others while there is no pattern.
class TabShortcuts : public QObject {
public:
    explicit TabShortcuts(QTabWidget& tabs) : QObject(&tabs), m_tabs(tabs)
    {
        tabs.tabBar()->installEventFilter(this);
        connect(&tabs, &QTabWidget::tabBarDoubleClicked, this, [](int tab) { Run(tab); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = Hint(m_tabs.tabBar()->tabAt(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, m_tabs.tabBar());
        return true;
    }

private:
    static QString Hint(int tab)
    {
        if (tab < 0 || CurrentStructure.AtomCount() == 0)
            return {};
        if (tab == AtomsTab)
            return Str::Tab3DHint;
        return tab == BondsTab ? BondsHint() : CalcHint();
    }

    static void Run(int tab)
    {
        if (CurrentStructure.AtomCount() == 0)
            return;
        if (tab == AtomsTab)
            Command::Show3DView(false);
        else if (tab == BondsTab && BondDistances().RowCount() == 0)
            CalculateBonds();
        else if (tab != BondsTab && StructurePattern.Reflections.Empty())
            Calculate();
    }

    QTabWidget& m_tabs;
};

/// The window's settings, read as it opens. A structure that is shown already keeps what is its own: the kind of
/// its anisotropic values, which the atoms' values are in, and the texture, which every structure read starts
/// without; its atoms without a B of their own take the window's default B.
void LoadSettingsBesideStructure()
{
    const StructRec own = CurrentStructure.Header;
    LoadStructSettings();
    if (CurrentStructure.AtomCount() == 0)
        return;
    StructRec& h = CurrentStructure.Header;
    h.ThermalKind = own.ThermalKind;
    h.OrientationCorr = own.OrientationCorr;
    h.OrientVector1 = own.OrientVector1;
    h.OrientVector2 = own.OrientVector2;
    h.OrientCoeff1 = own.OrientCoeff1;
    h.OrientCoeff2 = own.OrientCoeff2;
    FollowDefaultB(CurrentStructure);
}

} // namespace

xTrace::xTrace() : ToolWindow(WindowId::xTrace, Caption, StructurePlace)
{
    LoadSettingsBesideStructure();
    LoadRecentNumbers();
    RecentFiles = RecentStructureFiles({});
    ClearBonds();
    IndividualReflections = false;
    auto& tabs = Tabs("Tabs", {{Str::PhaseTab, PhasePage()},
                               {Str::AtomsTab, AtomsPage()},
                               {Str::ReflectionsTab, ReflectionsPage()},
                               {Str::LinesTab, LinesPage()},
                               {Str::BondsTab, BondsPage()},
                               {Str::CalcButton, CalcPage()}})
                     .Remember(m_page);
    new TabShortcuts(tabs);
    // The mark that a row of a list set blinking in the zoom pane stops when another page is shown.
    QObject::connect(&tabs, &QTabWidget::currentChanged, &tabs, [] { Command::IdenPeak(0); });
    TableView& hits = ListView("uList", HitListContent());
    hits.VisibleIf([] { return HitList.Shown; });
    PanelBox& body = Panel("TabFrame", Row{Grow(tabs), hits});
    SetLayout(Column{Grow(body), ButtonRow(body)});
    Sizable(620, 560);
    Key("Ctrl+G", [] { ToggleResultOption(); });
    Key("Ctrl+Tab", [&tabs] { tabs.setCurrentIndex((tabs.currentIndex() + 1) % tabs.count()); });
    for (const char* up : {"Alt+Up", "Alt++"})
        Key(up, [this] { FastStep(*this, StepKey::Up); });
    for (const char* down : {"Alt+Down", "Alt+-"})
        Key(down, [this] { FastStep(*this, StepKey::Down); });
    for (const char* side : {"Alt+Left", "Alt+Right"})
        Key(side, RestoreCell);
    StepWithWheel(*this);
    ReadClipboardState();
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        ReadClipboardState();
        RefreshControls(this);
    });
    // A new structure is shown in P1 with a triclinic cell, so that every edge and angle can be typed; one read
    // with atoms but without a group keeps saying so.
    if (CurrentStructure.Cell.SpaceGroup < 1 && CurrentStructure.AtomCount() == 0)
        ChooseSpaceGroup(CurrentStructure, 1);
    RememberCell(CurrentStructure);
    if (CurrentStructure.Cell.SpaceGroup > 0 && SymOps.Entry != CurrentStructure.Cell.SpaceGroup)
        LoadSymOps(CurrentStructure);
    StructureChanged(CurrentStructure);
}

Item xTrace::ButtonRow(QWidget& body)
{
    // Two rows, so that the window fits a small screen at a large font: the structure and its files, then the
    // calculation and what is done with its lines.
    const Item files = Wrap{
        Button("ReadOK(0)", Str::Read, ReadStructure).EnabledIf(IsInteractive).Tip([] {
            return ReadTip(LastStructureFolder(), LastStructureKind());
        }),
        IconButton("ReadOK(1)", "folder", ReadDatabaseStructure).EnabledIf(IsInteractive).Tip([] {
            return ReadTip(RefDbPaths.CsdFolder, StructureFileKind::Csf);
        }),
        RecentFileList(),
        Button("ViewOK", Str::Browse, [] { ViewFile(StructureFilePath); })
            .EnabledIf([] { return IsInteractive() && !StructureFilePath.isEmpty() && FileExists(StructureFilePath); })
            .Tip(Str::BrowseStructureFile),
        Button("PrntOK", Str::Print, [this] { Print(false); })
            .OnRightClick([this] { Print(true); })
            .EnabledIf([this] { return CanSave(StructurePage(m_page)); })
            .Tip(Str::PrintTip),
        Button("SaveOK", Str::Save, [this] { SaveStructure(StructurePage(m_page)); }).EnabledIf([this] {
            return CanSave(StructurePage(m_page));
        }),
        Button("ClipOK", Str::FromClipboard,
               [] {
                   ReadClipboardState();
                   ReadClipboardStructure(ClipboardText(), true);
               })
            .EnabledIf([] { return ClipboardHoldsStructure; })
            .Tip(Str::FromClipboardTip),
        Button("CopyOK", Str::Copy, [this] { CopyStructurePage(StructurePage(m_page), BondLists()); })
            .EnabledIf([this] { return CanSave(StructurePage(m_page)); })
            .Tip(Str::CopyStructureTip),
        Button("DataOK", Str::ClearDialogButton, ClearDialog)
            .OnRightClick([this] { FlipWindowTips(*this); })
            .EnabledIf(IsInteractive)
            .Tip(Str::ClearDialogTip),
        Button("NewCSD(0)", Str::Compare, OpenClone).EnabledIf(StructureReady).Tip(Str::CompareTip),
        Stretch{},
        // The right button shows the structure database's list beside the pages, when it has entries, or hides it.
        RollUpButton(body).OnRightClick([] {
            if (HitListShown())
                FlipHitList(false);
            else if (HitList.Content.Fill && HitList.Content.Fill().RowCount() > 0)
                FlipHitList(true);
        }),
        HelpButton(),
        CloseButton("ExitOK"),
    };
    const Item calculation = Row{
        Check("DoCalc", Str::InstantRecalc, StructSettings.InstantRecalc),
        IconToggle("Locked", "lock-intensities", StructureLocked).Tip(Str::LockTip),
        Stretch{},
        // The profile's parameters are set in the simulation window; the calculation makes the profile with them.
        Button("Profile", Str::ProfileButton, [] { ShowSimulationForStructure(); })
            .EnabledIf(HasPattern)
            .Tip(Str::ProfileTip),
        Button("NewScan", Str::NewScanButton, NewPattern).EnabledIf(HasPattern).Tip(Str::NewScanTip),
        Button("OverOK", Str::Overlay, OverlayLines).EnabledIf(HasPattern).Tip(Str::OverlayTip),
        Button("AddUser", Str::AddToUserFile,
               [] {
                   if (!AddStructureToUserFile())
                       Beep();
               })
            .EnabledIf(HasPattern)
            .Tip(Str::AddToUserFileTip),
        IconButton("WPFAdd", "fit-profiles",
                   [] {
                       if (CurrentStructure.AtomCount() > 0 && FormOpen(WindowId::xWhole))
                           AddFitPhase(CurrentStructure);
                   })
            .VisibleIf([this] { return StructureReady() && FormOpen(WindowId::xWhole) && m_page == PhaseTab; })
            .Tip(Str::AddToWpf),
        Button("CalcOK", Str::CalcButton, Calculate)
            .Default()
            .EnabledIf(StructureReady)
            .Tip(Str::SimulationFromStructure),
    };
    return Column{files, calculation};
}

/// A list page prints its list under the structure's head lines; the other pages print the structure.
void xTrace::Print(bool showDialog) const
{
    if (!SetUpReportPrinter(showDialog))
        return;
    const StructRec& h = CurrentStructure.Header;
    // The title bar has the label that the caption shows.
    const QString title = StructureLabel(h, "#", false);
    const auto list = [&title](const Table& table, StructureList kind, ResText caption) {
        std::vector<TableReport> lists{StructureListPages(CurrentStructure, table, kind, caption, title)};
        if (kind == StructureList::Bonds && BondLists().Angles.RowCount() > 0)
            lists.push_back(StructureListPages(CurrentStructure, BondLists().Angles, kind, caption, title));
        PrintStructureLists(CurrentStructure, kind, lists);
    };
    // A list prints the rows that its page shows, made once for both.
    Table made;
    const auto rows = [this, &made](const char* name, Table (*make)()) -> const Table& {
        if (auto* shown = findChild<TableView*>(name))
            return shown->Shown();
        return made = make();
    };
    if (m_page == ReflectionsTab && !StructurePattern.Reflections.Empty())
        list(rows("pList", StructureReflectionTable), StructureList::Reflections, Str::ReflectionsTab);
    else if (m_page == LinesTab && !StructurePattern.Lines.Empty())
        list(rows("qList", StructureLineTable), StructureList::Lines, Str::LinesTab);
    else if (m_page == BondsTab && BondDistances().RowCount() > 0)
        list(BondDistances(), StructureList::Bonds, Str::BondsTab);
    else
        PrintStructure(CurrentStructure, title);
}

void xTrace::Unloaded()
{
    SaveStructSettings();
    SaveEditedRadii();
    SaveRecentNumbers();
}

ListContent StructureLinesContent()
{
    ListContent content;
    content.Fill = [] { return LineTable(StructurePattern.Lines, false, CurrentStructure.Header.SlitCorr); };
    content.Follows = Changed::Structure | Changed::Wavelength;
    return content;
}

} // namespace

bool StructureReady()
{
    return CurrentStructure.Cell.SpaceGroup > 0 && CurrentStructure.AtomCount() > 0 && IsInteractive();
}

bool ClipboardHoldsAtomList()
{
    return ClipboardHoldsAtoms;
}

void SetStructureHitList(ListContent content)
{
    HitList.Content = std::move(content);
}

bool HitListShown()
{
    return HitList.Shown;
}

void FlipHitList(bool show)
{
    Window* window = FindWindow(WindowId::xTrace);
    if (show) {
        if (!window) {
            ShowWindow(WindowId::xTrace);
            window = FindWindow(WindowId::xTrace);
        }
        if (!window)
            return;
        window->showNormal();
        if (!HitList.Shown)
            HitList.NarrowWidth = window->width();
        if (HitList.WideWidth < HitList.NarrowWidth + LeastListWidth)
            HitList.WideWidth = HitList.NarrowWidth + DefaultListWidth;
        HitList.Shown = true;
        window->resize(HitList.WideWidth, window->height());
        Notify(Changed::Hits);
        if (CurrentStructure.AtomCount() == 0 && HitList.Content.OnSelect)
            HitList.Content.OnSelect(1);
        return;
    }
    if (HitList.Shown && window) {
        window->showNormal();
        HitList.WideWidth = window->width();
        HitList.Shown = false;
        window->resize(HitList.NarrowWidth > 0 ? HitList.NarrowWidth : window->width(), window->height());
        Notify(Changed::Hits);
    }
    HitList.Shown = false;
}

void AutoRecalc()
{
    if (StructSettings.InstantRecalc && HasLines())
        CalcInWindow(CalcPurpose::Step);
}

CalcOutcome CalcInWindow(CalcPurpose purpose)
{
    const CalcOutcome outcome = CalcStructurePattern(purpose);
    if (outcome == CalcOutcome::Calculated && (CurrentStructure.Header.ProfileOnLines || ScanCount() == 0))
        SimulateProfile(StructureCurve::BesideLoaded);
    return outcome;
}

void SimulateLines()
{
    if (StructurePattern.HasIntensity())
        SimulateProfile(StructureCurve::BesideLoaded);
}

/// f' and f'' of the atoms follow the anode, whether the window is open or not.
void FollowWavelength()
{
    if (CurrentStructure.AtomCount() == 0)
        return;
    ReadScatFactors(CurrentStructure);
    // The mass absorption coefficient is that of the anode in use.
    StructureChanged(CurrentStructure);
    // Lines calculated at another wavelength stand at angles of none of the patterns now shown: they are calculated
    // again, also where the structure is too slow to calculate after every edit.
    if (!HasLines())
        return;
    if (ShowsSticksOf(ReflContent::Structure)) {
        CalcInWindow(CalcPurpose::Step);
        return;
    }
    // The sticks of other lines shown since, a cell's or a standard's, stay in the zoom pane.
    const NumberedList<ReflRec> shown = Refl;
    const ReflContent kind = CalibSet.ReflKind;
    CalcInWindow(CalcPurpose::Step);
    Refl = shown;
    CalibSet.ReflKind = kind;
    Notify(Changed::Cell);
}

/// A pattern named after an ICSD entry shows its number in the window's ICSD box and, where nothing would be lost,
/// opens that entry.
void FollowPatternName()
{
    static QString lastName;
    if (CurrentScan.FileName == lastName)
        return;
    lastName = CurrentScan.FileName;
    // A profile of the structure's own lines bears its label, and names no other entry.
    if (CurrentScan.Simulated == Simulation::FromStructure)
        return;
    const int code = IcsdCodeOfPatternName(CurrentScan.FileName);
    if (code <= 0 || !FormOpen(WindowId::xTrace))
        return;
    ShowRecallNumber(true, QString::number(code));
    Notify(Changed::Structure);
    if ((CurrentStructure.AtomCount() == 0 || OverlayCount() == 0) && IsInteractive())
        RecallTypedNumber(true);
}

const Registration registration{[] {
    static const Subscription wavelength{Changed::Wavelength, FollowWavelength};
    static const Subscription patterns{Changed::Scans, FollowPatternName};
    RegisterWindow<xTrace>(WindowId::xTrace);
    RegisterSideList(SideList::Reflections,
                     [] { return CalcLinesDocked() ? CalcLinesContent() : StructureLinesContent(); });
    Command::ShowCardStructure.Handle([] {
        const bool read = StructureNotLocked() && ReadCardStructure(CurrentCard);
        if (read)
            ShowWindow(WindowId::xTrace);
        return read;
    });
    Command::MayReplaceStructure.Handle([] {
        // A locked structure is asked for even when it is the one the list gave.
        return !FormOpen(WindowId::xTrace) || CurrentStructure.AtomCount() == 0 ||
               (StructureNotLocked() && SameStructureContent(CurrentStructure, LastListedStructure)) ||
               AskOkCancel(GetResText(Str::EraseCurrentStructure));
    });
    Command::ReadStructureFile.Handle([](const QString& path) {
        const bool read = ReadChosenFile(path);
        if (read)
            ShowWindow(WindowId::xTrace);
        return read;
    });
}};

} // namespace kelo
