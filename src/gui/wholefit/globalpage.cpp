// The Global tab of the fitting window: the background model, the instrument terms and the profile shape.

#include "engine/core/changes.h"
#include "engine/wholefit/setup.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"

namespace kelo {
namespace {

constexpr std::array<const char*, RefinableGlobals> InstrumentCaptions{"ZO", "SD", "AD", "FS", "MC", "A2", "EC", "BF"};

void BackgroundChanged(WholeFitView& view)
{
    RestartRounds(view);
    InitCurrentBackground(view.BackLocked);
    SynthesizeProfile(view);
}

Item BackgroundRow(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    auto& model = Options("optBG", {Str::FixedBg, Str::PolynomialBg},
                          {[&g] { return g.BackPoly ? 1 : 0; },
                           [&g, &view](int k) {
                               if ((k == 1) != g.BackPoly) {
                                   g.BackPoly = k == 1;
                                   BackgroundChanged(view);
                               }
                           }})
                      .Across()
                      .Tip(Str::BackFunctionTip);
    const auto poly = [&g] { return g.BackPoly; };
    auto& order = Number(Indexed("tBack", 0), {[&g] { return double(g.BackOrder); },
                                               [&g, &view](double v) {
                                                   if (ToInt(v) != g.BackOrder) {
                                                       g.BackOrder = ToInt(v);
                                                       BackgroundChanged(view);
                                                   }
                                               }})
                      .Range(0, 9)
                      .Spin(1)
                      .Width(2)
                      .Tip(Str::BackOrderTip)
                      .EnabledIf(poly);
    auto& round = RoundField(
                      Indexed("tBack", 1), [&g] { return g.BackCoef[0].Round; },
                      [&g](int n) {
                          for (WPFParamRec& p : g.BackCoef)
                              p.Round = n;
                      })
                      .EnabledIf(poly);
    // c0 takes a typed value only when it moves by more than 0.1.
    auto& c0 = Number(Indexed("tBack", 2), {[&g] { return double(g.BackCoef[0].Value); },
                                            [&g](double v) {
                                                if (std::abs(v - g.BackCoef[0].Value) > 0.1)
                                                    SetParam(g.BackCoef[0], float(v));
                                            }})
                   .Decimals(2)
                   .Range(-1e9, 1e9)
                   .StoreOnLeaving()
                   .Tip(Str::BackFormula)
                   .EnabledIf(poly);
    const auto flag = [&g](int box, int entry, ResText caption) -> CheckBox& {
        return Check(Indexed("cBack", box), caption,
                     {[&g, entry] { return (entry == 0 || HasInverseTerm(g, entry)) && g.BackCoef[entry].Flag; },
                      [&g, entry](bool on) { SetBackgroundFlag(g, entry, on); }})
            .Tip(Str::BackFormula)
            .EnabledIf([&g, entry] { return g.BackPoly && (entry == 0 || HasInverseTerm(g, entry)); });
    };
    auto& lock = IconToggle(Indexed("cLock", 0), "lock-angles", view.BackLocked).Tip(Str::BackLockTip);
    return Row{
        model, order, round, flag(0, 0, Str::C0Caption), Grow(c0), flag(1, 9, Str::CMinus1), flag(2, 8, Str::CMinus2),
        lock};
}

Item InstrumentTerms(WholeFitView& view)
{
    std::vector<Item> rows;
    for (int i = 0; i < RefinableGlobals; ++i) {
        const ParamFields fields = MakeParamFields(
            view, "Zero(" + QString::number(i) + ")", InstrumentCaptions[i],
            [i]() -> WPFParamRec* {
                return CurrentWPFModel.LastPhase() >= 0 ? &CurrentWPFModel.Global.GlobalParam[i] : nullptr;
            },
            4);
        rows.push_back(ParamRow(fields));
    }
    return Grid(2, rows);
}

Item ProfileShape(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    std::vector<Item> rows;
    const auto global = [&view](const QString& name, const char* caption, WPFParamRec& p, ResText tip) {
        const ParamFields fields = MakeParamFields(
            view, name, caption, [&p] { return &p; }, 4);
        fields.Flag.Tip(tip);
        return ParamRow(fields);
    };
    for (int i = 0; i < 2; ++i)
        rows.push_back(global("MIX(" + QString::number(i) + ")", i == 0 ? "p0" : "p1", g.MixParam[i], Str::WpfMixTip));
    for (int i = 0; i < 2; ++i)
        rows.push_back(
            global("SKW(" + QString::number(i) + ")", i == 0 ? "s0" : "s1", g.SkewParam[i], Str::WpfSkewTip));
    auto& shape = Options("optPSF", {Str::PearsonVII, Str::WpfPseudoVoigt, Str::WpfGaussian},
                          {[&g] { return int(g.ShapeChoice); },
                           [&g, &view](int k) {
                               g.ShapeChoice = WPFShape(k);
                               RestartRounds(view);
                           }})
                      .Across();
    auto& lp = Choice("cList", {Str::OmitLp, Str::DiffractometerLp, Str::GuinierLp, Str::ImagePlateLp}, g.LPKind);
    return Column{Row{Str::PsfCaption, shape, Stretch{}, lp},
                  Row{Check("Caglioti", Str::CagliotiFwhm, g.OptCaglioti), Stretch{}}, Grid(2, rows)};
}

} // namespace

Item GlobalPage(WholeFitView& view)
{
    return Column{BackgroundRow(view), Rule(), InstrumentTerms(view), Rule(), ProfileShape(view), Stretch{}};
}

} // namespace kelo
