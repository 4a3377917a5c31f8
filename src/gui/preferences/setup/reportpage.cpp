/*
 * Builds the preferences page for peak lists, decimal places, print options and the page setup of
 * reports. Controls that alter how numbers appear in lists announce Lists, so that open ones are
 * shown anew. The margins and the text size look up the current page layout at each access, and so
 * follow it when another one becomes current. Margins are stored in twips but shown in the unit of
 * the ruler, with the conversion done in the binding.
 */
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "gui/kit/controls/colors.h"
#include "gui/preferences/setup/pages.h"
#include "gui/preferences/setup/strings.h"

#include <QLabel>

namespace kelo {
namespace {

// A twip is 1/1440 of an inch, so a margin may lie between -2 and 2 inches.
constexpr int WidestMargin = 2880; // twips

/// Every open list shows its numbers anew.
constexpr Changed Lists = Changed::Wavelength;

/// A caption that goes on in a second line where the page has too little room for it.
Item WrappedCaption(const QString& text)
{
    Item caption(text);
    // The cast is unchecked: it relies on an Item made from a text holding a QLabel.
    static_cast<QLabel*>(caption.Widget)->setWordWrap(true);
    return caption;
}

Item Peaks()
{
    // The first three boxes each switch one bit of a shared number, the last a setting of its own
    // that leaves the lists alone. PrintOptions uses the numbers 3 to 8 under the same name, so a
    // new box in either place needs a number that both leave free.
    return Form{
        OptionColumn("rCheck", {{0, Str::NormalizeAreas, Bit(PeakHeader.OptionBits, PeakOption::NormalizeAreas), Lists},
                                {1, Str::EstimateFwhm, Bit(PeakHeader.OptionBits, PeakOption::EstimateFwhm), Lists},
                                {2, Str::EstimateSizes, Bit(PeakHeader.OptionBits, PeakOption::EstimateSize), Lists},
                                {9, Str::TabDelimited, Prefs.TabDelimited}}),
        // The two long captions go on in a second line rather than widen the page beyond a small screen.
        {WrappedCaption(Str::AreaWidthFactor),
         Number("txtPKFW", Prefs.AreaWidthFactor).Range(0.5, 2).Clamp().StoreOnLeaving().Decimals(3)},
        {WrappedCaption(Str::ScherrerFactor), Number("txtBall", Prefs.ScherrerK)
                                                  .Range(0.5, 2)
                                                  .PutBackRefused()
                                                  .LeastChange(0.001)
                                                  .Decimals(3)
                                                  .Notifies(Lists)},
    };
}

Item Decimals()
{
    // The index names the field and runs down the left column of the grid, 0 to 2, then down the
    // right one, 3 to 5.
    const auto digits = [](int index, int& places, int fewest, int most) -> NumberField& {
        return Number(Indexed("Digits", index), places)
            .Range(fewest, most)
            .Clamp()
            .ShowStoredWhileTyping()
            .Spin(1)
            .Width(2)
            .Notifies(Lists);
    };
    // This has to stay a reference: the fields hold on to the members beyond the end of this
    // function, which a local copy would not survive.
    DecimalPlacesRec& places = Prefs.DecimalPlaces;
    return Group{
        Str::DecimalPlaces,
        Grid{
            {Str::TwoTheta, digits(0, places.TwoTheta, 2, 4), Str::WeightPlaces, digits(3, places.Percent, 0, 2)},
            {Str::DSpacing, digits(1, places.DSpacing, 3, 5), Str::Fwhm, digits(4, places.Fwhm, 1, 4)},
            {Str::IntensityPercent, digits(2, places.Intensity, 0, 2), Str::Rir, digits(5, places.Rir, 1, 2)},
        }};
}

NumberField& Margin(int side)
{
    // The limit is applied in twips while storing, so it is the same length for either ruler. At
    // 1440 twips to the unit, a typed 0.5 is stored as 720, and a 3 would be 4320 and is held at
    // 2880.
    const Bound<double> inPageUnits(
        [side] { return double(Prefs.CurrentPageLayout().Margins.at(side)) / TwipsPerUnit(); },
        [side](double margin) {
            Prefs.CurrentPageLayout().Margins.at(side) =
                ClampToInt(margin * TwipsPerUnit(), -WidestMargin, WidestMargin);
        });
    return Number(Indexed("Margins", side), inPageUnits).StoreOnLeaving().Decimals(3).Width(5);
}

Item ReportPageSetup()
{
    // Bound through functions because a reference to FontSize would stay with the layout that was
    // current when the page was built. WholeNumber has already rounded what is typed, so ToInt
    // drops no fraction.
    const Bound<double> fontSize([] { return Prefs.CurrentPageLayout().FontSize; },
                                 [](double points) { Prefs.CurrentPageLayout().FontSize = ToInt(points); });
    auto& unit =
        Options("optUnit", {Str::InchRuler, Str::CentimeterRuler}, Prefs.PageUnits).OnChange(ConvertLayoutUnits);
    return Group{
        Str::PageSetup,
        Form{
            Row{Options("PageOrnt", {Str::Landscape, Str::Portrait}, Prefs.ReportOrientation),
                unit.Notifies(Changed::PrintSetup)},
            {Str::SideMargins, Row{Margin(0), Margin(1)}},
            {Str::EndMargins, Row{Margin(2), Margin(3)}},
            {Str::TextSize, Number("PageFont", fontSize).Range(6, 14).PutBackRefused().Parse(WholeNumber).Spin(1)},
            {Str::Hardcopies,
             Number("Copies", Prefs.PrintCopies).Range(1, 99).PutBackRefused().Parse(WholeNumber).Spin(1)},
            {Str::TextOffset,
             Number("TextOff", Prefs.TextOffset).Range(-99, 99).PutBackRefused().Parse(WholeNumber).Spin(1)},
            {Str::VerticalOffset, Number("Offset", Prefs.LabelOffset).Range(-150, 150).Clamp().Spin(1)},
            ColorChoice("cReport(0)", Prefs.ReportTitleColor, Str::TitleColor),
            ColorChoice("cReport(1)", Prefs.HeaderPaintColor, Str::HeaderColor),
        }};
}

Item PrintOptions()
{
    // Split into several columns so that boxes 4 to 7 stand in two pairs side by side, between the
    // single boxes above and below.
    return Column{
        OptionColumn("rCheck", {{3, Str::PrintZoomView, Prefs.PrintZoomView}}),
        Row{OptionColumn("rCheck", {{4, Str::ColorPrint, Prefs.ColorPrint}, {5, Str::PaintHeader, Prefs.PaintHeader}}),
            OptionColumn("rCheck",
                         {{6, Str::PrintLines, Prefs.PrintLines}, {7, Str::PrintFootnote, Prefs.PrintFootnote}})},
        OptionColumn("rCheck", {{8, Str::WithWatermark, Prefs.PrintWatermark}}),
    };
}

} // namespace

Item ReportPage()
{
    return Row{Column{Peaks(), Decimals(), PrintOptions(), Stretch{}}, Column{ReportPageSetup(), Stretch{}}};
}

} // namespace kelo
