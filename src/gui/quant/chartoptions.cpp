// The options of the quantitative analysis's charts: what they show, their looks, labels, scales and title.

#include "gui/quant/chartoptions.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/quant/quantchart.h"
#include "engine/model/quantsetup.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/quant/chartpane.h"
#include "gui/quant/strings.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

/// The extra space above and below the charts on the printed report, in inches or centimetres; at most an inch.
Bound<double> ReportMargin()
{
    // The setting is kept in twips, 1440 to the inch, whatever unit is shown. Half an inch is
    // stored as 720, and 2.54 cm as 1440.
    return {[] { return double(QuantSetup.GraphMargin) / TwipsPerUnit(); },
            [](double typed) {
                // The limit is tested in twips because the field's own range, 2.54 either way,
                // fits centimetres only. In inches, a typed 2 makes 2880 twips and leaves the
                // margin as it was.
                const int twips = int(std::lround(typed * TwipsPerUnit()));
                if (std::abs(twips) <= TwipsPerInch)
                    QuantSetup.GraphMargin = twips;
            }};
}

/// The distance of the selected slice's label from the centre, in pie radii, and its turn from the middle of the
/// slice in degrees, which stays within the slice. They act on labelled pies with results.
Item LabelSpinners(const std::function<int()>& phase, const Predicate& hasResults)
{
    // Looks the phase up anew at each call, so the fields follow the selection. It holds its own
    // copy of the function, as the controls live on after this call. The slot must be a valid
    // index, since at() throws otherwise.
    const auto cal = [phase]() -> PhaseCalRec& { return QuantSetup.PhaseCal.at(std::size_t(SelectedSlot(phase()))); };
    const Predicate labels = [hasResults] {
        return QuantSetup.ChartKind == QuantChart::Pies && QuantSetup.LabelPies && hasResults();
    };
    // A stored radius below 0.1 counts as not set and is shown as 1.25; the setting itself changes
    // only when a value is entered.
    const Bound<double> radius{[cal] { return double(cal().LabelRadius < 0.1F ? 1.25F : cal().LabelRadius); },
                               [cal](double typed) {
                                   cal().LabelRadius = float(typed);
                                   Notify(Changed::Settings);
                               }};
    const Bound<double> turn{[cal] { return double(cal().LabelAngle); },
                             [phase, cal](double typed) {
                                 // A slice of 20% spans 72 degrees, so its label may turn 36
                                 // either way and a typed 50 becomes 36. When there is no half
                                 // angle for the slice, the limit is 180.
                                 const double half = SliceHalfAngle(SelectedSlot(phase())).value_or(180);
                                 cal().LabelAngle = int(std::lround(std::clamp(typed, -half, half)));
                                 Notify(Changed::Settings);
                             }};
    auto& distance = Number("SpinPies", radius).Range(0.1, 2).Decimals(2).Width(4).Tip(Str::LabelRadiusTip);
    distance.OnSpin([cal, radius](int direction) {
        // Steps from the value that is shown, so an unset radius starts at 1.25 and goes up to
        // 1.275. Stepping from a stored zero would never leave zero, as the steps are factors.
        const double now = cal().LabelRadius < 0.1F ? 1.25 : cal().LabelRadius;
        const double next = now * (direction > 0 ? 1.02 : 0.98);
        // A step past a limit is refused with a beep and not cut to the limit: from 1.99 the next
        // would be about 2.03, so 1.99 stays.
        if (next < 0.1 || next > 2) {
            Beep();
            return;
        }
        radius.Set(next);
    });
    auto& rotation = Number("SpinName", turn).Range(-180, 180).Decimals(0).Width(4).Tip(Str::LabelAngleTip);
    // Goes through the same setter as typing, so the arrows too stop at the edge of the slice and
    // the charts are notified.
    rotation.OnSpin([cal, turn](int direction) { turn.Set(cal().LabelAngle + direction); });
    return Row{distance.EnabledIf(labels), rotation.EnabledIf(labels)};
}

} // namespace

// Builds the options in three groups, one above the other. The controls are bound to QuantSetup
// itself and announce a change of settings, so no step is needed to apply them. The phase function
// tells whose label the two label fields act on.
Item ChartOptions(const std::function<int()>& phase, const Predicate& hasResults)
{
    // Takes the setting by reference, so it must be one that outlives the controls, not a local
    // variable.
    const auto option = [](const QString& name, ResText caption, bool& value) -> Item {
        return Check(name, caption, value).Notifies(Changed::Settings);
    };
    // The value's type is left open, so that whole numbers and fractions can share the helper.
    const auto style = [](const QString& name, auto& value, double lowest, double highest,
                          int decimals) -> NumberField& {
        return Number(name, value).Range(lowest, highest).Decimals(decimals).Width(4).Notifies(Changed::Settings);
    };
    // Arrows that stop at their limits; a typed scale or font size out of range is ignored instead.
    const auto arrows = [&style](const QString& name, auto& value, double lowest, double highest,
                                 int decimals) -> NumberField& {
        // Uses the helper above by reference, which holds because both are called only while the
        // options are being built.
        return style(name, value, lowest, highest, decimals).Clamp();
    };
    const Item kinds =
        Wrap{option("ShowWTP", Str::WeightPercent, QuantSetup.ShowWtPct),
             option("ShowWTN", Str::NormalisedWeight, QuantSetup.ShowWtNorm),
             option("ShowVOL", Str::NormalisedVolume, QuantSetup.ShowVolPct),
             option("SliceID", Str::LabelPies, QuantSetup.LabelPies),
             option("NamePie", Str::NamePies, QuantSetup.NamePies),
             Check("ShortID", Str::Labels, QuantSetup.ShortLegends).Tip(Str::ShortLegends).Notifies(Changed::Settings),
             Options("optPlot", {Str::Pies, Str::Bars}, QuantSetup.ChartKind).Across().Notifies(Changed::Settings),
             Options("opt2D3D", {"2D", "3D"}, QuantSetup.Chart3D).Across().Notifies(Changed::Settings),
             Stretch{}};
    // Tilt makes sense only for solid pies, while depth and shade apply to solid bars as well,
    // hence two conditions. Both read the settings when asked, so the fields follow a switch of
    // chart.
    const Predicate pies3D = [] { return QuantSetup.ChartKind == QuantChart::Pies && QuantSetup.Chart3D; };
    const Predicate solid = [] { return QuantSetup.Chart3D; };
    // The up arrows flatten the pies, thin the solids and lighten their sides, by factors for the first two.
    auto& tilt = arrows("SpinTilt", QuantSetup.PieTilt, 0.5, 0.9, 2)
                     .OnSpin(ChartSteps(QuantSetup.PieTilt, 0.5, 0.9,
                                        [](double now, int direction) { return now * (direction > 0 ? 0.98 : 1.02); }));
    // The steps are a tenth of the present value: 0.1 goes to 0.09 on the way up and to 0.11 on
    // the way down.
    auto& depth = arrows("SpinThin", QuantSetup.Depth3D, 0.01, 0.2, 3)
                      .OnSpin(ChartSteps(QuantSetup.Depth3D, 0.01, 0.2,
                                         [](double now, int direction) { return now * (direction > 0 ? 0.9 : 1.1); }));
    // Whole steps against the direction of the arrow, so up takes 5 to 4.
    auto& shade = arrows("SpinDark", QuantSetup.ShadeLevel, 0, 10, 0)
                      .OnSpin(ChartSteps(QuantSetup.ShadeLevel, 0, 10,
                                         [](double now, int direction) { return now - direction; }));
    // Unlike the tilt and depth, the screen scale moves by a fixed 0.05, from 1 to 1.05 or 0.95.
    // The margin is stored only on leaving its field, so half-typed numbers do not reach the
    // setting.
    const Item looks = Wrap{
        tilt.Tip(Str::TiltTip).EnabledIf(pies3D),
        depth.Tip(Str::DepthTip).EnabledIf(solid),
        shade.Tip(Str::ShadeTip).EnabledIf(solid),
        LabelSpinners(phase, hasResults),
        style("txtGraph", QuantSetup.ScreenScale, 0.5, 1.5, 2)
            .OnSpin(ChartSteps(QuantSetup.ScreenScale, 0.5, 1.5,
                               [](double now, int direction) { return now + 0.05 * direction; }))
            .Tip(Str::ScreenScaleTip),
        style("txtScale", QuantSetup.ReportScale, 0.5, 1.5, 2).Tip(Str::ReportScaleTip),
        Number("txtShift", ReportMargin()).Range(-2.54, 2.54).Decimals(2).Width(5).StoreOnLeaving().Tip(Str::MarginTip),
        style("txtSize", QuantSetup.TitleSize, 6, 24, 0).Tip(Str::FontSizeTip),
        option("PalBox", Str::Palette, QuantSetup.ShowPalette),
        Stretch{}};
    // The text box takes the width that the colour choice leaves, and the length of the title is
    // limited as it is typed.
    const Item title =
        Row{Grow(TextBox("txtTitle", QuantSetup.QuantTitle)
                     .MaxLength(QuantTitleLength)
                     .Tip(Str::GraphTitleTip)
                     .Notifies(Changed::Settings)),
            ColorChoice("cTitle", QuantSetup.TitleColor).Tip(Str::TitleColorTip).Notifies(Changed::Settings)};
    return Tight(Column{kinds, looks, title}, 2);
}

} // namespace kelo
