// The options of the pattern calculation and of printing. A switch that changes the pattern recalculates it at once
// when instant recalculation is on.

#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

StructRec& H()
{
    return CurrentStructure.Header;
}

/// A field of the header with the usual three decimals, stored when it passes `accept` and left.
NumberField& Value(const QString& name, float& field, std::function<bool(double)> accept, ResText tip)
{
    return Number(name, field)
        .Accept(std::move(accept))
        .Decimals(3)
        .Width(6)
        .StoreOnLeaving()
        .Tip(tip)
        .Notifies(Changed::Structure);
}

CheckBox& Switch(const QString& name, ResText caption, bool& option)
{
    return Check(name, caption, option).Notifies(Changed::Structure).OnChange(AutoRecalc);
}

Item OrientationRow(int which)
{
    std::array<int, 3>& vector = which == 1 ? H().OrientVector1 : H().OrientVector2;
    float& march = which == 1 ? H().OrientCoeff1 : H().OrientCoeff2;
    std::vector<Item> items;
    for (int i = 0; i < 3; ++i)
        items.emplace_back(Number(Indexed(which == 1 ? "txtOV1" : "txtOV2", i), vector.at(size_t(i)))
                               .Range(-19, 19)
                               .Width(3)
                               .StoreOnLeaving()
                               .Tip(Str::OrientationVectorTip)
                               .Notifies(Changed::Structure));
    items.emplace_back(
        Value(
            which == 1 ? "txtPC1" : "txtPC2", march, [](double v) { return std::abs(v - 1) <= 0.9; }, Str::MarchTip)
            .OnChange(AutoRecalc));
    items.emplace_back(Stretch{});
    return Row(items);
}

Item IncrementRow()
{
    std::vector<Item> items{Item(Str::FastIncrements)};
    for (int i = 0; i < 5; ++i)
        items.emplace_back(Number(Indexed("txtStep", i), StructSettings.Steps.at(size_t(i)))
                               .Range(0.0001, 10)
                               .Decimals(4)
                               .Width(6)
                               .StoreOnLeaving());
    items.emplace_back(Stretch{});
    return Row(items);
}

void ResetOptions()
{
    ResetStructOptions(H(), false, PlotState.AnodeIndex != UserAnode);
    StructSettings.Steps = DefaultStepIncrements;
    Notify(Changed::Structure);
    AutoRecalc();
}

} // namespace

Item CalcPage()
{
    const QStringList geometries{Str::OmitLp, Str::DiffractometerLp, Str::GuinierLp, Str::ImagePlateLp};
    const Bound<int> geometry([] { return H().GeometryKind < 0 || H().GeometryKind > 3 ? 1 : H().GeometryKind; },
                              [](int kind) {
                                  H().GeometryKind = kind;
                                  Notify(Changed::Structure);
                                  AutoRecalc();
                              });
    const auto from = [](double v) { return v > 0 && v < H().TwoThetaTo - 5; };
    const auto to = [](double v) { return v >= H().TwoThetaFrom + 5 && v < 180; };
    const Item range =
        Row{Value("txt2TH(0)", H().TwoThetaFrom, from, Str::TwoThetaRangeTip).Decimals(2),
            Value("txt2TH(1)", H().TwoThetaTo, to, Str::TwoThetaRangeTip).Decimals(2), Item(Str::MinimumIntensity),
            Value(
                "txtCut", H().MinIntensity, [](double v) { return v >= 0 && v <= 5; }, Str::MinimumIntensity),
            Stretch{}};
    return Column{
        Row{Choice("vList", geometries, geometry), Switch("VSCheck", Str::ThetaSlit, H().SlitCorr), Stretch{},
            Item(Str::Polarization),
            Value(
                "txtMCP", H().Polarization, [](double v) { return v >= 0 && v <= 1; }, Str::PolarizationTip)},
        range,
        Row{Switch("ASCheck", Str::AnomalousScattering, H().AnomalousCorr), Stretch{},
            Value(
                "txtDTF", H().DefaultB, [](double v) { return v >= 0 && v <= 10; }, Str::DefaultBTip)},
        Row{Switch("OTCheck", Str::OverallTemperature, H().OverallBOn), Stretch{},
            Value(
                "txtISB", H().OverallB, [](double v) { return v >= 0 && v <= 100; }, Str::OverallTemperature)},
        Row{Switch("ABCheck", Str::FlatAbsorption, H().AbsorptionCorr), Stretch{}, Item(Str::SpecimenThinness),
            Value(
                "txtTHN", H().Thinness, [](double v) { return v >= 0 && v < 10; }, Str::SpecimenThinness)},
        Row{Switch("POCheck", Str::WpfPOTip, H().OrientationCorr), Stretch{}},
        Row{OrientationRow(1), OrientationRow(2)},
        Row{Check("DTCheck", Str::ProfileOnLines, H().ProfileOnLines),
            Value(
                "txtISF", H().ScaleFactor, [](double v) { return v > 0; }, Str::WpfScaleTip),
            Stretch{}},
        IncrementRow(),
        Row{Check("IRCheck", Str::IndividualHkl, IndividualReflections)
                .Notifies(Changed::Structure)
                .OnChange(AutoRecalc),
            Stretch{}},
        Row{Check("FNCheck", Str::ShowFractions, H().ShowFractions).Notifies(Changed::Structure),
            Check("PHCheck", Str::PhaseColumns, H().PrintPhase),
            Number("txtPND", H().PhaseDecimals).Range(0, 5).Width(2).Tip(Str::PhaseDecimalsTip), Stretch{}},
        Row{Check("SDCheck", Str::PrintEsd, H().PrintEsd), Check("P1Check", Str::FirstPageOnly, H().FirstPageOnly),
            Check("ShowLpC", Str::PrintLpColumn, H().PrintLp), Stretch{},
            Button("InitOK", Str::DefaultDefinitionTip, ResetOptions)},
        Grow(Group(Str::EditorialNote, Memo("txtEdit", {[] { return CurrentStructure.Editorial; },
                                                        [](const QString& text) {
                                                            // Only what the user types counts as an edit.
                                                            CurrentStructure.Editorial = text;
                                                            StructureLocked = true;
                                                            Notify(Changed::Structure);
                                                        }}))),
    };
}

} // namespace kelo
