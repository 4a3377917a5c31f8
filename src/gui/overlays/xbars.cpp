// The list of the reference overlays, with the settings of their labels and legends.

#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/overlays/overlaylist.h"
#include "engine/overlays/overlayoutput.h"
#include "engine/refdb/phaselists.h"
#include "engine/reports/overlayreport.h"
#include "engine/reports/page/reportpage.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/listentries.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/overlays/shufflelist.h"
#include "gui/overlays/strings.h"

#include <bit>

namespace kelo {
namespace {

// What the label and legend controls announce after storing a setting. The overlay list follows
// Settings, so it refreshes together with whatever follows View.
constexpr Changes Relabelled = Changed::View | Changed::Settings;

// Asks whether OverlayIndex really denotes an overlay. It serves as the enabling condition of the
// commands that work on the selected one, so that they cannot start from an index that RefOverlay
// lacks.
bool HasSelection()
{
    return RefOverlay.Has(OverlayIndex);
}

void SelectOverlayRow(int overlay)
{
    // Only a change of row counts: selecting the row that is already current neither blinks it nor
    // shows its card again.
    if (overlay == OverlayIndex)
        return;
    BlinkOverlay(overlay);
    // An open card window follows the selection, but a closed one is not opened by it.
    // ShowOverlayCard takes no argument, so it comes after the blink and not before.
    if (FormOpen(WindowId::xCard) && RefOverlay[overlay].IsCard)
        ShowOverlayCard();
}

void ClickHeading(int column)
{
    // The column number is cast straight to the enumeration, so the order of OverlayColumn must
    // match the columns that OverlayListTable fills. Headings other than these two do nothing.
    if (OverlayColumn(column) == OverlayColumn::FileId)
        ToggleColorText();
    else if (OverlayColumn(column) == OverlayColumn::Tag)
        CycleAmountLabel();
}

ListContent OverlayListContent()
{
    // Both the window and the docked side list are built from this, so the callbacks capture
    // nothing and work on shared state alone. The rows are used directly as overlay indices,
    // without an offset.
    return {
        .Fill = OverlayListTable,
        .Follows = Changed::Overlays | Changed::Settings | Changed::Wavelength | Changed::Appearance | Changed::Windows,
        .CurrentRow = [] { return OverlayIndex; },
        .OnSelect = SelectOverlayRow,
        .OnDoubleClick = [](int) { ShowOverlayCard(); },
        .OnEnter = [](int) { ShowOverlayCard(); },
        .OnDelete = [](const QList<int>&) { EraseSticks(); },
        .OnCheck = TickOverlay,
        .OnEdit = [](int row, int column, const QString& text) { ApplyOverlayEdit(row, OverlayColumn(column), text); },
        .OnHeaderClick = ClickHeading,
        .OnMove = [](int, int row) { MoveSelectedOverlay(row); },
    };
}

void SaveList()
{
    // Without a name, as after a cancelled question, nothing is written.
    if (const auto path = AskSaveListName(ListOf::Overlays))
        SaveOverlayList(*path);
}

void PrintOverlays(bool setUpFirst)
{
    // The test stops at the first failure: without a printer set up the list is not printed, and
    // after either failure no file is saved below.
    if (!SetUpReportPrinter(setUpFirst) || !PrintOverlayList())
        return;
    if (const auto path = CompanionMissing("pdf"))
        SaveDIL(*path);
}

Item LabelSizes()
{
    // Returns the field itself and not an Item, so that a caller can go on chaining settings, as
    // the label length does. The field writes through the reference into RefDbOptions, which has
    // to outlive it.
    const auto field = [](const char* name, int& value, int lowest, int highest, ResText tip) -> NumberField& {
        return Number(name, value).Range(lowest, highest).Spin(1).Width(2).Tip(tip).Notifies(Relabelled);
    };
    // The label length takes typed numbers up to 99, while its spin buttons have a range of their
    // own from 0 to 9.
    return Tight(Row{field("txtCut", RefDbOptions.StickLabelCut, 0, 50, Str::LabelThresholdTip),
                     field("Shorten", RefDbOptions.StickLabelChars, 0, 99, Str::LabelLengthTip).SpinRange(0, 9),
                     field("SizeFont", RefDbOptions.StickFontSize, 4, 24, Str::FontSizeTip)},
                 2);
}

Item Legends()
{
    const auto toggle = [](const QString& name, const char* icon, ResText tip, const Bound<bool>& value) -> Item {
        return IconToggle(name, icon, value).Tip(tip).Notifies(Relabelled);
    };
    // The four legend toggles are bound to one value, each being on while LegendPosition equals
    // its own place. Choosing Left therefore turns Right off with no further code.
    const auto legend = [&toggle](LegendPlace place, const char* icon, ResText tip) {
        return toggle(Indexed("TagOK", int(place)), icon, tip, Is(MainLayout.LegendPosition, place));
    };
    return Tight(Row{legend(LegendPlace::None, "legend-none", Str::NoLegendsTip),
                     legend(LegendPlace::Left, "legend-left", Str::LegendsLeftTip),
                     legend(LegendPlace::Middle, "legend-middle", Str::LegendsMiddleTip),
                     legend(LegendPlace::Right, "legend-right", Str::LegendsRightTip),
                     toggle("NumOK", "legend-number", Str::LegendNumbersTip, RefDbOptions.PDFNumLegends),
                     toggle("SwapOK", "formula", Str::FormulaOnlyTip, RefDbOptions.FormulaMineralsOnly)},
                 0);
}

class xBars : public ShuffleList {
public:
    xBars();

private:
    Item LabelParts();
    CheckBox& LabelPart(int label, LiveText caption);

    // Read at the moment a label part is ticked. Switching it on changes no overlay by itself, and
    // it starts as false with each new window.
    bool m_applyToAll = false;
};

xBars::xBars()
    : ShuffleList(WindowId::xBars, Str::PdfOverlayList, 24, OverlayListContent(), SideList::Overlays,
                  {&RefDbOptions.CardPaneWidths[1], &RefDbOptions.CardPaneWidths[2]})
{
    // A position outside the enumeration would leave all four legend toggles off, so it falls back
    // to None, for which there is a toggle.
    if (MainLayout.LegendPosition < LegendPlace::None || MainLayout.LegendPosition > LegendPlace::Right)
        MainLayout.LegendPosition = LegendPlace::None;

    // These actions read OverlayIndex when they are clicked, not when the window is built, and so
    // apply to the row selected then.
    auto& DspFile = Button("DspFile", Str::DListFile, [] { SaveOverlayLines(OverlayIndex); });
    auto& DspPeak = Button("DspPeak", Str::DListPeaks, [] { OverlayToPeaks(OverlayIndex); });
    // The table is built anew at the click, so the copy holds the list as it stands at that time.
    auto& CopyOK = IconButton("CopyOK", "copy", [] { CopyListToClipboard(OverlayListTable()); });
    // Sending lines to the peak list needs a loaded scan besides a selected overlay, whereas the
    // file and the card need the overlay only.
    SetButtons(
        {
            CloseButton("ExitOK"),
            DspPeak.Tip(Str::DListPeaksTip).EnabledIf([] { return HasSelection() && ScanCount() > 0; }),
            DspFile.Tip(Str::DListFileTip).EnabledIf(HasSelection),
            Button("SaveOK", Str::Save, SaveList),
            PrintButton(PrintOverlays, "PrntOK"),
            HelpButton(),
            CopyOK.Tip(Str::CopyToClipboard),
            IconButton("CardOK", "stick-card", ShowOverlayCard).Tip(Str::ShowCardTip).EnabledIf(HasSelection),
            IconButton("KeyOK", "palette", ToggleColorText).Tip(Str::ColorKeyTip),
            Divider(),
            Legends(),
            Divider(),
            LabelSizes(),
        },
        {}, LabelParts());
    Sizable(920, 280);
    Key("Ctrl+A", ToggleAllOverlayRows);
}

Item xBars::LabelParts()
{
    // The caption of the d-spacing is a function, because its unit can change while the window is
    // open; the others are fixed texts.
    return Row{
        Check("ApplyAll", Str::All, m_applyToAll).Tip(Str::ApplyToAllTip),
        Divider(),
        LabelPart(StickLabel::PhaseID, Str::PhaseId),
        LabelPart(StickLabel::FileID, Str::FileId),
        LabelPart(StickLabel::DSpacing, [] { return Str::DSpacing + DUnitLabel(false); }),
        LabelPart(StickLabel::TwoTheta, Str::TwoTheta),
        LabelPart(StickLabel::Intensity, Str::PercentScale),
        LabelPart(StickLabel::HKL, Str::Hkl).EnabledIf([] {
            // HasSelection has to come first: the && then keeps RefOverlay from being indexed with
            // an overlay that it does not have.
            return HasSelection() && RefOverlay[OverlayIndex].HasHKL;
        }),
        LabelPart(StickLabel::Sequence, Str::SequenceNumber),
        LabelPart(StickLabel::LineMarker, Str::LineMarker),
        Divider(),
        Check("Vertical", Str::VerticalFont, RefDbOptions.VerticalStickLabels).Notifies(Relabelled),
        Stretch{},
    };
}

CheckBox& xBars::LabelPart(int label, LiveText caption)
{
    // The box keeps no state of its own. It asks HasStickLabel whenever it is refreshed and hands
    // each tick to SetStickLabel.
    const Bound<bool> shown([label] { return HasStickLabel(label); },
                            [this, label](bool on) {
                                // The scope is chosen at each tick, so with ApplyAll on the tick
                                // reaches all overlays, and otherwise the selected ones.
                                SetStickLabel(label, on, m_applyToAll ? OverlayScope::All : OverlayScope::Selected);
                            });
    // The flag is turned into its bit number to get a short name: a label of 8, binary 1000, has
    // three trailing zeros and is named with index 3. This needs labels with a single bit set,
    // since 12 would give 2, the same as 4.
    return Check(Indexed("LineID", std::countr_zero(unsigned(label))), std::move(caption), shown);
}

// The window and the docked list are registered side by side. Each builds its own ListContent, and
// they stay in step through the changes that both follow.
const Registration registration{[] {
    RegisterWindow<xBars>(WindowId::xBars);
    RegisterSideList(SideList::Overlays, [] { return Docked(OverlayListContent()); });
}};

} // namespace
} // namespace kelo
