/*
 * Builds the strip that names and adjusts the current pattern: anode, file, title, scan
 * parameters, zoom range and zero shift. MakeScanLine puts the controls in a row; they read shared
 * state such as PlotState, CurrentScan and MainLayout through small functions, and setters such as
 * ChooseAnode and SetZeroShift end in Notify so that other listeners can follow. While the main
 * toolbar is hidden, the strip also stands in for it with replacement buttons, a card field and
 * the mirrored status text.
 */
#include "gui/mainwindow/bars/scanline.h"

#include "engine/core/activitylog.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/openoptions.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/processing/operations/radiation.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/work/workstate.h"
#include "engine/workspace/files/loader.h"
#include "gui/mainwindow/bars/cardbox.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/bars/toolbuttons.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/framestate.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cmath>

namespace kelo {
namespace {

constexpr int LongestTitle = 80;
constexpr double LargestZeroShift = 1;      // degrees
constexpr double LeastShiftChange = 0.0001; // degrees
constexpr int WidthForLongScanLine = 800;   // pixels

/// A pattern that stands alone, and of which nothing has been made, can be converted to the new anode.
void ChooseAnode(int anode)
{
    const int previous = PlotState.AnodeIndex;
    if (anode == previous)
        return;
    // The instrument's anode is read before SetAnode, so that the branch for a converted pattern
    // can put back the one that held before.
    const std::pair<int, AnodeRec> instrument = InstrumentAnode();
    // The new anode is set before ChangeAnode runs, which is given the previous one; a cancelled
    // change therefore has to set the previous anode again.
    SetAnode(anode);
    // More than one pattern, or work that counts as modified, skips the conversion and only
    // relabels; the background is left out of that check.
    const bool convertible = ScanCount() == 1 && !WorkModified(WorkCheck::IgnoringBackground);
    const AnodeChange change = convertible ? ChangeAnode(previous) : AnodeChange::Relabelled;
    if (change == AnodeChange::Cancelled) {
        SetAnode(previous);
    } else if (change == AnodeChange::Converted) {
        // The pattern was converted, not measured anew: the next one whose file names no anode is the instrument's.
        KeepInstrumentAnode(instrument);
        ZoomFull();
    } else {
        RelabelCurrentPattern(previous);
        WriteLog(Str::AnodeTitle, SpInAngles(CurrentAnode().Symbol));
    }
    Notify(Changed::Wavelength | Changed::Scans);
}

QString AnodeDescription(int anode)
{
    // The names follow the order of AnodeTable, as one index serves both; an index past the eight
    // names makes at() throw.
    static constexpr std::array Names{Str::Copper, Str::Molybdenum, Str::Nickel, Str::Cobalt,
                                      Str::Iron,   Str::Chromium,   Str::Silver, Str::UserSpecified};
    return ResTextSub(Names.at(size_t(anode)), NumText(AnodeTable[anode].KAlpha1));
}

class AnodeBox : public ComboBox {
public:
    AnodeBox() : ComboBox("AnodeList", AnodeSymbols, {[] { return PlotState.AnodeIndex; }, ChooseAnode})
    {
        Tip([] { return ResTextSub(Str::AnodeTip, NumText(Lambda())); }).EnabledIf(CanWorkOnPattern);
        setFocusPolicy(Qt::TabFocus);
        PreviewEntries(*this, AnodeDescription);
    }

protected:
    void ShowValue() override
    {
        ComboBox::ShowValue();
        MarkUnusual(*this, PlotState.AnodeIndex != 0);
    }
};

/// The box shows the newest file first.
int RecentFileOfEntry(int entry)
{
    // RecentFiles keeps the newest last. With five files, entry 0 is file 4 and entry 4 is file 0.
    return RecentFiles.Count() - 1 - entry;
}

QStringList RecentFileNames()
{
    QStringList names;
    for (int entry = 0; entry < std::min(RecentFiles.Count(), OpenOptions.RecentShown); ++entry)
        names << RecentFiles[RecentFileOfEntry(entry)].FileName;
    return names;
}

QString RecentFilesTip()
{
    return ScanCount() > 0 ? PatternFilePath() : GetResText(Str::RecentFilesTip);
}

bool IsSimulated()
{
    return ScanCount() > 0 && CurrentScan.Simulated != Simulation::None;
}

/// Whether the newest of the recent files is the current pattern's; one brought back by saved work from a file that is
/// no longer there is not among them.
bool NewestIsCurrent()
{
    // With no pattern loaded the newest file counts as current, so the box shows it rather than an
    // empty placeholder.
    return !RecentFiles.empty() &&
           (ScanCount() == 0 || SameText(RecentFiles[RecentFiles.Count() - 1].Path(), CurrentScan.Path()));
}

/// The recent files, which show the current pattern's name where the newest of them is another file.
class RecentFilesBox : public ComboBox {
public:
    // Entry -1 selects nothing, and a combo box without a selection shows its placeholder, which
    // ShowValue sets to the pattern's name.
    explicit RecentFilesBox(std::function<void(int)> choose)
        : ComboBox("MRUList", RecentFileNames, {[] { return NewestIsCurrent() ? 0 : -1; }, std::move(choose)})
    {
    }

    /// Room for that name as well, which none of the entries may be as long as.
    QSize sizeHint() const override
    {
        // The name is measured as the contents of a combo box in the current style, so frame and
        // arrow are counted; the larger of this and the usual hint is taken for width and height
        // alike.
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QSize name(fontMetrics().horizontalAdvance(placeholderText()), fontMetrics().height());
        return ComboBox::sizeHint().expandedTo(style()->sizeFromContents(QStyle::CT_ComboBox, &option, name, this));
    }

protected:
    void ShowValue() override
    {
        const QString name = ScanCount() > 0 ? CurrentScan.FileName : QString();
        if (name != placeholderText()) {
            setPlaceholderText(name);
            updateGeometry();
        }
        ComboBox::ShowValue();
    }
};

Item RecentFileControls()
{
    const auto choose = [](int entry) {
        ChooseRecentFile(RecentFileOfEntry(entry), QGuiApplication::keyboardModifiers());
    };
    ComboBox& MRUList = *new RecentFilesBox(choose);
    MRUList.Tip(RecentFilesTip).VisibleIf([] { return !IsSimulated(); });
    MRUList.setFocusPolicy(Qt::TabFocus);
    MRUList.setMaximumWidth(TextPixels(MRUList, 2100));
    PreviewEntries(MRUList, [](int entry) { return RecentFiles[RecentFileOfEntry(entry)].Path(); });

    // The extension is left out of the field and .dif added on storing: quartz.dif shows as
    // quartz, and halite typed in becomes halite.dif, provided CheckFileName leaves the name as it
    // is.
    const Bound<QString> simulatedName{
        [] { return StripExt(CurrentScan.FileName); },
        [](const QString& name) { CurrentScan.FileName = CheckFileName(name) + ".dif"; }};
    // The list and the text box have opposite conditions and so share one place: a simulated
    // pattern has a name to edit, any other a file to choose.
    const Item controls = Tight(Row{
        BarButton("FileRecent", "history", Str::AllRecentTip, BrowseRecentFiles),
        SpinArrows("MRUSpin", [](int direction) { ChangeRecentShown(-direction); }).Tip(Str::MoreOrFewerRecent),
        MRUList,
        TextBox("txtFile(2)", simulatedName).Width(12).Tip(Str::SimulatedNameTip).VisibleIf(IsSimulated),
    });
    return Panel("RecentBox", controls).EnabledIf([] {
        return FrameUnlocked() && (!RecentFiles.empty() || IsSimulated());
    });
}

/// As wide as the title, within limits.
class TitleBox : public TextField {
public:
    TitleBox() : TextField("txtFile(0)", CurrentScan.Title)
    {
        MaxLength(LongestTitle).Tip(Str::TitleTip).EnabledIf(CanWorkOnPattern);
        setPlaceholderText(Str::TitleTip);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    /// As wide as the title, within a quarter of the window as it is now.
    QSize sizeHint() const override
    {
        // The window's quarter wins over the least width: in a window 1000 pixels wide, a title
        // that wants 400 gets 250.
        const int fitted = std::min(std::max(m_wanted, TextPixels(*this, 1500)), window()->width() / 4);
        return {fitted, TextField::sizeHint().height()};
    }

protected:
    void ShowValue() override
    {
        TextField::ShowValue();
        const int wanted = fontMetrics().horizontalAdvance(text()) + TextPixels(*this, 240);
        if (std::exchange(m_wanted, wanted) != wanted)
            updateGeometry();
        // A long title shows its beginning, but the cursor is left alone while the field has the
        // focus.
        if (!hasFocus())
            setCursorPosition(0);
    }

    void showEvent(QShowEvent* event) override
    {
        TextField::showEvent(event);
        // The width depends on the window, so its resizes are watched from the first showing on,
        // when the box has its place in it. Qt does not add the same filter twice, however often
        // the box is shown.
        window()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window() && event->type() == QEvent::Resize)
            updateGeometry();
        return TextField::eventFilter(watched, event);
    }

private:
    int m_wanted = 0;
};

/// The scan parameters. While the main toolbar is hidden, the status texts take their place.
class ScanLabel : public BarLabel {
public:
    ScanLabel()
        : BarLabel(
              "ScanID", [this] { return Text(); }, [] { ShowWindow(WindowId::xNote); })
    {
        Folding().EnabledIf(CanWorkOnPattern).Tip([this] { return Text(); });
    }

private:
    QString Text() const
    {
        // The mirrored status wins only while it has text; with an empty one the scan parameters
        // come back. In a window narrower than 800 pixels, Tube and Intensity are switched off for
        // a shorter line.
        if (MainLayout.HideMainToolbar && !StatusLine().Mirrored.isEmpty())
            return StatusLine().Mirrored;
        const bool wide = window()->width() >= WidthForLongScanLine;
        return ScanCount() > 0 ? ScanLine(CurrentScan, {.Tube = wide, .Intensity = wide}) : QString();
    }

    // While the main toolbar shows, the status plays no part in Text(), so its changes need no
    // refresh.
    Subscription m_statusChanges{Changed::Status, [this] {
                                     if (MainLayout.HideMainToolbar)
                                         ShowValue();
                                 }};
};

QString ZoomRangeText()
{
    if (ScanCount() == 0)
        return "<->";
    const int decimals = Prefs.DecimalPlaces.TwoTheta;
    return InAngles(GetResText(Str::TwoThetaIs) + FormatNum(PlotState.ViewFrom, decimals) + '-' +
                    FormatNum(PlotState.ViewTo, decimals));
}

void SetZeroShift(double shift)
{
    // A difference of up to 0.0001 degrees is dropped before anything is stored, so a value that
    // differs only by its rounding to float causes no Notify. From 0.1 to 0.10005 nothing happens;
    // 0.102 is taken.
    if (std::abs(PlotState.ZeroShift - shift) <= LeastShiftChange)
        return;
    PlotState.ZeroShift = float(shift);
    Notify(Changed::View | Changed::Wavelength);
}

class ZeroShiftBox : public NumberField {
public:
    ZeroShiftBox() : NumberField("txtFile(1)", {[] { return PlotState.ZeroShift; }, SetZeroShift})
    {
        // Taken when complete: typed as it comes, "1" would shift the pattern by a degree on the way to "1.5".
        Range(-LargestZeroShift, LargestZeroShift).Decimals(6).Width(6).StoreOnLeaving();
        // A text that is no number is refused as a number out of range is, rather than taken for 0.
        Parse([](const QString& text) { return ParseNumber(text).value_or(std::nan("")); });
        Tip(Str::ZeroShiftTip).EnabledIf(CanWorkOnPattern);
    }

protected:
    void ShowValue() override
    {
        NumberField::ShowValue();
        MarkUnusual(*this, PlotState.ZeroShift != 0);
    }
};

/// A click with either button brings the file lists to its side of the window, or hides them.
ToolButton& FileListingButton()
{
    const auto place = [](SideBarPlace side) {
        MainLayout.SideBarSide = side;
        Notify(Changed::Layout);
    };
    // A left click hides the lists wherever they are, even at the right, while a right click moves
    // them from left to right and only a second one hides them.
    const auto atLeft = [place] {
        place(MainLayout.SideBarSide == SideBarPlace::Hidden ? SideBarPlace::Left : SideBarPlace::Hidden);
    };
    const auto atRight = [place] {
        place(MainLayout.SideBarSide == SideBarPlace::Right ? SideBarPlace::Hidden : SideBarPlace::Right);
    };
    return BarButton("FlipOK", "side-bar", Str::FileListingTip, atLeft).OnRightClick(atRight);
}

} // namespace

QWidget& MakeScanLine()
{
    const auto toolbarHidden = [] { return MainLayout.HideMainToolbar; };
    // One binding serves both the button's click, which sets the opposite of the current value,
    // and its checked state, so the two agree.
    const Bound<bool> profiles = ProfileOnSticks();
    CheckBox& Offset = Check("Offset", Str::ZeroShift, KeepZeroShift).Tip(Str::KeepZeroShiftTip);
    Offset.EnabledIf(CanWorkOnPattern).setFocusPolicy(Qt::TabFocus);

    // The replacements and the zoom range have opposite conditions, so one makes room for the
    // other as the main toolbar is hidden or shown.
    const Item controls = Row{
        FileListingButton(),
        new AnodeBox,
        RecentFileControls(),
        new TitleBox,
        Grow(new ScanLabel),
        Panel("Replacements", Tight(Row{ReplacementButtons(), MakeCardField()})).VisibleIf(toolbarHidden),
        BarText("Zoom2T", ZoomRangeText, [] { ShowWindow(WindowId::xZoom); })
            .Tip(Str::ZoomRangeTip)
            .EnabledIf(CanWorkOnPattern)
            .VisibleIf(std::not_fn(toolbarHidden)),
        BarButton("cXorp", "stick-profile", Str::StickProfileTip, [profiles] { profiles.Set(!profiles.Get()); })
            .CheckedIf(profiles.Get)
            .VisibleIf([] { return IsHitList(ListMode); }),
        Offset,
        new ZeroShiftBox,
        BarButton("FlipTop(0)", "top-pane", Str::PatternPaneTip, [] { FlipLayout(MainLayout.HidePatternPane); })
            .OnRightClick(FlipMarginless),
    };
    PanelBox& strip = Panel("ScanBox", Tight(controls, 4));
    strip.layout()->setContentsMargins(4, 2, 2, 4);
    return strip;
}

} // namespace kelo
