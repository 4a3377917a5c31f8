/*
 * Builds the colour buttons, the colour strip and the item list, and applies picked colours
 * through the page editor. The list, the selection and the picked colour meet in m_selected, an
 * index into PageColorItems(true). Strip must have run before the palette is toggled or a colour
 * dialog is opened, because it creates the strip they use. The palette counts as shown only while
 * the print mode has colours, whatever m_shown says.
 */
#include "gui/reports/printpage/pagepalette.h"

#include "engine/core/commands/preferences.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/blink.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colorbar.h"
#include "gui/kit/controls/colors.h"
#include "gui/reports/printpage/strings.h"

namespace kelo {
namespace {

constexpr int ListWidth = 28; // characters

// The texts keep the order of PageColorItems(true), since the row chosen here is used as an index
// into that same list by Selected.
QStringList ItemTexts()
{
    QStringList texts;
    std::ranges::transform(PageColorItems(true), std::back_inserter(texts), &ColorItem::Text);
    return texts;
}

void OnRightClick(QWidget& widget, const Handler& handler)
{
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&widget, &QWidget::customContextMenuRequested, &widget, [handler] { handler.Run(); });
}

} // namespace

Item PagePalette::Buttons()
{
    // The colour mode is copied into the lambdas because they run long after this call has
    // returned.
    const auto mode = [this](PrintColoring coloring, const char* icon, ResText tip) -> ToolButton& {
        return IconButton(Indexed("ColorMode", int(coloring)), icon, [=, this] { ColorMode(coloring); })
            .CheckedIf([coloring] { return PrintLayout.PrintColorMode == coloring; })
            .Tip(tip);
    };
    return Tight(Row{
        mode(PrintColoring::BlackAndWhite, "ink-black", Str::InBlack),
        mode(PrintColoring::GreyScale, "ink-grey", Str::InGrey),
        mode(PrintColoring::Color, "ink-color", Str::ColorPrint),
        Divider(),
        IconButton("ColorSys", "palette", [this] { PickColorDialog(); })
            .EnabledIf([this] { return Shown(); })
            .Tip(Str::ColorDialogTip),
        IconButton("ColorScheme", "ink-scheme", Command::EditPrintColors)
            .EnabledIf(HasColors)
            .Tip(Str::ShowColorDialog),
        IconButton("ColorPalette", "ink-strip", [this] { TogglePalette(); })
            .CheckedIf([this] { return Shown(); })
            .EnabledIf(HasColors)
            .Tip(Str::ShowPalette),
    });
}

Item PagePalette::Strip()
{
    m_strip = new ColorStrip("cStrip", {[this] { return m_editor.ColorOf(Selected()); },
                                        [this](ColorRef color) { ApplyPickedColor(color); }});
    // A right click on the strip shows or hides the list alone; the strip stays open.
    OnRightClick(*m_strip, [this] { m_listShown = !m_listShown; });
    const auto arrow = [this](int number, const char* icon, int direction) -> ToolButton& {
        return IconButton(Indexed("cSpin", number), icon, [=, this] { m_strip->Scroll(direction); }).Repeating();
    };
    return Panel("cBar", Tight(Row{arrow(0, "scroll-left", -1), Grow(*m_strip), arrow(1, "scroll-right", 1)}))
        .VisibleIf([this] { return Shown(); });
}

Item PagePalette::ItemList()
{
    auto& list = ChoiceList("cList", ItemTexts, m_selected)
                     .OnChange([this] { BlinkSelected(); })
                     .OnDoubleClick([this] { PickColorDialog(); })
                     .VisibleIf([this] { return Shown() && m_listShown; });
    // The limit grows with the font: at an average of 7 pixels a character it is 196 pixels.
    list.setMaximumWidth(list.fontMetrics().averageCharWidth() * ListWidth);
    if (ScanCount() > 1 || OverlayCount() > 0)
        list.Tip(Str::ClickLabelsToSelect);
    OnRightClick(list, [this] { m_listShown = false; });
    return list;
}

// Finds the first matching row, and moves the selection only when the palette is shown and a row
// was found. The controls are refreshed in either case.
void PagePalette::SelectItemOf(const ColorItem& thing)
{
    const auto colours = [&](const ColorItem& item) {
        // Scan 1 has no row of its own here but is coloured by the palette's Pattern entry. Scan 2
        // matches either the row for all scans or its own, whichever comes first.
        if (thing.What == ColorItem::Scan && thing.Number == 1)
            return item.What == ColorItem::Palette && item.Entry == PlotColor::Pattern;
        const auto group = thing.What == ColorItem::Scan ? ColorItem::AllScans : ColorItem::AllOverlays;
        return item.What == group || (item.What == thing.What && item.Number == thing.Number);
    };
    const std::vector<ColorItem> items = PageColorItems(true);
    if (const auto found = std::ranges::find_if(items, colours); Shown() && found != items.end())
        m_selected = int(found - items.begin());
    RefreshControls();
}

ColorItem PagePalette::Selected() const
{
    const List<ColorItem> items = PageColorItems(true);
    // The list is built anew for each call, so an index kept from a longer list may lie past its
    // end. Index 5 in a list of four then falls back to item 0.
    return items[items.Has(m_selected) ? m_selected : 0];
}

void PagePalette::ColorMode(PrintColoring mode)
{
    // The exchange stores the new mode and hands back the old one, so choosing the current mode
    // again changes nothing and keeps the palette open.
    if (std::exchange(PrintLayout.PrintColorMode, mode) == mode)
        return;
    Hide();
    SelectAnnotations();
    Notify(Changed::PrintSetup);
}

void PagePalette::TogglePalette()
{
    constexpr int FirstHue = 14; // the greys come before it
    // The list follows the strip at each toggle, so hiding the list by a right click lasts until
    // the palette is next opened.
    m_listShown = m_shown = !m_shown;
    m_editor.Tool = PageTool::Pointer;
    m_strip->ScrollTo(PrintLayout.PrintColorMode == PrintColoring::Color ? FirstHue : 0);
}

void PagePalette::ApplyPickedColor(ColorRef color)
{
    // The colour is written through what ColorOf returns, and the notice comes after it so that
    // listeners read the new colour.
    m_editor.ColorOf(Selected()) = color;
    Notify(Changed::PrintSetup | Changed::Appearance);
}

void PagePalette::PickColorDialog()
{
    // A dialog that returns no colour leaves the item as it is and sends no notice.
    if (const auto color = ChooseColor(m_editor.ColorOf(Selected()), m_strip))
        ApplyPickedColor(*color);
}

void PagePalette::BlinkSelected() const
{
    // Something blinks only when overlay colours are linked and the row stands for a single scan
    // or overlay; group and palette rows do nothing.
    const ColorItem item = Selected();
    if (Prefs.SameOverlayColors && item.What == ColorItem::Scan)
        BlinkScan(item.Number);
    else if (Prefs.SameOverlayColors && item.What == ColorItem::Overlay)
        BlinkOverlay(item.Number);
}

} // namespace kelo
