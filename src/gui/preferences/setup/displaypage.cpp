/*
 * Builds the display page of the setup from three parts: a column of check boxes, the sizes and
 * speeds, and the graph colours. The controls are bound to the shared Prefs, MainLayout and
 * WindowColors, so the page has no step of its own that gathers or stores values. Where other
 * parts of the program must react, the control names the kind of change to announce.
 */
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/colortables.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/controls/fadepreview.h"
#include "gui/preferences/setup/pages.h"
#include "gui/preferences/setup/strings.h"

namespace kelo {
namespace {

Item DisplayOptions()
{
    // The leading numbers are not places in the column: 11, 12 and 9 stand between 3 and 4. Number
    // 8 belongs to the check box in Sizes, so 0 to 13 are all taken and a new entry needs a higher
    // one.
    return OptionColumn(
        "dCheck", {
                      {0, Str::AutoHideOverlayBar, Prefs.AutoHideOverlayBar, Changed::Layout},
                      {1, Str::PeaksInTopWindow, Prefs.PeaksInFullPane, Changed::Appearance},
                      {2, Str::VariableSlitOverlays, Prefs.OverlayVariableSlit, Changed::Overlays | Changed::Card},
                      {3, Str::KeepOverlays, Prefs.KeepOverlays},
                      {11, Str::TackNewOverlays, Prefs.TackNewOverlays},
                      {12, Str::ScaleNewOverlays, Prefs.ScaleNewOverlays},
                      {9, Str::SameOverlayColors, Prefs.SameOverlayColors},
                      {4, Str::HklInParentheses, Prefs.HklParentheses, Changed::Wavelength},
                      {10, Str::ShowGridlines, Prefs.ListGridLines, Changed::Appearance},
                      {5, Str::ScalingByZoomWindow, MainLayout.ShowYAxis, Changed::Layout},
                      {6, Str::OpaqueZoomBox, Prefs.OpaqueZoomBox, Changed::Appearance},
                      {7, Str::RubberbandToAxis, Prefs.RubberbandToAxis},
                      {13, Str::LeftButtonPan, Prefs.LeftButtonPan},
                  });
}

Item Sizes()
{
    const QStringList widths{"1", "2", "3"};
    // Only the ends of the scale have captions; the empty ones still count as choices, which makes
    // four speeds here and five symbol sizes below.
    auto& speed =
        Options("optBump", {Str::Fast, {}, {}, Str::Slow}, Prefs.ZoomPanSpeed).Across().Notifies(Changed::Settings);
    auto& symbols = Options("optSize", {Str::Small, {}, {}, {}, Str::Large}, Prefs.SymbolSize).Across();
    return Form{
        {Str::ZoomPanSpeed, speed},
        {QString(), Check(Indexed("dCheck", 8), Str::ReverseDirection, Prefs.ReversePan)},
        {Str::SymbolSize, symbols.Notifies(Changed::Appearance)},
        {Str::MarkerWidth, Options("optLine", widths, Prefs.StickWidth).Across().Notifies(Changed::Appearance)},
        {Str::TraceWidth, Options("LineWidth", widths, Prefs.TraceWidth).Across().Notifies(Changed::Appearance)},
    };
}

Item GraphColors()
{
    WindowColorSet& colors = WindowColors;
    // Returns the button by reference, so that the calls below can go on to add a tip or a further
    // notification to the same one.
    const auto color = [](const QString& name, int index, ColorRef& value,
                          const QString& caption = {}) -> ColorButton& {
        return ColorChoice(Indexed(name, index), value, caption).Notifies(Changed::Appearance);
    };
    // Called before the buttons and the preview take up the two fade colours, so that they start
    // from what it leaves.
    KeepFadeVisible(colors.GraphFadeColor1, colors.GraphFadeColor2);
    // Created without an owner, so it has to end up in the group returned below.
    auto* preview = new FadePreview({colors.GraphFadeColor1, colors.GraphFadeColor2, colors.GraphFadeHorizontal},
                                    &colors.GraphTextColor);
    preview->KeepColorsApart();
    preview->setToolTip(Str::FadePreviewTip);

    return Group{
        Str::GraphColors,
        Column{
            Tight(Column{color("cReport", 2, colors.ListLineColor, Str::ListLineColor).Notifies(Changed::Wavelength),
                         color("cReport", 3, colors.GraphAxisColor, Str::GraphAxisColor),
                         color("cReport", 4, colors.GraphLineColor, Str::GraphLineColor),
                         color("cReport", 5, colors.GraphBackColor, Str::GraphBackColor)}),
            Row{Check("cFade(1)", Str::Fade, colors.GraphFade).Tip(Str::FadeInBackground).Notifies(Changed::Appearance),
                color("cPen", 1, colors.GraphFadeColor1).Tip(Str::ColorAtTop), Grow(preview),
                color("cPen", 2, colors.GraphFadeColor2).Tip(Str::ColorAtBottom)},
            Check("cFade(0)", Str::HorizontalGradient, colors.GraphFadeHorizontal).Notifies(Changed::Appearance),
        }};
}

} // namespace

Item DisplayPage()
{
    // The stretch at the end of each column takes up the spare height and keeps the controls at
    // the top, although the columns differ in length.
    return Row{Column{DisplayOptions(), Stretch{}}, Column{Sizes(), GraphColors(), Stretch{}}};
}

} // namespace kelo
