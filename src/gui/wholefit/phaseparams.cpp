// The parameters of the current phase on the Phase tab: its cell, its scale, temperature and orientation terms, its
// widths and shapes, its RIR and weight, and how it takes part in the fit.

#include "engine/core/changes.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/colorref.h"
#include "engine/model/colortables.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "gui/kit/controls/colors.h"
#include "gui/wholefit/groundpanel.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numbertext.h"

#include <QGuiApplication>
#include <QPalette>

namespace kelo {
namespace {

constexpr int LengthDecimals = 5, AngleDecimals = 4; // of a cell's constants; their ESDs take one more

constexpr std::array<const char*, 5> PhaseTermCaptions{"SF", "TF", "TS", "O1", "O2"};
constexpr std::array<ResText, 5> PhaseTermTips{Str::WpfScaleTip, Str::WpfTFTip, Str::WpfTSTip, Str::WpfPOTip,
                                               Str::WpfPOTip};

/// The free cell constants of a phase take the flag or the round of the first edge.
void SetLatticeFlags(WPFPhase& phase, const std::function<void(WPFParamRec&)>& apply)
{
    const CellRec& cell = phase.Model.Cell;
    const CellFields free = CellFieldsFor(cell.CrystalSystem, cell.SpaceGroup, cell);
    for (int i = 0; i < 3; ++i) {
        if (i == 0 || free.Edges[i].Enabled)
            apply(phase.Rec.CellLengths[i]);
        if (free.Angles[i].Enabled)
            apply(phase.Rec.CellAngles[i]);
    }
}

/// While the all-phases switch is down, a flag or round that the current phase has just taken goes to the other
/// phases too, and the status line says so.
void ToAllPhases(WholeFitView& view, const std::function<void(const WPFPhase& from, WPFPhase& to)>& copy)
{
    const WPFPhase* current = view.Phase();
    if (!current || !view.AllPhases)
        return;
    for (WPFPhase& phase : CurrentWPFModel.Phases)
        if (&phase != current)
            copy(*current, phase);
    if (CurrentWPFModel.LastPhase() > 0)
        ShowStatus(Status::Plain, Str::AllPhasesWarning);
}

Item LatticeRow(WholeFitView& view)
{
    const auto has = [&view] { return view.Phase() != nullptr; };
    auto& flag = Check("cABC", "LC",
                       {[&view] { return view.Phase() && view.Phase()->Rec.CellLengths[0].Flag; },
                        [&view](bool on) {
                            if (WPFPhase* p = view.Phase())
                                SetLatticeFlags(*p, [on](WPFParamRec& r) { r.Flag = on; });
                            ToAllPhases(view, [on](const WPFPhase&, WPFPhase& to) {
                                SetLatticeFlags(to, [on](WPFParamRec& r) { r.Flag = on; });
                            });
                        }})
                     .Tip(Str::LatticeTip)
                     .EnabledIf(has);
    auto& round = RoundField(
                      "rABC", [&view] { return view.Phase() ? view.Phase()->Rec.CellLengths[0].Round : 1; },
                      [&view](int n) {
                          if (WPFPhase* p = view.Phase())
                              SetLatticeFlags(*p, [n](WPFParamRec& r) { r.Round = n; });
                          ToAllPhases(view, [n](const WPFPhase&, WPFPhase& to) {
                              SetLatticeFlags(to, [n](WPFParamRec& r) { r.Round = n; });
                          });
                      })
                      .EnabledIf(has);
    // a, b, c with their ESDs, and the angles under them.
    std::vector<Item> lengths{flag, round}, angles{Item{}, Item{}};
    for (int i = 0; i < 6; ++i) {
        const auto param = [&view, i]() -> WPFParamRec* {
            WPFPhase* p = view.Phase();
            return p ? (i < 3 ? &p->Rec.CellLengths[i] : &p->Rec.CellAngles[i - 3]) : nullptr;
        };
        // A constant that the crystal system ties to another follows it and takes no typing of its own.
        const auto free = [&view, i] {
            const WPFPhase* p = view.Phase();
            if (!p)
                return false;
            const CellRec& cell = p->Model.Cell;
            const CellFields fields = CellFieldsFor(cell.CrystalSystem, cell.SpaceGroup, cell);
            return i == 0 || (i < 3 ? fields.Edges[i].Enabled : fields.Angles[i - 3].Enabled);
        };
        const int decimals = i < 3 ? LengthDecimals : AngleDecimals;
        // A free constant names its start value.
        auto& value = Number(Indexed("txtABC", i), {[param] { return param() ? double(param()->Value) : 0.0; },
                                                    [&view, i](double v) {
                                                        if (WPFPhase* p = view.Phase())
                                                            SetCellConstant(*p, i, float(v));
                                                    }})
                          .Decimals(decimals)
                          .Range(0, 1000)
                          .Accept(i < 3 ? CellEdgeValid : CellAngleValid)
                          .OnChange([&view] { SynthesizeProfile(view); })
                          .Tip([param, free] {
                              return free() ? ResTextSub(Str::StartingValue, FormatAuto(param()->Start)) : QString();
                          })
                          .EnabledIf(free);
        // A double click puts back the start value.
        OnDoubleClickType(value, [param] { return param() ? double(param()->Start) : 0.0; });
        auto& esd = *new ReadOut(
            Indexed(i < 3 ? "eABC" : "eABG", i % 3),
            [param, decimals] { return param() ? EsdText(*param(), nullptr, decimals + 1) : QString(); },
            [param, decimals] {
                bool doubtful = false;
                if (const WPFParamRec* p = param())
                    EsdText(*p, &doubtful, decimals + 1);
                return doubtful;
            });
        esd.EnabledIf(free);
        std::vector<Item>& row = i < 3 ? lengths : angles;
        row.push_back(Grow(value));
        row.push_back(esd);
    }
    return Tight(Grid({lengths, angles}), 2);
}

/// The switches of the current phase: internal standard, individual widths and intensities, no K-alpha-2, no
/// weight fraction; and the Brindley correction of all.
Item PhaseSwitches(WholeFitView& view)
{
    const auto phaseFlag = [&view](const QString& name, LiveText caption, ResText tip, bool WPFPhaseRec::*field,
                                   const std::function<void(WPFPhase&, bool)>& after) -> CheckBox& {
        return Check(name, std::move(caption),
                     {[&view, field] { return view.Phase() && view.Phase()->Rec.*field; },
                      [&view, field, after](bool on) {
                          WPFPhase* p = view.Phase();
                          if (!p || p->Rec.*field == on)
                              return;
                          p->Rec.*field = on;
                          if (after)
                              after(*p, on);
                          SynthesizeProfile(view);
                      }})
            .Tip(tip)
            .EnabledIf([&view] { return view.Phase() != nullptr; });
    };
    auto& standard = phaseFlag(Indexed("cMisc", 2), Str::InternalStandard, Str::InternalStandardTip,
                               &WPFPhaseRec::IsStandard, [](WPFPhase& p, bool on) {
                                   // At most one phase is the standard, and it takes part in the weights.
                                   if (on) {
                                       for (WPFPhase& other : CurrentWPFModel.Phases)
                                           other.Rec.IsStandard = &other == &p;
                                       p.Rec.NoQuant = false;
                                   }
                               });
    auto& widths =
        phaseFlag(Indexed("cMisc", 6), Str::IndividualFwhmCaption, Str::IndividualFwhmTip, &WPFPhaseRec::WidthMode,
                  [](WPFPhase& p, bool on) {
                      // The groups of lines are formed again at the next calculation.
                      if (on)
                          p.Rec.IFWCount = 0;
                  })
            // Not more reflections than can have widths of their own.
            .EnabledIf([&view] { return view.Phase() && ReflectionCount(CurrentWPFModel, view.CurPhase) <= IFWMax; });
    auto& ka2 =
        phaseFlag(Indexed("cMisc", 7), Str::NoKa2Caption, Str::NoKa2Tip, &WPFPhaseRec::NoKa2, {}).EnabledIf([&view] {
            return view.Phase() && WPFKa2On && PatternHasKa2();
        });
    auto& noWeight =
        phaseFlag(Indexed("cMisc", 8), Str::NoWtCaption, Str::NoWtTip, &WPFPhaseRec::NoQuant, {}).EnabledIf([&view] {
            return view.Phase() && !view.Phase()->Rec.IsStandard;
        });
    auto& intensities = phaseFlag(Indexed("cMisc", 9), "I%", Str::IndividualITip, &WPFPhaseRec::LineIntensityOn,
                                  [](WPFPhase& p, bool on) {
                                      if (on)
                                          p.Rec.PhaseParam[OverallB].Flag = false;
                                  })
                            // Lines of their own beside the strongest, and not more than can have intensities.
                            .EnabledIf([&view] {
                                return view.Phase() && view.Phase()->Rec.AtomCount < -1 &&
                                       ReflectionCount(CurrentWPFModel, view.CurPhase) <= MaxLineIntensities;
                            });
    // The largest width that an individual FWHM may take.
    auto& maxWidth = Number(Indexed("txtAll", 8), CurrentWPFModel.Global.MaxFWHM)
                         .Range(0.1, 9)
                         .Decimals(1)
                         .Width(4)
                         .StoreOnLeaving()
                         .Tip(Str::MaxFwhmTip)
                         .EnabledIf([&view] { return view.Phase() && view.Phase()->Rec.WidthMode; });
    // The standard's weight is its share of the mixture, or what was added to the sample.
    auto& mixture = Check(Indexed("cMisc", 1), QString(), CurrentWPFModel.Global.StdOfMixture)
                        .Tip(Str::StdInMixtureTip)
                        .OnChange([&view] { SynthesizeProfile(view); })
                        .EnabledIf([&view] { return view.Phase() && view.Phase()->Rec.IsStandard; });
    // It stands beside "Internal Standard" without a caption of its own; its tip names it to the screen reader too.
    mixture.setAccessibleName(Str::StdInMixtureTip);
    return Tight(Row{standard, mixture, Divider(), widths, maxWidth, ka2, noWeight, intensities, Stretch{}}, 2);
}

/// "Check to Calculate RIR's from Wt%'s": offered while the weights can give the RIRs, and clear while not.
CheckBox& RirFromWeightsSwitch(WholeFitView& view)
{
    return Check(Indexed("cMisc", 10), QString(),
                 {[&view] { return view.RirFromWeights && RirFromWeightsOffered(); },
                  [&view](bool on) {
                      view.RirFromWeights = on;
                      SynthesizeProfile(view);
                  }})
        .Tip(Str::RirFromWeightsTip)
        .EnabledIf(RirFromWeightsOffered);
}

/// The ground of the phase's parameters and atoms says how the phase takes part: the look's dark shade for a phase
/// left out, the ground of tips for one included but held, and the window's own (the face of its buttons) for one
/// refined.
QColor PhaseUseGround(const WPFPhase* phase)
{
    if (!phase || phase->Rec.Use == PhaseUse::Refined)
        return {};
    return QPalette().color(phase->Rec.Use == PhaseUse::Excluded ? QPalette::Dark : QPalette::ToolTipBase);
}

/// Over a phase that is not refined, the parameters and atoms say how it takes part.
QString PhaseUseTip(const WPFPhase* phase)
{
    if (!phase || phase->Rec.Use == PhaseUse::Refined)
        return {};
    return phase->Rec.Use == PhaseUse::Excluded ? Str::ExcludePhase : Str::FixPhase;
}

/// "Cubic: Fm-3m": the crystal system and the short symbol of the space group of a phase.
QString PhaseIdentity(const WPFPhase& phase)
{
    const CellRec& cell = phase.Model.Cell;
    const QString group = SpaceGroupTable.Has(cell.SpaceGroup) ? SpaceGroupTable[cell.SpaceGroup].Symbol.trimmed() : "";
    return FillSystemList(false).value(int(cell.CrystalSystem)) + ": " + group;
}

/// The full name of the space group, the density and the linear absorption, and whether the phase has no structure.
QString PhaseIdentityTip(const WPFPhase& phase)
{
    QString tip = SpaceGroupName(true, phase.Model.Cell.SpaceGroup) +
                  ", Dx=" + KnownFigureText(phase.Model.Header.Density, 4) + ", LAC=" + LACText(phase);
    if (phase.Rec.AtomCount < 0)
        tip += " [" + QString(Str::StructurelessPhase) + "]";
    return tip;
}

} // namespace

/// What the refine box of width term `k` shows: f1 and f2 no check while individual widths stand for them, and f0 the
/// phase's flag, except that it keeps what it showed while they do.
bool WidthBoxChecked(WholeFitView& view, int k)
{
    const WPFPhase* p = view.Phase();
    const bool individual = p && p->Rec.WidthMode;
    if (k > 0)
        return p && !individual && p->Rec.FWHMParam[k].Flag;
    if (!individual)
        view.WidthStartChecked = p && p->Rec.FWHMParam[0].Flag;
    return view.WidthStartChecked;
}

/// Whether the current phase is left out, added but held, or refined: above the parameters, the atoms and the
/// reflections alike.
Item PhaseUseOptions(WholeFitView& view)
{
    const auto has = [&view] { return view.Phase() != nullptr; };
    return Options("UseOK", {Str::ExcludePhase, Str::FixPhase, Str::RefinePhase},
                   // Without a phase the choice stands where a new phase starts.
                   {[&view] { return int(view.Phase() ? view.Phase()->Rec.Use : PhaseUse::Refined); },
                    [&view](int k) {
                        WPFPhase* p = view.Phase();
                        if (!p || int(p->Rec.Use) == k)
                            return;
                        // A phase that leaves the fit or comes back to it makes the history of the
                        // iterations and the calculated pattern those of another model.
                        const bool outOrIn = k == int(PhaseUse::Excluded) || p->Rec.Use == PhaseUse::Excluded;
                        p->Rec.Use = PhaseUse(k);
                        RestartRounds(view);
                        if (outOrIn) {
                            view.ClearHistory();
                            SynthesizeProfile(view);
                        }
                    }})
        .Across()
        .EnabledIf(has);
}

/// The parameters or the atoms of the current phase, on the ground and under the tip of its use; their captions are
/// enabled while the phase is refined.
GroundPanel& PhaseUsePanel(WholeFitView& view, const QString& name, Item content)
{
    const auto refined = [&view] { return view.Phase() && view.Phase()->Rec.Use == PhaseUse::Refined; };
    return (*new GroundPanel(
                name, content, [&view] { return PhaseUseGround(view.Phase()); }, refined))
        .Tip([&view] { return PhaseUseTip(view.Phase()); });
}

Item PhasePanel(WholeFitView& view)
{
    std::vector<Item> terms;
    for (int k = 0; k < 5; ++k) {
        const ParamFields fields = MakeParamFields(
            view, "POC(" + QString::number(k) + ")", PhaseTermCaptions[k],
            [&view, k]() -> WPFParamRec* { return view.Phase() ? &view.Phase()->Rec.PhaseParam[k] : nullptr; }, 5);
        fields.Flag.Tip(PhaseTermTips[k]);
        fields.Value.Tip(k < MarchR1 ? PhaseTermTips[k] : Str::MarchTip);
        fields.Value.Accept([k](double v) { return PhaseTermValid(k, v, CurrentWPFModel.Global.OptNegB); });
        // The scale is estimated afresh from the pattern; B and the absorption start at 0, the March coefficients at 1
        // (random orientation).
        if (k == ScaleFactor)
            OnDoubleClick(fields.Value, [&view] {
                if (!view.Phase())
                    return;
                const WPFOptions options = view.Options();
                ShowWPFWarnings(EstimateScale(CurrentWPFModel, view.CurPhase, CurrentWPFData(), options),
                                options.DisplayFlags);
                SynthesizeProfile(view);
            });
        else
            OnDoubleClickType(fields.Value, [k] { return k >= MarchR1 ? 1.0 : 0.0; });
        // The orientation of a phase is its own; its round is not.
        if (k < MarchR1)
            fields.Flag.OnChange([&view, k] {
                ToAllPhases(view, [k](const WPFPhase& from, WPFPhase& to) {
                    to.Rec.PhaseParam[k].Flag = from.Rec.PhaseParam[k].Flag;
                });
            });
        else
            fields.Flag.OnChange([] { ShowStatus(Status::Plain, QString()); });
        fields.Round.OnChange([&view, k] {
            ToAllPhases(view, [k](const WPFPhase& from, WPFPhase& to) {
                to.Rec.PhaseParam[k].Round = from.Rec.PhaseParam[k].Round;
            });
        });
        terms.push_back(ParamRow(fields));
    }
    // Individual widths take the place of f1 and f2; f0 starts them.
    const auto polynomial = [&view] { return view.Phase() && !view.Phase()->Rec.WidthMode; };
    for (int k = 0; k < 3; ++k) {
        const ParamFields fields = MakeParamFields(
            view, "UVW(" + QString::number(k) + ")",
            [k] { return (CurrentWPFModel.Global.OptCaglioti ? "t" : "f") + QString::number(k); },
            [&view, k]() -> WPFParamRec* { return view.Phase() ? &view.Phase()->Rec.FWHMParam[k] : nullptr; }, 5, {},
            // The typed term goes to every phase while the all-phases switch is down. A typed f0 is kept, even one
            // equal to the start width, which a new phase would otherwise take from the peaks of the pattern.
            [&view, k] {
                if (k == 0)
                    view.Phase()->Rec.TypedWidth = true;
                ToAllPhases(view, [k](const WPFPhase& from, WPFPhase& to) {
                    SetParam(to.Rec.FWHMParam[k], from.Rec.FWHMParam[k].Value);
                    to.Rec.TypedWidth = to.Rec.TypedWidth || k == 0;
                });
            },
            k > 0 ? std::function<bool()>(polynomial) : std::function<bool()>(),
            Bound<bool>{[&view, k] { return WidthBoxChecked(view, k); },
                        [&view, k](bool on) {
                            WPFPhase* p = view.Phase();
                            if (!p)
                                return;
                            if (k == 0)
                                view.WidthStartChecked = on;
                            if (p->Rec.FWHMParam[k].Flag == on)
                                return;
                            p->Rec.FWHMParam[k].Flag = on;
                            ToAllPhases(view, [k](const WPFPhase& from, WPFPhase& to) {
                                to.Rec.FWHMParam[k].Flag = from.Rec.FWHMParam[k].Flag;
                            });
                        }});
        fields.Round.OnChange([&view, k] {
            ToAllPhases(view, [k](const WPFPhase& from, WPFPhase& to) {
                to.Rec.FWHMParam[k].Round = from.Rec.FWHMParam[k].Round;
            });
        });
        // The width function as the option for it has it.
        fields.Flag.Tip(
            [k] { return ParamDescription(CurrentWPFModel, {.Owner = 1, .Code = ParamCode::FWHMFirst + k}); });
        // The width terms keep the FWHM inside its limits over the range.
        fields.Value.Accept([&view, k](double v) {
            const WPFPhase* p = view.Phase();
            if (!p)
                return false;
            std::array<float, 3> w{p->Rec.FWHMParam[0].Value, p->Rec.FWHMParam[1].Value, p->Rec.FWHMParam[2].Value};
            w[std::size_t(k)] = float(v);
            return UvwValid(CurrentWPFModel.Global, CurrentScanSpan(), k, w);
        });
        // A double click on f0 puts back the width a new phase starts with.
        OnDoubleClickType(fields.Value, [k] { return k == 0 ? double(DefaultFWHM) : 0.0; });
        terms.push_back(ParamRow(fields));
    }
    const auto has = [&view] { return view.Phase() != nullptr; };
    // The RIR and its uncertainty are typed for a phase without a structure; a structure computes its own.
    const auto structureless = [&view] { return view.Phase() && view.Phase()->Rec.AtomCount < 0; };
    auto& rir = Number(Indexed("txtRIR", 1), {[&view] { return view.Phase() ? double(view.Phase()->Rec.RIR) : 0.0; },
                                              [&view](double v) {
                                                  WPFPhase* p = view.Phase();
                                                  if (!p)
                                                      return;
                                                  // The weights of all phases follow the new ratio at once.
                                                  p->Rec.RIR = float(v);
                                                  SynthesizeProfile(view);
                                              }})
                    .Decimals(2)
                    .Range(0, 1000)
                    // A change of a hundredth or less is no new RIR.
                    .LeastChange(0.01)
                    .Accept([&view](double v) { return view.Phase() && v > 0 && v < 999; })
                    .Tip(Str::RirTip)
                    .EnabledIf(structureless);
    // A whole percent, 0 to 10: "10.4" is 10.
    auto& uncertainty =
        Number(Indexed("txtRIR", 2), {[&view] { return view.Phase() ? double(view.Phase()->Rec.RIRErrPct) : 0.0; },
                                      [&view](double v) {
                                          WPFPhase* p = view.Phase();
                                          if (p && ToInt(v) != p->Rec.RIRErrPct) {
                                              p->Rec.RIRErrPct = ToInt(v);
                                              SynthesizeProfile(view);
                                          }
                                      }})
            .Range(-0.5, 10.5)
            .Accept([](double v) { return ToInt(v) >= 0 && ToInt(v) <= MaxRirUncertainty; })
            .Decimals(0)
            .Spin(1)
            .Width(3)
            .Tip(Str::RirUncertaintyTip)
            .EnabledIf(structureless);
    // Reflections of the phase weaker than this percentage of its strongest are dropped; a phase with few lines
    // keeps them all.
    const auto manyLines = [&view] {
        return view.Phase() && ReflectionCount(CurrentWPFModel, view.CurPhase) > MaxLineIntensities;
    };
    auto& minimum =
        Number(Indexed("txtRIR", 5), {[&view] { return view.Phase() ? double(view.Phase()->Rec.QuantAux) : 0.0; },
                                      [&view](double v) {
                                          if (WPFPhase* p = view.Phase())
                                              p->Rec.QuantAux = float(v);
                                      }})
            .Range(0, 1)
            .Decimals(2)
            .Width(4)
            .EnabledIf(manyLines);
    OnDoubleClickType(minimum, [] { return 0.0; });
    auto& minimumLabel = Label(Indexed("Labels", 15), Str::MinimumIntensity).EnabledIf(manyLines);
    // The phase's own particle size for the Brindley correction.
    auto& grain =
        Number(Indexed("txtRIR", 3), {[&view] { return view.Phase() ? double(view.Phase()->Rec.ParticleSize) : 0.0; },
                                      [&view](double v) {
                                          WPFPhase* p = view.Phase();
                                          if (!p || float(v) == p->Rec.ParticleSize)
                                              return;
                                          p->Rec.ParticleSize = float(v);
                                          if (CurrentWPFModel.Global.Brindley)
                                              SynthesizeProfile(view);
                                      }})
            .Range(0, 50)
            .Decimals(2)
            .Width(4)
            .Tip(Str::ParticleSize)
            .EnabledIf(has);
    // A weight is entered for the internal standard, or for every phase while the RIRs come from the weights.
    const auto weightKnown = [&view] {
        return view.Phase() && (view.Phase()->Rec.IsStandard || (view.RirFromWeights && RirFromWeightsOffered()));
    };
    auto& weight =
        Number(Indexed("txtRIR", 4), {[&view] { return view.Phase() ? 100.0 * view.Phase()->Rec.WtFraction : 0.0; },
                                      [&view](double percent) {
                                          WPFPhase* p = view.Phase();
                                          const double v = percent / 100;
                                          if (!p || std::abs(v - p->Rec.WtFraction) <= 0.0001)
                                              return;
                                          p->Rec.WtFraction = float(v);
                                          p->Rec.WtVariance = 0;
                                          SynthesizeProfile(view);
                                      }})
            .Accept([](double percent) { return percent > 0 && percent < 100; })
            .Format([&view](double percent) {
                const WPFPhase* p = view.Phase();
                if (!p || p->Rec.WtFraction <= 0)
                    return QString();
                // A computed weight shows its deviation.
                return p->Rec.WtVariance > 0
                           ? Format(percent, "0.00") + " (" + Format(100 * std::sqrt(p->Rec.WtVariance), "0.00") + ")"
                           : Format(percent, "0.00");
            })
            .Tip([] {
                return CurrentWPFModel.Global.StdOfMixture ? QString(Str::ScanWeightTip) : QString(Str::WeightAddedTip);
            })
            .EnabledIf(weightKnown);
    // The colour of the phase in the graphs, the list and the plot.
    // As in the legends, the colour stays with the phase's place in the list for the phases to come.
    auto& pen = ColorChoice("PenBox", {[&view] { return view.Phase() ? ColorRef(view.Phase()->Rec.Pen) : ColorRef(0); },
                                       [&view](ColorRef color) {
                                           if (WPFPhase* p = view.Phase()) {
                                               p->Rec.Pen = int(color);
                                               DisplayColors.Overlays[view.CurPhase + 1] = color;
                                           }
                                           Notify(Changed::Fits);
                                       }})
                    .Tip(Str::LineMarkerColourTip)
                    .EnabledIf(has);
    // The h, k, l of the two preferred-orientation vectors, -9 to 19 each.
    std::vector<Item> vectors;
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 3; ++i) {
            const auto axis = [&view, v]() -> std::array<int, 3>* {
                WPFPhase* p = view.Phase();
                if (!p)
                    return nullptr;
                return v == 0 ? &p->Model.Header.OrientVector1 : &p->Model.Header.OrientVector2;
            };
            vectors.push_back(Number(Indexed(v == 0 ? "txtOV1" : "txtOV2", i),
                                     {[axis, i] { return axis() ? double((*axis())[std::size_t(i)]) : 0.0; },
                                      [axis, i](double n) {
                                          if (auto* a = axis())
                                              (*a)[std::size_t(i)] = ToInt(n);
                                      }})
                                  .Accept([](double n) { return ToInt(n) > -10 && ToInt(n) < 20; })
                                  .KeepTypedText([&view] { return view.CurPhase; })
                                  .Decimals(0)
                                  .Width(3)
                                  .Tip(Str::OrientationVectorTip)
                                  .EnabledIf(has));
        }
    // Light blue for a phase without a structure; a double click shows the phase in the structure window, as the
    // command row's button does.
    auto& identity =
        Label(Indexed("txtRIR", 0), [&view] { return view.Phase() ? PhaseIdentity(*view.Phase()) : QString(); })
            .Framed()
            .TextColor([structureless] { return structureless() ? Colors::LightBlue : NoColor; })
            .Tip([&view] { return view.Phase() ? PhaseIdentityTip(*view.Phase()) : QString(); })
            .OnDoubleClick([&view] {
                if (view.Phase())
                    ShowPhaseStructure(view);
            });
    return PhaseUsePanel(
        view, Indexed("Frames", 0),
        Column{LatticeRow(view), Grid(2, terms),
               Row{QString(PhaseTermCaptions[MarchR1]), vectors[0], vectors[1], vectors[2],
                   QString(PhaseTermCaptions[MarchR2]), vectors[3], vectors[4], vectors[5], Grow(identity)},
               Row{Str::RirCaption, rir, QStringLiteral("±"), uncertainty, QStringLiteral("%"), grain,
                   Str::WtPercentCaption, RirFromWeightsSwitch(view), Grow(weight), minimumLabel, minimum, pen},
               PhaseSwitches(view)});
}

} // namespace kelo
