/*
 * Lets the user pick color classes by check box and keeps the choice as one bit mask. The boxes
 * edit a copy taken from ColorMask when the window is made, and OK writes it back. Clear zeroes
 * the copy and ColorMask at once, so a cancel afterwards does not bring the old colors back.
 */
#include "engine/model/cardfilters.h"
#include "engine/model/searchmatch.h"
#include "gui/refdb/filters/filterdialog.h"
#include "gui/refdb/filters/strings.h"

namespace kelo {
namespace {

constexpr int ColorPlace = 43;

class xCPDF : public FilterDialog {
public:
    explicit xCPDF(FilterMode mode) : FilterDialog(WindowId::xCPDF, Str::ColorTitle, ColorPlace, mode)
    {
        using enum ColorClass;
        const Row boxes{Column{Box(Colorless, Str::Colorless), Box(White, Str::White), Box(Gray, Str::Gray),
                               Box(Brown, Str::Brown), Box(Black, Str::Black), Box(Others, Str::OtherColors)},
                        Column{Box(Blue, Str::Blue), Box(Red, Str::Red), Box(Green, Str::Green),
                               Box(Yellow, Str::Yellow), Box(Orange, Str::Orange), Box(Purple, Str::Purple)}};
        SetLayout(Column{
            Group{Str::CheckColors, boxes},
            DatabaseList(),
            Row{Stretch{}, Button("EraseOK", Str::Clear, [this] { ColorMask = m_colors = 0; }),
                Button("HelpOK", QString("?"), [this] { Command::OpenHelpTopic(HelpTopic()); }),
                StoreButton("ColrOK", [this] { return Store(); }), QuitButton("cQuit")},
        });
    }

private:
    Item Box(ColorClass color, ResText caption)
    {
        // The class number gives both the control's index and its bit: number 3 is box 3 with the
        // value 8.
        return Check(Indexed("smColor", int(color)), caption, Bit(m_colors, 1 << int(color)));
    }

    bool Store() const
    {
        ColorMask = m_colors;
        // An empty mask switches the filter off, but a chosen color does not switch it on.
        SMParams.UseColorFilter &= ColorMask != 0;
        return ColorMask != 0;
    }

    std::uint32_t m_colors = ColorMask;
};

} // namespace

bool ShowColorFilter(FilterMode mode)
{
    return OpenWindow<xCPDF>(mode);
}

} // namespace kelo
