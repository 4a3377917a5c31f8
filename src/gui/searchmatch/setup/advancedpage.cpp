/*
 * Lays out the search options for analysis, class filter, sensitivities and thresholds. The
 * controls are bound straight to SMParams, SMState and RefDbOptions, so a change counts without a
 * separate step of applying it. The number fields hold back what is typed until they are left,
 * while their spin buttons change the value in steps.
 */
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/surface/style.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/searchmatch/setup/pages.h"
#include "gui/searchmatch/setup/strings.h"

namespace kelo {
namespace {

constexpr int GaugeWidth = 4;

NumberField& ErrorWindowField()
{
    static constexpr double Step = 0.06;
    static constexpr int WidestWindow = 8;
    // The 0.1 keeps a quotient that lands just below a whole number from losing a step: 0.18 /
    // 0.06 + 0.1 is about 3.1 and gives 3.
    const auto stepsOf = [](double degrees) { return ClampToInt(degrees / Step + 0.1); };
    const Bound<double> degrees([] { return SMParams.TwoThetaWindow * Step; },
                                [=](double typed) { SMParams.TwoThetaWindow = stepsOf(typed); });
    // The typed value is tested in steps, just as it will be stored: 0.48 gives 8 and is accepted,
    // 0.54 gives 9 and is refused.
    return Number("smErr2T", degrees)
        .Accept([=](double typed) { return stepsOf(typed) >= 0 && stepsOf(typed) <= WidestWindow; })
        .Mask("#0.00")
        .StoreOnLeaving()
        .Width(GaugeWidth)
        .OnSpin([](int direction) {
            // Spinning wraps round within the nine values: up from 8 gives 18 % 9 = 0, down from 0
            // gives 8 % 9 = 8. Adding WidestWindow + 1 keeps the remainder from turning negative.
            SMParams.TwoThetaWindow = (SMParams.TwoThetaWindow + direction + WidestWindow + 1) % (WidestWindow + 1);
        });
}

/// The numbers are stored when the box is left: the first digits of one that is out of range would be in range.
NumberField& Gauge(int index, int& value, int lowest, int highest)
{
    return Number(Indexed("smGauge", index), value).Range(lowest, highest).StoreOnLeaving().Spin(1).Width(GaugeWidth);
}

/// The limit is written in the colour that it gives the hits.
FormLine HitColorLine()
{
    // A colour of 0 counts as not set, and a fresh record supplies the default.
    if (SMState.SMHitColor == 0)
        SMState.SMHitColor = SMStateRec().SMHitColor;

    auto& limit = Gauge(5, SMParams.ColorFOMLimit, 0, 20);
    // Run once below for the first display and again after each choice of colour, so that the
    // number and the hits agree.
    const auto tint = [&limit] {
        QPalette palette = limit.palette();
        palette.setColor(QPalette::Text, Legible(ToQColor(SMState.SMHitColor)));
        limit.setPalette(palette);
    };
    tint();

    // A picked 0 leaves the old colour, in keeping with its meaning of "not set" above.
    const Bound<ColorRef> color(
        [] { return SMState.SMHitColor; },
        [](ColorRef picked) { SMState.SMHitColor = picked != 0 ? picked : SMState.SMHitColor; });
    auto& button = ColorChoice("HitColor", color).Tip(Str::HitColorTip);
    return {Str::GaugeColorFom, Row{Grow(limit), button.OnChange(tint).Notifies(Changed::Appearance)}};
}

} // namespace

Item SearchAdvancedPage()
{
    // The options are bound to numbers in SMParams by their place in these lists, so reordering
    // the captions would change what a stored setting means.
    const QStringList analyses{Str::NoAnalysis, Str::FactorAnalyzeHits, Str::AnalyzeAndTrimHits,
                               Str::SearchRemainingPeaks};
    const QStringList classes{Str::ExcludeNoClass, Str::ExcludeUncommonClass, Str::CommonClassOnly};
    const Column choices{
        Group{Str::AnalysisAfterSearch, Column{Options("optTrim", analyses, SMParams.AnalysisAfterSM), Stretch{}}},
        Group{Str::PdfClassFilter, Column{Options("smOnly", classes, SMParams.ClassFilterMode),
                                          Check("smWght", Str::UseClassWeighting, SMParams.ClassWeighting), Stretch{}}},
    };
    const Form gauges{
        {Str::ErrorWindow, ErrorWindowField()},
        {Str::GaugeIntensity, Gauge(0, SMParams.IntensityMatching, 0, 10)},
        {Str::GaugeTwoTheta, Gauge(1, SMParams.TwoThetaMatching, 0, 10)},
        {Str::GaugeSolidSolution, Gauge(2, SMParams.SolidSolutionRange, 0, 50)},
        {Str::GaugeMaxHits, Gauge(3, SMParams.MaxHits, 1, 250)},
        {Str::GaugeFomCutoff, Gauge(4, SMParams.FOMCutoff, 1, 99)},
        HitColorLine(),
        {Str::GaugeLowAngle, Gauge(6, SMParams.LowAngleAlert, 0, 100)},
        Check("KeyOK", Str::ColorKeyTip, RefDbOptions.ListColorKey).Notifies(Changed::Appearance),
    };
    return Row{Grow(choices), Grow(Group{Str::SensitivitiesAndThresholds, gauges})};
}

} // namespace kelo
