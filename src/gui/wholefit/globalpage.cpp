// The Global tab of the fitting window: the background model, the instrument terms and the profile shape.

#include "engine/core/changes.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/services/files/companions.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/startmodel.h"
#include "gui/kit/controls/events.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/files.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

// Builds the controls for the model-wide part of a whole-pattern fit and ties them straight to
// CurrentWPFModel.Global, so the page keeps no copy of the values. Setters that alter the
// calculated pattern write the model first and then call a follow-up such as
// BackgroundModelChanged, WidthFunctionChanged or SynthesizeProfile. Parameter rows pass
// MakeParamFields a lookup that returns null while the parameter takes no part. The amorphous row
// shows one hump at a time, picked by view.CurAmorph. Callbacks hold a reference to the view, so
// it must outlive the controls.
constexpr std::array<const char*, RefinableGlobals> InstrumentCaptions{"ZO", "SD", "AD", "FS", "MC", "A2", "EC", "BF"};

// Ties the choice between fixed and polynomial background to the fields that describe the
// polynomial. These are enabled by the poly test, so with a fixed background their values stay in
// the model but cannot be edited.
Item BackgroundRow(WholeFitView& view)
{
    // The lambdas below name g without capturing it. The language allows that only because g is a
    // reference bound to an object of static storage; bound to a local object or through a
    // pointer, it would need a capture.
    WPFGlobalRec& g = CurrentWPFModel.Global;
    auto& model = Options("optBG", {Str::FixedBg, Str::PolynomialBg},
                          {[] { return g.BackPoly ? 1 : 0; },
                           [&view](int k) {
                               // Choosing the option that is already set must not count as a new
                               // background model, so BackgroundModelChanged runs only on a real
                               // switch.
                               if ((k == 1) != g.BackPoly) {
                                   g.BackPoly = k == 1;
                                   BackgroundModelChanged(view);
                               }
                           }})
                      .Across()
                      .Tip(Str::BackFunctionTip);
    const auto poly = [] { return g.BackPoly; };
    // Shared by the field and its double click, so both skip an unchanged order and both report a
    // changed one.
    const auto setOrder = [&view](int n) {
        if (n != g.BackOrder) {
            g.BackOrder = n;
            BackgroundModelChanged(view);
        }
    };
    // One rounding setting serves the whole background: it is written to every coefficient, and
    // the field shows that of coefficient 0 for all of them.
    const auto setRound = [](int n) {
        for (WPFParamRec& p : g.BackCoef)
            p.Round = n;
    };
    auto& order =
        Number(Indexed("tBack", 0), {[] { return double(g.BackOrder); }, [setOrder](double v) { setOrder(ToInt(v)); }})
            .Range(0, 9)
            .Spin(1)
            .Width(2)
            .Tip(Str::BackOrderTip)
            .EnabledIf(poly);
    auto& round = RoundField(
                      Indexed("tBack", 1), [] { return g.BackCoef[0].Round; }, setRound)
                      .EnabledIf(poly);
    // c0 takes a typed value only when it moves by more than 0.1.
    auto& c0 = Number(Indexed("tBack", 2),
                      {[] { return double(g.BackCoef[0].Value); }, [](double v) { SetParam(g.BackCoef[0], float(v)); }})
                   .Decimals(2)
                   .Range(-1e9, 1e9)
                   .LeastChange(0.1)
                   .StoreOnLeaving()
                   .Tip(Str::BackFormula)
                   .EnabledIf(poly);
    // The box number names the control and entry is the index in BackCoef; the two differ, as box
    // 1 stands for entry 9 and box 2 for entry 8. An inverse term counts only while HasInverseTerm
    // says so. Otherwise its box shows unticked and disabled even if the stored Flag is set.
    const auto flag = [](int box, int entry, ResText caption) -> CheckBox& {
        return Check(Indexed("cBack", box), caption,
                     {[entry] { return (entry == 0 || HasInverseTerm(g, entry)) && g.BackCoef[entry].Flag; },
                      [entry](bool on) { SetBackgroundFlag(g, entry, on); }})
            .Tip(Str::BackFormula)
            .EnabledIf([entry] { return g.BackPoly && (entry == 0 || HasInverseTerm(g, entry)); });
    };
    // A double click puts back order 0, round 1 and c0 = 1.
    OnDoubleClick(order, [setOrder] { setOrder(0); });
    OnDoubleClick(round, [setRound] { setRound(1); });
    // This writes the coefficient directly, so it repeats the field's threshold of 0.1 itself. At
    // c0 = 1.05 the difference is 0.05 and nothing happens; at c0 = 1.2 it is 0.2 and the value
    // becomes 1.
    OnDoubleClick(c0, [] {
        if (std::abs(1 - g.BackCoef[0].Value) > 0.1)
            SetParam(g.BackCoef[0], 1);
    });
    // Unlocked, the status line no longer warns of the lock.
    auto& lock = IconToggle(Indexed("cLock", 0), "lock-angles",
                            {[&view] { return view.BackLocked; },
                             [&view](bool on) {
                                 view.BackLocked = on;
                                 // Only unlocking clears the status line; turning the lock on
                                 // leaves the message that stands there.
                                 if (!on)
                                     ShowStatus(Status::Plain, QString());
                             }})
                     .Tip(Str::BackLockTip);
    return Row{
        model, order, round, flag(0, 0, Str::C0Caption), Grow(c0), flag(1, 9, Str::CMinus1), flag(2, 8, Str::CMinus2),
        lock};
}

// Makes one row for each refinable instrument term. The row asks for its parameter through a
// callback instead of keeping a pointer, so the answer follows the phases and settings of the
// moment.
Item InstrumentTerms(WholeFitView& view)
{
    std::vector<Item> rows;
    // The index i links the caption, the entry of GlobalParam and the code GlobalFirst + i that
    // gives the tip. All three must keep the same order, or a row would describe one term and edit
    // another.
    for (int i = 0; i < RefinableGlobals; ++i) {
        const ParamFields fields = MakeParamFields(
            view, "Zero(" + QString::number(i) + ")", InstrumentCaptions[i],
            [i]() -> WPFParamRec* {
                // The extra width of the K-alpha-2 lines only while they take part, the monochromator's polarisation
                // only with a Lorentz-polarisation factor.
                const WPFGlobalRec& g = CurrentWPFModel.Global;
                const bool shown = (i != Ka2Broadening || (WPFKa2On && PatternHasKa2())) &&
                                   (i != Monochromator || g.LPKind != LPGeometry::None);
                // LastPhase is an index, so 0 already means one phase and a negative value means
                // none. Null tells the row that it has no parameter to edit.
                return CurrentWPFModel.LastPhase() >= 0 && shown ? &CurrentWPFModel.Global.GlobalParam[i] : nullptr;
            },
            4);
        // The box and the value name the term.
        const QString tip = ParamDescription(CurrentWPFModel, {.Code = ParamCode::GlobalFirst + i});
        fields.Flag.Tip(tip);
        fields.Value.Tip(tip).Accept([i](double v) { return InstrumentTermValid(i, v); });
        // The monochromator term starts from the polarisation of the structure calculation, the others from 0.
        OnDoubleClickType(fields.Value,
                          [&view, i] { return i == Monochromator ? double(view.SavedPolarization) : 0.0; });
        rows.push_back(ParamRow(fields));
    }
    return Grid(2, rows);
}

// Binds the shape and skew terms, the profile function, the width function and the
// Lorentz-polarisation choice. The last three change what other parameters mean, so their handlers
// also reset or recalculate dependent parts.
Item ProfileShapeRows(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    std::vector<Item> rows;
    // Like the instrument terms, they take typing only while there is a phase; the Gaussian has no shape term.
    const auto global = [&view](const QString& name, const char* caption, WPFParamRec& p, ResText tip,
                                std::function<bool(double)> valid, const std::function<double()>& start) {
        // Shape terms are recognised by address, so callers must pass the element of g itself; a
        // copy would be taken for a skew term and stay editable under the Gaussian.
        const bool shapeTerm = &p == &g.MixParam[0] || &p == &g.MixParam[1];
        const ParamFields fields = MakeParamFields(
            view, name, caption,
            [&p, shapeTerm]() -> WPFParamRec* {
                const bool shown = !shapeTerm || CurrentWPFModel.Global.ShapeChoice != WPFShape::Gaussian;
                return CurrentWPFModel.LastPhase() >= 0 && shown ? &p : nullptr;
            },
            4);
        fields.Flag.Tip(tip);
        fields.Value.Accept(std::move(valid));
        OnDoubleClickType(fields.Value, start);
        return ParamRow(fields);
    };
    // Only p0 has a start value that depends on the profile function. It is worked out at the
    // double click, so it follows the function chosen by then; p1 goes back to 0.
    for (int i = 0; i < 2; ++i)
        rows.push_back(global(
            "MIX(" + QString::number(i) + ")", i == 0 ? "p0" : "p1", g.MixParam[i], Str::WpfMixTip,
            [i](double v) { return MixValid(g, CurrentScanSpan(), i, v); },
            [i] {
                return i == 0 ? double(DefaultShapeStart(g.ShapeChoice, SimSettings.Exponent, SimSettings.Mixing))
                              : 0.0;
            }));
    for (int i = 0; i < 2; ++i)
        rows.push_back(global(
            "SKW(" + QString::number(i) + ")", i == 0 ? "s0" : "s1", g.SkewParam[i], Str::WpfSkewTip,
            [i](double v) { return SkewValid(g, CurrentScanSpan(), i, v); }, [] { return 0.0; }));
    // The option index is cast to and from WPFShape, so the captions must stand in the order of
    // the enumeration's values.
    auto& shape = Options("optPSF", {Str::PearsonVII, Str::WpfPseudoVoigt, Str::WpfGaussian},
                          {[] { return int(g.ShapeChoice); },
                           [&view](int k) {
                               if (WPFShape(k) == g.ShapeChoice)
                                   return;
                               // The new function must be stored before InitShapeTerms runs,
                               // because the terms are to start for it and not for the old one.
                               g.ShapeChoice = WPFShape(k);
                               // The terms start again for the new function, and with them the width function
                               // for the pattern; the phases' widths start again in a width function that changed.
                               const bool caglioti = g.OptCaglioti;
                               InitShapeTerms(view);
                               ShowStatus(Status::Plain, QString());
                               // InitShapeTerms may have switched OptCaglioti, hence the
                               // comparison with the value saved before the call. A change takes
                               // the same route as the Caglioti box and ends here; otherwise the
                               // rounds restart and the profile is calculated below.
                               if (g.OptCaglioti != caglioti)
                                   return WidthFunctionChanged(view);
                               RestartRounds(view);
                               SynthesizeProfile(view);
                           }})
                      .Across();
    // The slit opens with theta only on a diffractometer; the scales and B's start again in the new geometry.
    auto& lp = Choice("cList", {Str::OmitLp, Str::DiffractometerLp, Str::GuinierLp, Str::ImagePlateLp}, g.LPKind)
                   .OnChange([&view] {
                       WPFGlobalRec& global = CurrentWPFModel.Global;
                       if (global.LPKind != LPGeometry::Diffractometer)
                           view.ThetaSlit = false;
                       // Without a Lorentz-polarisation factor the monochromator row has no
                       // parameter to show. Its refinement flag is cleared here because the user
                       // could no longer untick it there.
                       if (global.LPKind == LPGeometry::None)
                           global.GlobalParam[Monochromator].Flag = false;
                       ResetScaleAndB(view);
                   });
    return Column{
        Row{Str::PsfCaption, shape, Stretch{}, lp},
        Row{Check("Caglioti", Str::CagliotiFwhm, g.OptCaglioti).OnChange([&view] { WidthFunctionChanged(view); }),
            Stretch{}},
        Grid(2, rows)};
}

// Captions and tips are both read with the parameter index j that AmorphParam takes, so the two
// arrays must keep the same order. An entry left out would compile and give a null caption.
constexpr std::array<const char*, AmorphParamsEach> AmorphCaptions{"T2", "HT", "FW", "SH", "SK"};
constexpr std::array<ResText, AmorphParamsEach> AmorphTips{Str::TwoTheta, Str::Height, Str::Fwhm, Str::WpfSHTip,
                                                           Str::WpfSKTip};

// Takes the height at the common start centre from the current data. It is worked out at each
// call, so a hump switched on after the data changed starts from the new pattern.
float StartHeight()
{
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    return AmorphousHeightAt(g, CurrentWPFData(), AmorphStartCentre);
}

// Every callback looks up view.CurAmorph when it runs, so a new hump number redirects the same
// controls to another hump without rebuilding the row. While that hump is off, its parameter
// lookups return null.
Item AmorphousRow(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    const auto kindOf = [&view] { return g.AmorphShape[static_cast<std::size_t>(view.CurAmorph)]; };
    const auto on = [kindOf] { return kindOf() != AmorphKind::Off; };
    auto& kind = Choice("qList", {Str::NoAmorphous, Str::AmorphousPearson, Str::AmorphousPseudoVoigt},
                        {[kindOf] { return int(kindOf()); },
                         [&view, kindOf](int k) {
                             if (AmorphKind(k) == kindOf())
                                 return;
                             SetAmorphKind(g, view.CurAmorph, AmorphKind(k), StartHeight());
                             view.ClearHistory();
                             SynthesizeProfile(view);
                         }});
    // CurAmorph indexes the amorphous arrays, so the setter clamps it before storing: 12 becomes 9
    // and -1 becomes 0. Picking a hump changes only what is shown, so no profile is calculated.
    auto& hump = Number(Indexed("txtAPC", 2), {[&view] { return double(view.CurAmorph); },
                                               [&view](double v) { view.CurAmorph = std::clamp(ToInt(v), 0, 9); }})
                     .Range(0, AmorphProfileCount - 1)
                     .Spin(1)
                     .Width(2)
                     .Tip(Str::AmorphNumberTip);
    std::vector<Item> rows;
    for (int j = 0; j < AmorphParamsEach; ++j) {
        // Unlike the instrument and shape terms, which test a typed value with Accept, these pass
        // it through ClampAmorphValue for the current hump and parameter.
        const ParamFields fields = MakeParamFields(
            view, "Amorp(" + QString::number(j) + ")", AmorphCaptions[j],
            [&view, j, on]() -> WPFParamRec* { return on() ? &AmorphParam(g, view.CurAmorph, j) : nullptr; }, 4,
            [&view, j](double v) { return ClampAmorphValue(g, CurrentWPFData(), view.CurAmorph, j, v); });
        fields.Flag.Tip(AmorphTips[j]);
        // A double click puts back the start value; the height's is that at the start centre.
        OnDoubleClickType(fields.Value, [&view, j] {
            return double(AmorphStartValue(g.AmorphShape[std::size_t(view.CurAmorph)], j, StartHeight()));
        });
        rows.push_back(ParamRow(fields));
    }
    // The hump's area, in counts or per step as the peaks' areas are, and its share of all areas.
    const auto perStep = [] { return (PeakHeader.OptionBits & PeakOption::NormalizeAreas) != 0; };
    auto& area = Label(Indexed("txtAPC", 0),
                       [&view, perStep] {
                           // The stored sum is left as it is and scaled only for display. A sum of
                           // 5000 with a step of 0.02 shows as 100 when areas are normalised and
                           // as 5000 otherwise.
                           const float a = g.AmorphSum[std::size_t(view.CurAmorph)];
                           return FormatArea(true, perStep() ? a * float(CurrentScan.StepSize) : a);
                       })
                     .Framed()
                     .Tip([perStep] { return QString(perStep() ? Str::AreaTimesStep : Str::AreaCounts); })
                     .EnabledIf(on);
    // The option bit sits in PeakHeader and is not private to this label, so the flip is announced
    // with Notify for other displays of the fits.
    WatchEvents(area, QEvent::MouseButtonDblClick, [](QEvent&) {
        PeakHeader.OptionBits ^= PeakOption::NormalizeAreas;
        Notify(Changed::Fits);
        return true;
    });
    // The unscaled sum goes into the fraction, whichever unit the area label shows.
    auto& fraction =
        Label(Indexed("txtAPC", 1),
              [&view] {
                  return Format(AmorphousAreaFraction(g.AmorphSum[std::size_t(view.CurAmorph)], view.PeakAreaSum),
                                u"#0.0#%");
              })
            .Framed()
            .Tip(Str::AmorphousArea)
            .EnabledIf(on);
    // A new RIR of the amorphous part gives new weights.
    auto& rir = Number(Indexed("txtAPC", 3), g.AmorphRIR)
                    .Range(0, 999)
                    .Decimals(2)
                    .StoreOnLeaving()
                    .OnChange([&view] { SynthesizeProfile(view); })
                    .Tip(Str::RirTip)
                    .EnabledIf(on);
    // Resets all humps, not just the one shown, and then returns to hump 0. The button has no
    // enabling condition, so it also works while the current hump is off.
    auto& init = Button("ACInit", Str::RCaption, [&view] {
                     InitAllAmorphous(g, StartHeight());
                     view.CurAmorph = 0;
                     SynthesizeProfile(view);
                 }).Tip(Str::ReinitializeTip);
    auto& number = Label(Indexed("Labels", 4), QString("#")).EnabledIf(on);
    return Column{Row{Grow(kind), number, hump, Str::RirCaption, rir, area, fraction, init}, Grid(3, rows)};
}

/// The corrections for a cylindrical or a spherical specimen, at most one of them, with their radii; and the
/// external weights of the points, while the pattern has a weight file.
Item SpecimenRow(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    // Here k is 0 for the cylinder and 1 for the sphere, so 1 - k is the other shape. Turning one
    // on clears the other first, which keeps at most one correction active; turning one off leaves
    // the other alone.
    const auto absorption = [&view](int k, const char* caption, ResText tip) -> CheckBox& {
        return Check(Indexed("cFilm", k), caption,
                     {[k] { return g.SampleShape[std::size_t(k)]; },
                      [&view, k](bool on) {
                          if (on)
                              g.SampleShape[std::size_t(1 - k)] = false;
                          if (g.SampleShape[std::size_t(k)] == on)
                              return;
                          g.SampleShape[std::size_t(k)] = on;
                          ShowStatus(Status::Plain, QString());
                          // The scales start again from the pattern under the new correction.
                          if (g.SampleRadius[std::size_t(k)] > 0 && view.Phase()) {
                              // Reached only with a radius above 0 and a current phase; otherwise
                              // the click changes just the flags and the status line. The scale
                              // factors of all phases are zeroed before the single
                              // SynthesizeProfile call, so none carries over from the old
                              // correction.
                              RestartRounds(view);
                              for (WPFPhase& phase : CurrentWPFModel.Phases)
                                  SetParam(phase.Rec.PhaseParam[ScaleFactor], 0);
                              SynthesizeProfile(view);
                          }
                      }})
            .Tip(tip)
            .EnabledIf(HasAbsorptionData);
    };
    // The radius is taken only while a phase is current; a double click sets it to 0.
    const auto radius = [&view](int k) -> NumberField& {
        // Without a current phase a typed radius is dropped, and the getter goes on returning the
        // stored one. The unit is added only in the displayed text; the model holds the bare
        // number.
        auto& field = Number(Indexed("tFilm", k), {[k] { return double(g.SampleRadius[std::size_t(k)]); },
                                                   [&view, k](double r) {
                                                       if (view.Phase())
                                                           g.SampleRadius[std::size_t(k)] = float(r);
                                                   }})
                          .Range(0, 1)
                          .Format([](double r) { return FormatAuto(r) + " (mm)"; })
                          .Width(9)
                          .Tip(Str::RadiusTip)
                          .EnabledIf(HasAbsorptionData);
        // The double click writes to the model without passing through the field's setter, so it
        // needs its own test for a current phase.
        OnDoubleClick(field, [&view, k] {
            if (view.Phase())
                g.SampleRadius[std::size_t(k)] = 0;
        });
        return field;
    };
    // The weight file is looked for whenever the enabling condition is evaluated, so the box
    // follows the companion file of the moment. OptFileWeights itself is not cleared when that
    // file is absent.
    auto& weights = Check("cWght", Str::ExtWeighting,
                          {[] { return g.OptFileWeights; },
                           [&view](bool on) {
                               if (on != g.OptFileWeights) {
                                   g.OptFileWeights = on;
                                   SynthesizeProfile(view);
                               }
                           }})
                        .Tip(Str::ExternalWeights)
                        .EnabledIf([] { return FileExists(CompanionFile(QStringLiteral("wgt"))); });
    return Row{absorption(0, "AC", Str::CylinderTip),
               radius(0),
               absorption(1, "AS", Str::SphereTip),
               radius(1),
               Stretch{},
               weights};
}

} // namespace

// Stacks the five sections with rules between them; the final Stretch takes up spare height so
// that the rows stay together at the top.
Item GlobalPage(WholeFitView& view)
{
    return Column{BackgroundRow(view), Rule(), InstrumentTerms(view), Rule(),   ProfileShapeRows(view), Rule(),
                  AmorphousRow(view),  Rule(), SpecimenRow(view),     Stretch{}};
}

} // namespace kelo
