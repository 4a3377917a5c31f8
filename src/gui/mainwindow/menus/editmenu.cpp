/*
 * Fills the Edit menu: copying and pasting, trimming, erasing, merging and the windows for line
 * lists and preferences. Each submenu has its own filler, which receives the menu that AddMenu has
 * just made. The items capture their enum value, so one handler serves a whole group, and the same
 * value is often used for the enabling test.
 */
#include "engine/core/clipboard.h"
#include "engine/model/prefs.h"
#include "engine/services/files/datacolumns.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/zoomimage.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/scans/scanarithmetic.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

/// Anything up to this many characters cannot be a pattern.
constexpr int LongestRefusedPaste = 512;

void FillPasteMenu(Menu& menu)
{
    // Neither item tests the clipboard. That is done once, on the submenu that holds them.
    menu.Add("optPaste(0)", Str::AsPrimaryPattern, [] { PastePattern(Placement::Replace); });
    menu.Add("optPaste(1)", Str::AsPatternOverlay, [] { PastePattern(Placement::Overlay); });
}

void AddTrim(Menu& menu, ResText caption, Trim trim)
{
    // Only the text of the key is given here, as the key itself is bound in FrameKeys. The name is
    // made from the enum value, so renumbering Trim would rename the items.
    menu.Add(Indexed("EditTrim", int(trim)), caption, [trim] { TrimToView(trim); })
        .KeyText(trim == Trim::ToZoom ? "Ctrl+[" : "Ctrl+]")
        .EnabledIf([trim] { return CanTrim(trim); });
}

void FillEraseMenu(Menu& menu)
{
    // The menu is captured by reference because this helper is used only during filling. The inner
    // lambdas outlive it and therefore hold the display item by value.
    const auto add = [&menu](int number, ResText caption, DisplayItem item) {
        menu.Add(Indexed("EraseItem", number), caption, [item] { EraseDisplayItem(item); }).EnabledIf([item] {
            return CanErase(item);
        });
    };
    add(0, Str::EraseAll, DisplayItem::All);
    menu.AddSeparator();
    // Number 1 is left to the separator, so the items go on from 2.
    add(2, Str::PeakListItem, DisplayItem::Peaks);
    add(3, Str::PeakPaintsItem, DisplayItem::Paints);
    add(4, Str::BackgroundItem, DisplayItem::Background);
    add(5, Str::DerivedPatternItem, DisplayItem::DerivedPattern);
    add(6, Str::ReflectionPlotItem, DisplayItem::Reflections);
    add(7, Str::PdfOverlaysItem, DisplayItem::ReferenceOverlays);
    add(8, Str::ScanOverlaysItem, DisplayItem::ScanOverlays);
    add(9, Str::FittedProfilesItem, DisplayItem::Profiles);
    add(10, Str::OverlayProfilesItem, DisplayItem::OverlayProfiles);
}

void FillMergeMenu(Menu& menu)
{
    const auto add = [&menu](ResText caption, MergeRule rule) {
        // The tick follows Prefs.MergeMode, while a click passes the rule to MergeOverlays. This
        // handler does not write the preference itself.
        menu.Add(Indexed("optMerge", int(rule)), caption, [rule] { MergeOverlays(rule); }).CheckedIf([rule] {
            return Prefs.MergeMode == rule;
        });
    };
    add(Str::TakeTheAverage, MergeRule::Average);
    add(Str::TakeTheMaximum, MergeRule::Maximum);
    add(Str::TakeTheSummation, MergeRule::Summation);
}

} // namespace

void FillEditMenu(Menu& menu)
{
    // The limit itself is still refused: a text of 512 characters leaves the submenu grey, one of
    // 513 enables it. Only the length is tested, so a longer text that is no pattern still gets as
    // far as PastePattern. The question is tied to the Edit menu, although its answer is used on a
    // submenu.
    const auto canPaste = AskedOnOpening(menu, [] { return ClipboardText().size() > LongestRefusedPaste; });

    menu.Add("EditCopy(0)", Str::CopyVector, [] { CopyZoomImage(ZoomImage::Vector); }).WithIcon("copy");
    menu.Add("EditCopy(1)", Str::CopyBitmap, [] { CopyZoomImage(ZoomImage::Bitmap); });
    menu.Add("EditCopy(2)", Str::CopyData, CopyPatternData);
    FillPasteMenu(menu.AddMenu("EditCopy(3)", Str::PasteData).EnabledIf(canPaste));
    menu.AddSeparator();

    AddTrim(menu, Str::TrimToZoom, Trim::ToZoom);
    AddTrim(menu, Str::TrimOffZoom, Trim::OffZoom);
    // The submenu stays enabled even with nothing to erase, since each of its items has its own
    // test.
    FillEraseMenu(menu.AddMenu("EditErase", Str::EraseDisplayItem));
    menu.AddSeparator();

    menu.Add("MergeAll", Str::MergeSegments, MergeSegments).Key("Ctrl+M").EnabledIf(CanMergeSegments);
    // EnabledIf gives back the new submenu, which is why the result can go straight to the filler.
    FillMergeMenu(menu.AddMenu("MergeScan", Str::MergeOverlays).EnabledIf(CanMergeOverlays));
    menu.AddSeparator();

    AddWindowItem(menu, "EditMisc(1)", Str::LineListEditor, WindowId::xEdit);
    AddWindowItem(menu, "EditMisc(2)", Str::LineListImport, WindowId::xDIList);
    menu.AddSeparator();
    AddWindowItem(menu, "EditMisc(4)", Str::Preferences, WindowId::xSetup).Key("Ctrl+Z").WithIcon("options");
}

} // namespace kelo
