// The colour scheme editor, for the screen or for the printed page. Every change shows at once.

#include "engine/core/commands/preferences.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/settings/colorschemes.h"
#include "engine/core/status.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/blink.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/controls/fadepreview.h"
#include "gui/kit/icons.h"
#include "gui/kit/windows/window.h"
#include "gui/preferences/colorsample.h"
#include "gui/preferences/strings.h"

namespace kelo {
namespace {

// Sent for either scheme, so an edit of the screen's colours announces PrintSetup as well.
constexpr Changes Recoloured = Changed::Appearance | Changed::PrintSetup;
// Gives two full rows of 15. The grid reads ColorPalette from 0 to 29, so that many entries must
// exist.
constexpr int ReadyColors = 30;
constexpr int ReadyColorsPerRow = 15;

enum class Scheme { Screen, Page };

/// The built-in page palettes set the pattern's entries; the rest of the palette is left as it was.
constexpr int PageDefaultEntries = 14;

void TakePageDefaults(PlotPalette& palette, const PlotPalette& defaults)
{
    std::copy_n(defaults.Entries.begin(), PageDefaultEntries, palette.Entries.begin());
}

// Edits the live palettes in place: closing the window keeps what was changed, and m_undo holds a
// single step back. The row chosen in the list decides which colour the dialog, the ready colours
// and the sample act on, and the scheme decides which palette it belongs to.
class xColor : public Dialog {
public:
    explicit xColor(Scheme scheme = Scheme::Screen);

private:
    // Keeps the item along with its old colour, so undoing reaches the right one after another row
    // has been chosen.
    struct Change {
        ColorItem Item;
        ColorRef Before;
    };

    Item ItemList();
    Item Buttons();
    Item ReadyColorGrid();
    Item Fades();

    bool OnPage() const { return m_scheme == Scheme::Page; }
    // The index must be a row of m_items; at() throws for any other, and a -1 turns into a huge
    // number by the cast.
    const ColorItem& Selected() const { return m_items.at(size_t(m_selected)); }
    PlotPalette& Palette() const;
    ColorRef& ColorOf(const ColorItem& item) const;

    void SetItemColor(const ColorItem& item, ColorRef color);
    void ChooseFromDialog();
    void UseBuiltInScheme(int number);

    // Must stay declared before m_items, whose initializer asks OnPage().
    Scheme m_scheme;
    std::vector<ColorItem> m_items;
    int m_selected = 0;
    // Asks for the selection and colours through the function, so it only needs to be invalidated
    // when they change. Buttons() hands it to the layout.
    ItemColorSample* m_sample = new ItemColorSample([this] {
        return ItemColorSample::Subject{Selected(), ColorOf(Selected()), Palette()};
    });
    std::optional<Change> m_undo;
};

xColor::xColor(Scheme scheme)
    : Dialog(WindowId::xColor, scheme == Scheme::Page ? Str::PrintColorSetting : Str::ScreenColorSetting, 49),
      m_scheme(scheme), m_items(OnPage() ? PageColorItems(false) : ScreenColorItems())
{
    SetLayout(Column{Row{Grow(ItemList()), Buttons()}, ReadyColorGrid(), Fades(),
                     Row{Stretch{}, HelpButton(), CloseButton()}});
}

Item xColor::ItemList()
{
    // Rows follow the order of m_items, so the row number doubles as the index of the item.
    QStringList texts;
    std::ranges::transform(m_items, std::back_inserter(texts), &ColorItem::Text);
    auto& list = ChoiceList("cList", texts, m_selected).OnChange([this] {
        if (Prefs.SameOverlayColors && Selected().What == ColorItem::Scan)
            BlinkScan(Selected().Number);
        else if (Prefs.SameOverlayColors && Selected().What == ColorItem::Overlay)
            BlinkOverlay(Selected().Number);
        m_sample->Invalidate();
    });
    // Activating a row, by double click or Enter depending on the platform, opens the colour
    // dialog for it; merely selecting one does not.
    connect(&list, &QListWidget::activated, this, [this] { Handler([this] { ChooseFromDialog(); }).Run(); });
    return list;
}

Item xColor::Buttons()
{
    // Works on a copy because SetItemColor overwrites m_undo. That also makes undoing reversible:
    // after red was changed to blue, one press gives red and records blue, and the next gives blue
    // again.
    const auto undo = [this] {
        const Change change = *m_undo;
        SetItemColor(change.Item, change.Before);
    };
    const auto builtIn = [this](int number) -> PushButton& {
        return Button(Indexed("cHome", number), ResTextNum(Str::DefaultScheme, number + 1),
                      [=, this] { UseBuiltInScheme(number); })
            .Tip(Str::DefaultSchemeTip);
    };
    const auto users = [this](int number) -> PushButton& {
        // Once another scheme is loaded, the remembered colour belongs to the old one and is
        // dropped. If loading fails, it is kept.
        const auto load = [this, number] {
            if (LoadColorScheme(number))
                m_undo.reset();
        };
        const auto save = [number] {
            if (AskYesNo(Str::SaveScheme) == Answer::Yes) {
                SaveColorScheme(number);
                Beep();
            }
        };
        return Button(Indexed("cUser", number), ResTextNum(Str::UserScheme, number + 1), load)
            .OnRightClick(save)
            .Tip(Str::UserSchemeTip);
    };
    // The second built-in scheme is for the screen only, as UseBuiltInScheme pays no heed to the
    // number on the page.
    return Column{
        Button("cMenu", Str::PaletteButton, [this] { ChooseFromDialog(); }).Tip(Str::ColorDialogTip),
        Button("cUndo", Str::Undo, undo).EnabledIf([this] { return m_undo.has_value(); }).Tip(Str::UndoTip),
        m_sample,
        builtIn(0),
        builtIn(1).EnabledIf([this] { return !OnPage(); }),
        users(0),
        users(1),
        Stretch{},
    };
}

Item xColor::ReadyColorGrid()
{
    std::vector<Item> squares;
    for (int i = 0; i < ReadyColors; ++i) {
        // The colour is read from the palette at the click, whereas the swatch is painted once,
        // here.
        auto& square =
            IconButton(Indexed("cReady", i), {}, [this, i] { SetItemColor(Selected(), ColorPalette.at(i)); });
        square.setIcon(SwatchIcon(ToQColor(ColorPalette.at(i))));
        squares.emplace_back(square);
    }
    return Tight(Grid(ReadyColorsPerRow, squares), 0);
}

Item xColor::Fades()
{
    const FadeSettings screen{WindowColors.FadeColor1, WindowColors.FadeColor2, WindowColors.FadeHorizontal};
    const FadeSettings page{PrintLayout.FadeColors[0], PrintLayout.FadeColors[1], PrintLayout.PrintFadeHorizontal};
    // Two equal colours would give no gradient, so the page takes over the screen's pair. This
    // already happens while the window is being built, before the user touches anything.
    if (OnPage() && page.From == page.To)
        PrintLayout.FadeColors = {screen.From, screen.To};

    const FadeSettings fade = OnPage() ? page : screen;
    auto* preview = new FadePreview(fade);
    preview->setToolTip(Str::SwapColorsTip);
    return Column{
        Check("cFade(0)", Str::FadeInBackground, OnPage() ? PrintLayout.PrintFade : WindowColors.PatternFade)
            .Notifies(Recoloured),
        Check("cFade(1)", OnPage() ? Str::FadeInRibbons : Str::FadeInTopWindow,
              OnPage() ? PrintLayout.PrintRibbonFade : WindowColors.TopFade)
            .Notifies(Recoloured),
        Row{Check("cFade(2)", Str::HorizontalGradient, fade.Horizontal).Notifies(Recoloured),
            ColorChoice("FadePen(0)", fade.From).Tip(Str::ColorAtTop).Notifies(Recoloured), Grow(preview),
            ColorChoice("FadePen(1)", fade.To).Tip(Str::ColorAtBottom).Notifies(Recoloured)},
    };
}

PlotPalette& xColor::Palette() const
{
    if (!OnPage())
        return DisplayColors.Palette;
    // Every print mode other than Color edits the grey palette.
    return PrintLayout.PrintColorMode == PrintColoring::Color ? PrintColors.Color : PrintColors.Grey;
}

ColorRef& xColor::ColorOf(const ColorItem& item) const
{
    if (OnPage())
        return PrintColorOf(item);
    // The peak paint colour lives in the preferences rather than in the palette, so item.Entry is
    // not used for it.
    return item.What == ColorItem::PeakPaint ? Prefs.PeakPaintColor : DisplayColors.Palette[item.Entry];
}

// Every colour edit, undoing included, passes through here, so that the step back and the notice
// are never missed. The exchange stores the new colour and yields the old one for m_undo in one
// go.
void xColor::SetItemColor(const ColorItem& item, ColorRef color)
{
    m_undo = {item, std::exchange(ColorOf(item), color)};
    const bool alsoOnScreen = item.What == ColorItem::Scan || item.What == ColorItem::Overlay;
    Notify(alsoOnScreen ? Recoloured | Changed::Scans | Changed::Overlays : Recoloured);
}

void xColor::ChooseFromDialog()
{
    // Without a chosen colour nothing is touched, and the last undo step remains.
    if (const auto color = ChooseColor(ColorOf(Selected()), this))
        SetItemColor(Selected(), *color);
}

void xColor::UseBuiltInScheme(int number)
{
    // Undoing a single colour after the whole scheme has changed would mix an old colour into the
    // new one.
    m_undo.reset();
    if (OnPage()) {
        // Color mode resets the colour palette and GreyScale the grey one; in any other mode both
        // tests hold and both palettes are reset.
        if (PrintLayout.PrintColorMode != PrintColoring::Color)
            TakePageDefaults(PrintColors.Grey, GreyPrintPalette());
        if (PrintLayout.PrintColorMode != PrintColoring::GreyScale)
            TakePageDefaults(PrintColors.Color, ColorPrintPalette());
    } else {
        // Saved first because the next line replaces the whole palette. Scheme 1 gets its message
        // colour back, while scheme 0 brings its own.
        const ColorRef message = DisplayColors.Palette[PlotColor::Message];
        DisplayColors.Palette = number == 0 ? DarkScreenPalette() : SystemScreenPalette();
        if (number != 0)
            DisplayColors.Palette[PlotColor::Message] = message;
        WindowColors.PatternFade = WindowColors.TopFade = false;
        Prefs.SameOverlayColors = number != 0;
    }
    Notify(Recoloured);
}

const Registration registration{[] {
    // Opened by its identifier, the window edits the screen's colours, by the constructor's
    // default; the command passes Page instead.
    RegisterWindow<xColor>(WindowId::xColor);
    Command::EditPrintColors.Handle([] { OpenWindow<xColor>(Scheme::Page); });
}};

} // namespace
} // namespace kelo
