// The explorer of pattern files: a scan of chosen places for chosen file types writes the folder cache, from which
// the folder tree of one type is built and a file is found by name; a folder's files are listed, opened (with the
// program of their type, if the user gave it one), browsed, dragged, renamed and deleted. Each "Xplorer" command opens
// another one; they share the cache.

#include "gui/explorer/folders/explorerwindow.h"

#include "engine/core/clipboard.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/explorer/explorersettings.h"
#include "engine/model/openoptions.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/view/listentries.h"
#include "engine/surface/twips.h"
#include "gui/core/inputgate.h"
#include "gui/explorer/folders/strings.h"
#include "gui/kit/controls/thumbnailpicture.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "platform/registry.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>

namespace kelo {
namespace {

constexpr int ExplorerPlace = 83;
constexpr int SecondWindowOffset = 20; // pixels right and down of the place of the first
// Serves as a marker rather than a paintable colour: ShowListColor swaps it for the theme's tool
// tip colour before painting, and FlipListColor compares against it.
constexpr ColorRef InfoBackground = 0x80000018;

// The columns of the left pane and the lists above the tree, in twips.
constexpr int LeastPaneWidth = 900, MostPaneWidth = 6000, LeastListHeight = 495, LeastTreeHeight = 540;
// In twips, the height that the lists above the tree get when the stored one is below
// LeastListHeight.
constexpr int FirstPaneSize = 3000;
constexpr int FirstPaneWidth = 4500; // the captions of the types in full
constexpr int LeastNameWidth = 900, FirstNameWidth = 2400;
constexpr int FirstSlideInterval = 1000; // milliseconds between slides

// The constructor reads this file and Unloaded writes it. All explorers share it, so the one
// closed last decides the folder, places and types that the next one starts with.
QString SettingsPath()
{
    return ProgFileName("fxp");
}

/// The stored thumbnail of the selected pattern.
class ThumbBox : public ControlOf<ThumbBox, QWidget> {
public:
    // Takes a function and not a path, because ShowValue asks for the path again each time; the
    // box thus follows the selection without being told of it.
    explicit ThumbBox(std::function<QString()> path) : ControlOf("Frame1"), m_path(std::move(path))
    {
        setFixedSize(ThumbWidth + 4, ThumbHeight + 4);
    }

protected:
    void ShowValue() override { m_picture.Follow(m_path(), *this); }
    void paintEvent(QPaintEvent*) override { m_picture.Paint(*this); }

private:
    std::function<QString()> m_path;
    ThumbnailPicture m_picture;
};

} // namespace

// One file for all explorers: a scan in one of them changes what the others read the next time
// they build a tree or search.
QString xFolder::CachePath()
{
    return ProgFileName("xpx");
}

// Before the first scan there is no file, and the callers then work on an empty array. Nothing is
// kept between calls, so a cache that another explorer or RemoveType has rewritten is seen at
// once.
QByteArray xFolder::ReadCache()
{
    return QFileInfo::exists(CachePath()) ? ReadBytes(CachePath()) : QByteArray();
}

// The order matters: the stored types complete m_rows before the check flags, the counts and the
// current type are worked out from its length, and the controls exist before the colours, the
// splitters and the tree are set. Sizes that depend on the shown window wait for Loaded.
xFolder::xFolder()
    : ToolWindow(
          WindowId::xFolder, [] { return Caption(); }, ExplorerPlace)
{
    const ExplorerSettingsRec settings =
        ParseExplorerSettings(QFileInfo::exists(SettingsPath()) ? ReadBytes(SettingsPath()) : QByteArray());
    // Only the last PictureTypes of the built-in types start with the desktop's program. The
    // pattern loses its first two characters, so "*.jpg" would ask for "jpg". A type whose program
    // is empty is shown by ShowTypeFields as opened by kelo.
    for (int type = BuiltInTypes - PictureTypes; type < BuiltInTypes; ++type)
        m_programs[std::size_t(type)] = DesktopProgramFor(TypePattern(m_rows[type]).mid(2));
    // A type is known by its index in m_rows, and m_programs, m_chosen and m_counts use the same
    // index. Whatever adds or removes a row must change all of them, as AddType and RemoveType do.
    for (const UserFileType& type : settings.Types) {
        m_rows << type.Row;
        m_programs.push_back(type.Program);
    }
    // Without a stored value, the first PatternTypes types are checked and the rest are not.
    const QString flags = RegRead("User", "XPX", "\\" + QString(PatternTypes, '1'));
    // The flags start with a backslash, hence i + 1. With "\101", types 0 and 2 are checked and
    // type 1 is not; type 3 lies past the end, where mid gives an empty string, and so stays
    // unchecked.
    for (int i = 0; i < m_rows.size(); ++i)
        m_chosen.push_back(flags.mid(i + 1, 1) == "1");
    m_placeChosen.assign(std::size_t(m_places.size()), false);
    // A stored place that is not yet in the list is added to it with a flag of its own, which
    // keeps m_places and m_placeChosen equally long. After that indexOf always finds it, since it
    // compares in the same way as contains.
    for (const ScanPlace& place : settings.Places) {
        if (!m_places.contains(place.Folder)) {
            m_places << place.Folder;
            m_placeChosen.push_back(false);
        }
        m_placeChosen[std::size_t(m_places.indexOf(place.Folder))] = place.Chosen;
    }
    m_browseProgram = settings.BrowseProgram;
    m_backColor = settings.ListBackColor;
    m_counts = CountCachedFiles(ReadCache(), int(m_rows.size()));
    // The index is kept in options that outlive this window, while the rows are built anew, so it
    // may point past them. It must be valid before ShowTypeFields and LoadFolderTree use it.
    if (OpenOptions.LastFileType < 0 || OpenOptions.LastFileType >= m_rows.size())
        OpenOptions.LastFileType = 0;
    for (QDate& day : OpenOptions.DateRange) {
        if (!day.isValid())
            day = QDate::currentDate();
    }
    ShowTypeFields();

    // A scan keeps the window alive and repainting, so the controls that would change its types,
    // places or lists are tied to these conditions.
    const Predicate idle = [this] { return !m_scanning; };
    const Predicate hasFolders = [this] { return !m_scanning && m_treeFolders > 1; };
    const Predicate hasFiles = [this] { return !m_scanning && !m_files.Files.empty(); };
    m_types.WithoutHeader();
    m_placeList.WithoutHeader();
    // The two lists take turns in the same place, and m_placesShown says which one is seen. Scan
    // and FlipAllTypes set it back to the types, whose counts or checks they have just changed.
    m_types.VisibleIf([this] { return !m_placesShown; }).EnabledIf(idle).Tip(Str::SelectTypesTip);
    m_placeList.VisibleIf([this] { return m_placesShown; });
    m_list.EnabledIf(idle);
    m_tree.EnabledIf(idle);
    auto& thumb = *new ThumbBox([this] { return m_showThumb ? SelectedPath() : QString(); });
    const Predicate thumbShown = [this] { return m_showThumb && HasUpToDateThumbnail(SelectedPath()); };
    thumb.VisibleIf(thumbShown);
    auto& peakToNoise = Label("MaxPN", [this] { return ThumbnailPN(SelectedPath()); }).Tip(Str::PeakToNoiseTip);
    peakToNoise.VisibleIf(thumbShown);

    auto& open = Button("OpenOK", Str::OpenButton, [this] {
                     OpenSelected(true);
                 }).OnRightClick([this] {
                       ChooseTypeProgram();
                   }).Tip(Str::OpenFileTip);
    open.EnabledIf(hasFiles);
    auto& typeExt = TextBox("txtExt", m_typeExt).MaxLength(3).Width(4).Tip(Str::TypeExtensionTip).EnabledIf(idle);
    typeExt.setFixedWidth(typeExt.minimumWidth());
    auto& typeFields = Panel(
        "TypeFields",
        Tight(Row{
            typeExt,
            Grow(TextBox("txtTag", m_typeLabel).OnEnter([this] { AddType(); }).Tip(Str::TypeLabelTip).EnabledIf(idle)),
            Button("AddOne", "+", [this] { AddType(); }).Tip(Str::AddTypeTip).EnabledIf(idle)}));
    // During a scan the text is the folder being searched, renewed by Scan at most about every 200
    // milliseconds. Otherwise it is the tip for the tree, or nothing while the tree is empty.
    auto& skipPanel =
        Label(
            "HelloBar(3)",
            [this] { return !m_panel.isEmpty() || m_tree.topLevelItemCount() == 0 ? m_panel : QString(Str::TreeTip); })
            .OnClick([this] {
                // Skips the rest of the branch that the scan is in.
                if (m_scanning)
                    m_skipAsked = true;
            })
            .Tip([this] { return m_scanning ? QString(Str::SkipFolderTip) : QString(); });
    // The click has to get through while the scan is running. It only sets m_skipAsked, which the
    // scan's second hook reads and clears in one step, so that one click skips one branch.
    KeepUsableWhileBusy(skipPanel);
    auto& colorPanel = Label("HelloBar(2)", "").OnClick([this] { FlipListColor(); }).Tip(Str::ListColorTip);
    colorPanel.setFixedSize(18, 14);
    colorPanel.setFrameShape(QFrame::Box);
    // A label does not paint its own background unless told to; without this the colour set by
    // ShowListColor would not show.
    colorPanel.setAutoFillBackground(true);
    // The buttons that add places lie on the list of places, and go with it.
    auto& placeButtons =
        Panel("PlaceButtons",
              Tight(Row{Stretch{}, Button("AddLan", Str::LanButton, [this] { ListServers(); }).Tip(Str::AddServersTip),
                        Button("AddNet", Str::AddFolderButton, [this] { AddFolder(); }).Tip(Str::AddFolderTip)}));
    placeButtons.VisibleIf([this] { return m_placesShown; });
    // All below the buttons, which rolling the window up hides.
    auto& body =
        Panel("Body", Column{Split(Qt::Horizontal,
                                   Split(Qt::Vertical, Column{m_types, m_placeList, placeButtons, typeFields}, m_tree),
                                   Grow(Column{Grow(m_list), Row{thumb, peakToNoise, Stretch{}}}, 2)),
                             Row{Label("HelloBar(1)", [this] { return m_treeTotals; }), colorPanel, Grow(skipPanel)}});
    SetLayout(Column{
        Tight(Row{
            Button("ScanOK", Str::ScanButton, [this] { Scan(); }).Tip(Str::ScanTypesTip).EnabledIf(idle),
            Button("TreeOK", Str::PlacesButton, [this] { m_placesShown = !m_placesShown; })
                .Tip(Str::SelectPlacesTip)
                .EnabledIf(idle)
                .CheckedIf([this] { return m_placesShown; }),
            Button("FlipOK", Str::All, [this] { FlipAllTypes(); }).Tip(Str::FlipTypesTip).EnabledIf(idle),
            Button("FindOK", Str::FindMenu, [this] { FindFile(true); })
                .OnRightClick([this] { FindFile(false); })
                .Tip(Str::FindFileTip)
                .EnabledIf(hasFolders),
            Button("TVCopy", Str::Copy, [this] { CopyListItems(QStringList{m_treeTotals.trimmed()} + m_tree.Lines()); })
                .Tip(Str::CopyTreeTip)
                .EnabledIf(hasFolders),
            Button("FLCopy", Str::Copy, [this] { CopyFiles(); }).Tip(Str::CopyFilesTip).EnabledIf(hasFiles),
            Tight(Row{IconButton("NextOK(0)", "scroll-left", [this] { StepFolder(-1); })
                          .Tip(Str::NextFolderTip)
                          .EnabledIf(hasFolders),
                      IconButton("NextOK(1)", "scroll-right", [this] { StepFolder(1); })
                          .Tip(Str::NextFolderTip)
                          .EnabledIf(hasFolders)},
                  0),
            open,
            Button("ViewOK", Str::Browse, [this] { BrowseSelected(); })
                .OnRightClick([this] { ChooseBrowseProgram(); })
                .Tip(Str::BrowseFileTip)
                .EnabledIf(hasFiles),
            Button("AutoOK", Str::SlidesButton,
                   [this] {
                       if (m_slides.isActive())
                           m_slides.stop();
                       else
                           m_slides.start();
                   })
                .Tip(Str::SlideShowTip)
                .EnabledIf([this] { return !m_scanning && m_files.Files.size() > 1; })
                .CheckedIf([this] { return m_slides.isActive(); }),
            Stretch{},
            HelpButton(),
            CloseButton("ExitOK").Tip(Str::CloseTip),
            RollUpButton(body),
        }),
        // What the list shows, on a line of its own, so that a large font still fits a small screen.
        Tight(Row{
            Check("TrimOK", Str::DateButton,
                  Bound<bool>([] { return OpenOptions.DateFilterOn; }, [this](bool on) { SwitchDateFilter(on); }))
                .Tip(Str::ImposeDateTip)
                .EnabledIf(idle),
            Check("cFiles", Str::AllFiles,
                  Bound<bool>([this] { return m_allFiles; },
                              [this](bool on) {
                                  // The folder is listed anew because the switch changes what its
                                  // rows hold. The search text goes along, as it does in
                                  // FindNextFile.
                                  m_allFiles = on;
                                  ListFolder(m_tree.CurrentKey(), m_findText);
                              }))
                .Tip(Str::ListAllFiles)
                .EnabledIf(idle),
            Check("cRTags", Str::IdButton,
                  Bound<bool>([this] { return m_readIds; },
                              [this](bool on) {
                                  m_readIds = on;
                                  ListFolder(m_tree.CurrentKey(), m_findText);
                              }))
                .Tip(Str::ListFileIds)
                .EnabledIf(idle),
            Check("cImage", Str::ThumbButton, m_showThumb).Tip(Str::ShowThumbnailTip),
            Stretch{},
        }),
        Grow(body),
    });
    // The splitters are made by the layout, so they can be looked up only after SetLayout. They
    // are told apart by orientation alone: a third splitter in this window would overwrite one of
    // the two pointers.
    for (QSplitter* splitter : findChildren<QSplitter*>())
        (splitter->orientation() == Qt::Horizontal ? m_columns : m_panes) = splitter;
    m_columns->setObjectName("Border(0)");
    m_panes->setObjectName("Border(1)");
    // The left column keeps the width, and its lists the height, that the user gave them.
    QWidget& column = *m_columns->widget(0);
    column.setMinimumWidth(ToInt(ToPixels(LeastPaneWidth)));
    column.setMaximumWidth(ToInt(ToPixels(MostPaneWidth)));
    m_panes->widget(0)->setMinimumHeight(ToInt(ToPixels(LeastListHeight)));
    m_panes->widget(1)->setMinimumHeight(ToInt(ToPixels(LeastTreeHeight)));
    // A stored width under 600 twips counts as not set. One between 600 and 900 is kept, and the
    // minimum width of the column then holds it up.
    if (OpenOptions.ExplorerPaneWidth < 600)
        OpenOptions.ExplorerPaneWidth = FirstPaneWidth;
    if (OpenOptions.ExplorerPaneHeight < LeastListHeight)
        OpenOptions.ExplorerPaneHeight = FirstPaneSize;
    // The file names keep the width that the user gave them, in this explorer and the next.
    if (OpenOptions.NameWidth < LeastNameWidth)
        OpenOptions.NameWidth = FirstNameWidth;
    // Only a resize with the mouse over the header counts as the user's; widths set by the program
    // leave the option alone. The signal gives pixels, the option holds twips.
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == 0 && m_list.horizontalHeader()->underMouse())
            OpenOptions.NameWidth = ToInt(ToTwips(width));
    });
    connect(m_columns, &QSplitter::splitterMoved, this, [this] { SaveSplitters(); });
    connect(m_panes, &QSplitter::splitterMoved, this, [this] { SaveSplitters(); });
    ShowListColor();
    m_preview.setParent(&m_list);
    // The list itself receives the resize events, but its mouse presses go to the viewport, so
    // both are watched.
    m_list.installEventFilter(this);
    m_list.viewport()->installEventFilter(this);
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlacePreview(); });
    m_slides.setInterval(FirstSlideInterval);
    connect(&m_slides, &QTimer::timeout, this, [this] { Handler([this] { NextSlide(); }).Run(); });
    Sizable(1000, 640);
    // A shortcut is not covered by the conditions of the buttons, so it checks for itself that
    // there is a text to look for and that no scan is running.
    Key("F3", [this] {
        if (!m_findText.isEmpty() && !m_scanning)
            FindNextFile();
    });
    Key("F4", [this] { StepFolder(1); });
    Key("F5", [this] { StepFolder(-1); });
    Key("Ctrl+G", ToggleResultOption);
    // The keypad's + and - are read before the controls see them, and not as shortcuts, which the window system may
    // match without the keypad.
    qApp->installEventFilter(this);
    // Comes before the last folder is chosen, because loading the tree clears the current folder
    // and lists the one that the tree starts on. If the last folder is not in the tree of this
    // type, that first listing stays.
    LoadFolderTree();
    if (FolderExists(settings.LastFolder) && m_tree.Select(settings.LastFolder, false))
        ListFolder(settings.LastFolder);
}

// The options are applied here and not in the constructor, where the splitters do not have their
// final size to share out.
void xFolder::Loaded()
{
    // Once the window has its size, the splitters can be placed.
    const auto place = [](QSplitter& splitter, int first) {
        // The first pane gets the size asked for and the second the rest, but at least 1 pixel.
        // With sizes 300 and 700 and a wish of 400, the result is 400 and 600.
        const QList<int> sizes = splitter.sizes();
        splitter.setSizes({first, std::max(sizes.value(0) + sizes.value(1) - first, 1)});
    };
    // A width equal to the default of a fresh OpenOptionsRec is taken as not chosen by the user.
    // The column's width less the list's is what surrounds the list; with 300, 290 and captions of
    // 340 the pane needs 350 pixels.
    int paneWidth = ToInt(ToPixels(OpenOptions.ExplorerPaneWidth));
    // At the built-in width the pane takes the room that the captions of the types need, as far as it may grow.
    if (OpenOptions.ExplorerPaneWidth == OpenOptionsRec().ExplorerPaneWidth)
        paneWidth = std::max(paneWidth, m_columns->widget(0)->width() - m_types.width() + m_types.WidthOfColumns());
    place(*m_columns, paneWidth);
    place(*m_panes, ToInt(ToPixels(OpenOptions.ExplorerPaneHeight)));
    // The current type in sight, once the list has its height.
    QTimer::singleShot(0, this, [this] {
        m_types.SelectRow(OpenOptions.LastFileType + 1);
        m_list.setColumnWidth(0, ToInt(ToPixels(OpenOptions.NameWidth)));
    });
    // The shift is a single step whatever the count, so a third explorer moves by the same 20
    // pixels as the second.
    const auto explorers = std::ranges::count_if(
        OpenWindows(), [](const Window* window) { return window->Id() == WindowId::xFolder && window->isVisible(); });
    if (explorers > 1)
        move(pos() + QPoint(SecondWindowOffset, SecondWindowOffset));
}

// A running scan still uses this window's members through its hooks, so the window must not go
// before Scan has returned. Closing then only asks the scan to stop, and the close itself is
// refused.
bool xFolder::QueryUnload(bool)
{
    if (m_scanning) {
        RequestStop();
        return false;
    }
    m_slides.stop();
    return true;
}

// Installed on the application as well as on the list and its viewport, so a press or resize there
// passes through twice. What is done for these events must therefore bear repeating.
bool xFolder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_slides.isActive()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Key presses also pass here on their way to the native window object, which is not a
        // widget; the cast then gives null and the event goes on.
        const auto* widget = qobject_cast<const QWidget*>(watched);
        const bool pace =
            key->modifiers() & Qt::KeypadModifier && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus);
        // The application's filter sees the keys of every window, so only those meant for this
        // explorer are taken. Without a running slide show, + and - reach the controls as usual.
        if (pace && widget && widget->window() == this) {
            ChangeSlideInterval(key->key() == Qt::Key_Plus ? -1 : 1);
            return true;
        }
    }
    // Any press on the list stops the slide show.
    if (watched == m_list.viewport() && event->type() == QEvent::MouseButtonPress)
        StopSlides();
    else if (watched == &m_list && event->type() == QEvent::Resize)
        PlacePreview();
    return ToolWindow::eventFilter(watched, event);
}

void xFolder::Unloaded()
{
    SaveSplitters();
    // The same form that the constructor reads: a backslash, then one digit for each type in the
    // order of the rows.
    QString flags = "\\";
    for (const bool chosen : m_chosen)
        flags += chosen ? '1' : '0';
    RegWrite("User", "XPX", flags);
    ExplorerSettingsRec settings{
        .LastFolder = m_folder, .BrowseProgram = m_browseProgram, .ListBackColor = m_backColor};
    for (int i = 0; i < m_places.size(); ++i)
        settings.Places.push_back({m_places[i], m_placeChosen[std::size_t(i)]});
    // Only the rows from BuiltInTypes on are stored. The constructor appends them behind the
    // built-in ones again, so user types must always stay at the end of m_rows.
    for (int type = BuiltInTypes; type < m_rows.size(); ++type)
        settings.Types.push_back({m_rows[type], m_programs[std::size_t(type)]});
    // A failed save is reported and goes no further, so that the window can still close.
    try {
        SaveBytes(SettingsPath(), ExplorerSettingsText(settings));
    } catch (const Error& error) {
        ErrorHandler("fxp", error);
    }
}

// Needs no object, as the constructor hands it over in a lambda that captures nothing. The date
// and size come from the cache file itself, so they also tell of a scan made in another explorer;
// without a cache, dots take their place.
QString xFolder::Caption()
{
    const QFileInfo cache(CachePath());
    const QString scan = cache.exists()
                             ? ResTextSub(Str::LastScanAt, FormatDate(cache.lastModified(), DateFormat(true))) + " = " +
                                   FileSizeText(cache.size())
                             : QString("...");
    return GetResText(Str::ExplorerTitle) + " (" + scan + ')';
}

void xFolder::FlipListColor()
{
    // A stored colour that is neither of the two becomes the window background at the first click.
    m_backColor = m_backColor == SystemColor::WindowBackground ? InfoBackground : SystemColor::WindowBackground;
    ShowListColor();
}

void xFolder::ShowListColor()
{
    // The theme's tool tip colour stands for the desktop's information colour.
    const QColor color = m_backColor == InfoBackground ? palette().color(QPalette::ToolTipBase) : ToQColor(m_backColor);
    // The colour panel is found by its object name, so it must exist before the first call, and
    // renaming it there means renaming it here.
    for (QWidget* widget : {static_cast<QWidget*>(&m_list), findChild<QWidget*>("HelloBar(2)")}) {
        QPalette colors = widget->palette();
        // An item view fills its area with the Base role, a label with the Window role.
        colors.setColor(widget == &m_list ? QPalette::Base : QPalette::Window, color);
        widget->setPalette(colors);
    }
}

// Sizes are kept in twips, so that they stay right at another screen resolution; Loaded turns them
// back into pixels.
void xFolder::SaveSplitters()
{
    OpenOptions.NameWidth = ToInt(ToTwips(m_list.columnWidth(0)));
    OpenOptions.ExplorerPaneWidth = ToInt(ToTwips(m_columns->sizes().value(0)));
    OpenOptions.ExplorerPaneHeight = ToInt(ToTwips(m_panes->sizes().value(0)));
}

namespace {

// A constant at namespace scope, set up when the program starts, so no other code has to name this
// window to make it known.
const Registration registration{[] {
    // Each command opens another explorer.
    RegisterWindow(WindowId::xFolder, [] { return (new xFolder)->Open(); });
}};

} // namespace
} // namespace kelo
