/*
 * Stacks the pattern list, a splitter, the thumbnail and the list of other files in one bar, and
 * supplies what sets the two lists apart. PatternList and OtherFileList override the hooks of
 * FileList: where home is, which files are listed, and what selecting and opening do. The sizes
 * live in MainLayout, not in the widgets: the splitters' callbacks write them there, and
 * ShowValue() and Arrange() derive the geometry from them. The thumbnail and the other list both
 * refer to the pattern list, so that one is created first.
 */
#include "gui/mainwindow/files/filesidebar.h"

#include "engine/core/commands/mainframe.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/scanid.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/work/workstate.h"
#include "engine/workspace/files/filekinds.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/files/filelist.h"
#include "gui/mainwindow/files/strings.h"
#include "gui/mainwindow/files/thumbnailbox.h"
#include "gui/mainwindow/framestate.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QKeyEvent>

namespace kelo {
namespace {

const QString EveryFile = QStringLiteral("*.*");

// Twips.
constexpr int LeastWidth = 901;
constexpr int ResetWidth = 2520;
constexpr int GreatestWidth = 4499;

// Pixels.
constexpr int LeastListHeight = 61;
constexpr int SplitterSize = 6;
constexpr int OuterMargin = 4;

bool SideBarShown()
{
    return MainLayout.SideBarSide != SideBarPlace::Hidden;
}

// Finds the upper list by the name that FileList's constructor builds from its number, so the two
// have to agree. With no main window or no such child, nothing happens.
void ColorPatternListByType()
{
    const Window* main = FindWindow(WindowId::xMain);
    if (auto* patterns = main ? dynamic_cast<FileList*>(main->findChild<QWidget*>("Frames(0)")) : nullptr)
        patterns->HighlightCurrentType();
}

const Registration registration{[] { Command::ColorPatternListByType.Handle(ColorPatternListByType); }};

class PatternList : public FileList {
public:
    PatternList() : FileList(0, "fList", MainLayout.PatternListSort)
    {
        const auto flipThumbnail = [] { FlipLayout(MainLayout.ThumbnailShown); };
        Build(Str::PatternFolderTip,
              {BarButton("fImage(8)", "thumbnail", Str::ShowThumbnailTip, flipThumbnail, IconSide::Tiny)});
        // The base class watches the viewport for resizing; key and focus events go to the view
        // itself.
        View().installEventFilter(this);
    }

protected:
    QString HomeFolder() const override
    {
        return ScanCount() > 0 && !CurrentScan.Folder.isEmpty() ? CurrentScan.Folder : PatternDataFolder();
    }

    std::vector<SideFile> ListFolder(const QString& folder) override
    {
        if (!MainLayout.PatternListTyped)
            return ListSidePatterns(folder, EveryFile);
        return ListSidePatterns(folder, !m_mask.isEmpty() ? m_mask : ScanCount() > 0 ? PatternMask() : EveryFile);
    }

    Bound<bool> Typed() override
    {
        return {[] { return MainLayout.PatternListTyped; },
                [this](bool typed) {
                    // Taken from the selection now, since Refill() runs next and may change it.
                    // With scan.xy selected the mask becomes "*.xy"; with nothing selected it is
                    // "*.*", which lists every file.
                    m_mask = SelectedMask();
                    MainLayout.PatternListTyped = typed;
                }};
    }

    void Select(const QString& path) override
    {
        ShowStatus(Status::Transient, InBracketsSp(FilePart(path)) + ReadScanID(path));
    }

    void Open(const QString& path) override
    {
        // Shift is tested before Ctrl, so both together start a new copy. The question about
        // erasing the work comes up just for a plain opening of something other than a structure.
        if (ShiftDown())
            StartNewCopy(path);
        else if (CtrlDown())
            ReadDropFile(path, Placement::Overlay, UnknownFiles::Ignore);
        else if (IsStructureCif(path) || ConfirmErase()) // a structure leaves the work as it is
            ReadDropFile(path, Placement::Replace, UnknownFiles::Ignore);
        else
            SelectPattern(); // the work stays, and the list shows whose it is
    }

    /// A selection of several files lasts only as long as the focus. By option, the file on which an arrow key comes to
    /// rest is loaded.
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && View().SelectedRows().size() > 1)
            View().SelectRow(View().SelectedRow());
        if (event->type() == QEvent::KeyRelease && OpenOptions.ArrowLoadOption && !SelectedPath().isEmpty()) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // A held key sends releases marked as repeats, so the file is loaded once the key is
            // let go. Shift is left out because it extends the selection, and Open() would take it
            // as a wish for a new copy. If the arrow ends on the file that is loaded already, as
            // at the end of the list, a beep replaces the reading.
            if ((key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && !key.isAutoRepeat() && !ShiftDown())
                Edit([this] { SamePath(SelectedPath(), PatternFilePath()) ? Beep() : Open(SelectedPath()); });
        }
        return FileList::eventFilter(receiver, event);
    }

private:
    QString m_mask; ///< Of the one type; until the user chooses, that of the current pattern.
};

class OtherFileList : public FileList {
public:
    explicit OtherFileList(const FileList& patterns)
        : FileList(1, "sList", MainLayout.OtherListSort), m_patterns(patterns)
    {
        Build(Str::OtherFolderTip);
        EnabledIf([] { return ScanCount() > 0; });
    }

protected:
    QString HomeFolder() const override { return OutputFolder(); }

    std::vector<SideFile> ListFolder(const QString& folder) override
    {
        return ListSideFiles(folder, MainLayout.FileListMask);
    }

    Bound<bool> Typed() override
    {
        // One setting holds both the switch and the type, with "*.*" for off. Turning it on with
        // report.txt selected stores "*.txt"; with nothing selected SelectedMask() gives "*.*", so
        // it stays off.
        return {[] { return MainLayout.FileListMask != EveryFile; },
                [this](bool typed) { MainLayout.FileListMask = typed ? SelectedMask() : EveryFile; }};
    }

    void Select(const QString& path) override { ShowStatus(Status::Transient, FileKindText(FileExt(path))); }

    void Open(const QString& path) override
    {
        const std::optional<FileKind> kind = FileKindOf(path);
        // A file of a known kind replaces the work just when it is a work set; one of no known
        // kind does so if its extension has a file type. Other files open without a question.
        const bool replacesWork = kind ? kind == FileKind::WorkSet : FileTypeFromExt(path).has_value();
        if (!replacesWork || ConfirmErase())
            ReadDropFile(path);
    }

    void FolderButtonClicked() override
    {
        if (CtrlDown())
            ShowFolder(m_patterns.Folder());
        else
            FileList::FolderButtonClicked();
    }

private:
    const FileList& m_patterns;
};

} // namespace

FileSideBar::FileSideBar() : ControlOf("FileBox")
{
    auto* patterns = new PatternList;
    m_patterns = patterns;
    m_splitter = new SplitBar("Divider(1)", Qt::Vertical,
                              {
                                  .Size = [this] { return PatternListHeight(); },
                                  .Resize =
                                      [this](int size) {
                                          // With lists of 300 and 200 pixels the upper one may
                                          // grow to 439. A drag to 480 in a bar 506 high is held
                                          // at 439 and stored as a fraction of about 0.87.
                                          const int most = m_patterns->height() + m_others->height() - LeastListHeight;
                                          const int held = std::max(std::min(size, most), LeastListHeight);
                                          MainLayout.FileListFraction = float(held) / float(height());
                                      },
                                  .Reset = [] { MainLayout.FileListFraction = MainLayoutRec().FileListFraction; },
                              });
    m_thumbnail = new ThumbnailBox([patterns] { return patterns->SelectedPath(); });
    m_others = new OtherFileList(*patterns);
    for (QWidget* part : {m_patterns, m_splitter, m_thumbnail, m_others})
        part->setParent(this);
    EnabledIf(FrameUnlocked).VisibleIf(SideBarShown);
}

// The edge gets no parent here, so the caller has to give it one. Its callbacks use this bar,
// which therefore has to be alive whenever they run.
SplitBar& FileSideBar::MakeEdge()
{
    auto* edge = new SplitBar("Divider(2)", Qt::Horizontal,
                              {
                                  .Size = [this] { return width(); },
                                  .Resize =
                                      [this](int size) {
                                          // Pixels become twips before the limits apply: a drag to
                                          // 5000 twips is stored as 4499, one to 600 as 901.
                                          MainLayout.SideBarWidth =
                                              std::clamp(TextTwips(*this, size), LeastWidth, GreatestWidth);
                                      },
                                  .PartFollows = [] { return MainLayout.SideBarSide == SideBarPlace::Right; },
                                  .Reset = [] { MainLayout.SideBarWidth = ResetWidth; },
                              });
    edge->setFixedWidth(SplitterSize);
    return edge->VisibleIf(SideBarShown);
}

void FileSideBar::ShowValue()
{
    setFixedWidth(TextPixels(*this, MainLayout.SideBarWidth));
    // Needed although resizeEvent() arranges too: a changed fraction or a switched thumbnail
    // leaves the bar's size as it was, and then no resize follows.
    Arrange();
}

int FileSideBar::PatternListHeight() const
{
    const int wanted = qRound(MainLayout.FileListFraction * float(height()));
    // The lower limit is applied last and wins in a short bar, where std::clamp would get limits
    // in the wrong order. A bar 100 pixels high has an upper limit of 33 and gives 61.
    return std::max(std::min(wanted, height() - SplitterSize - LeastListHeight), LeastListHeight);
}

// At 200 by 600 pixels, with a fraction of 0.5 and the thumbnail shown, the parts are 196 wide and
// get heights of 300, 6, 108 and the remaining 186. The margin of 4 falls on the left when the bar
// is on the left, otherwise on the right.
void FileSideBar::Arrange()
{
    const int left = MainLayout.SideBarSide == SideBarPlace::Left ? OuterMargin : 0;
    const int partWidth = width() - OuterMargin;
    int top = 0;
    const auto stack = [&](QWidget* part, int partHeight) {
        part->setGeometry(left, top, partWidth, partHeight);
        top += partHeight;
    };
    stack(m_patterns, PatternListHeight());
    stack(m_splitter, SplitterSize);
    stack(m_thumbnail, MainLayout.ThumbnailShown ? m_thumbnail->heightForWidth(partWidth) : 0);
    stack(m_others, height() - top);
}

} // namespace kelo
