// The options of the pattern calculation and of printing. A switch that changes the pattern recalculates it at once
// when instant recalculation is on.

#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/structures/calculation/lpdiagram.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/surface/twips.h"
#include "gui/core/notekeys.h"
#include "gui/kit/plotpane.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

StructRec& H()
{
    return CurrentStructure.Header;
}

/// A double click on the field stores its fixed value, which the field then shows.
class ResetOnDoubleClick : public QObject {
public:
    ResetOnDoubleClick(NumberField& field, std::function<void()> reset) : QObject(&field), m_reset(std::move(reset))
    {
        field.Editor().installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        m_reset();
        Notify(Changed::Structure);
        return true;
    }

private:
    std::function<void()> m_reset;
};

NumberField& ResetBy(NumberField& field, std::function<void()> reset)
{
    new ResetOnDoubleClick(field, std::move(reset));
    return field;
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

/// A switch of a correction that has no effect while its value is 0: the pattern is calculated again only then.
CheckBox& SwitchOf(const QString& name, ResText caption, bool& option, const float& value)
{
    return Check(name, caption, option).Notifies(Changed::Structure).OnChange([&value] {
        if (value != 0)
            AutoRecalc();
    });
}

Item OrientationRow(int which)
{
    std::array<int, 3>& vector = which == 1 ? H().OrientVector1 : H().OrientVector2;
    float& march = which == 1 ? H().OrientCoeff1 : H().OrientCoeff2;
    std::vector<Item> items;
    for (int i = 0; i < 3; ++i)
        items.emplace_back(ResetBy(Number(Indexed(which == 1 ? "txtOV1" : "txtOV2", i), vector.at(size_t(i)))
                                       // An index is taken as the whole number nearest to what was typed.
                                       .Accept([](double v) { return std::abs(v) < 20 && std::abs(ToInt(v)) < 20; })
                                       .Width(3)
                                       .StoreOnLeaving()
                                       .Tip(Str::OrientationVectorTip)
                                       .Notifies(Changed::Structure),
                                   [&vector] {
                                       vector = {0, 0, 0};
                                   }));
    items.emplace_back(ResetBy(
        Value(
            which == 1 ? "txtPC1" : "txtPC2", march, [](double v) { return std::abs(v - 1) <= 0.9; }, Str::MarchTip)
            .OnChange(AutoRecalc),
        [&march] { march = 1; }));
    items.emplace_back(Stretch{});
    return Row(items);
}

Item IncrementRow()
{
    // A double click on the caption gives all five their usual values.
    std::vector<Item> items{Label("Labels(0)", Str::FastIncrements).OnDoubleClick([] {
        StructSettings.Steps = DefaultStepIncrements;
        Notify(Changed::Structure);
    })};
    for (int i = 0; i < 5; ++i)
        items.emplace_back(ResetBy(
            Number(Indexed("txtStep", i), StructSettings.Steps.at(size_t(i))).Range(0.0001, 0.1).Decimals(4).Width(6),
            [i] { StructSettings.Steps.at(size_t(i)) = DefaultStepIncrements.at(size_t(i)); }));
    items.emplace_back(Stretch{});
    return Row(items);
}

enum Geometry { Omitted = 0, Diffractometer = 1, Guinier = 2 };

constexpr double MinIntensityScale = 0.001;
constexpr double MaxIntensityScale = 5;

int GeometryOf()
{
    return H().GeometryKind < 0 || H().GeometryKind > 3 ? Diffractometer : H().GeometryKind;
}

/// The geometry panel: whether it is shown, the 2-theta that the cone diagram shows, and the setup chosen while the
/// beam inclination is 0 and its sign cannot tell.
bool GeometryShown = false;
double DiagramAngle = 45;
bool TransmissionChosen = false;

bool PlotsShown()
{
    return GeometryShown && GeometryOf() != Omitted;
}

bool ReflectionSetup()
{
    return StructSettings.BeamAngle > 0 || (StructSettings.BeamAngle == 0 && !TransmissionChosen);
}

LpSettings CurrentLp()
{
    return LpSettingsOf(H(), StructSettings.BeamAngle);
}

Font PaneFont(const QWidget& pane)
{
    return {.Points = pane.font().pointSizeF()};
}

/// The factor over 2-theta, with a line under the mouse and the factor there read out below.
class LpCurvePane : public PlotPane {
public:
    LpCurvePane() : PlotPane("PicLp(0)", Changed::Structure | Changed::Scans) { setMinimumSize(280, 110); }

protected:
    void DrawPicture(Surface& surface) override
    {
        const Pattern& pattern = PatternRecs(1);
        m_frame = DrawLPCurve(surface, CurrentLp(), pattern.StartAngle, pattern.EndAngle, PaneFont(*this));
    }
    void DrawMarks(QPainter& painter) override
    {
        if (!m_tracking || !m_frame.Scaled())
            return;
        painter.setPen(palette().color(QPalette::Highlight));
        const double x = ToPixels(m_frame.XAt(DiagramAngle));
        painter.drawLine(QPointF(x, ToPixels(m_frame.Top)), QPointF(x, ToPixels(m_frame.Bottom)));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_frame.Scaled())
            return;
        DiagramAngle = m_frame.TwoThetaAt(ToTwips(event->position().x()));
        m_tracking = true;
        update();
        Notify(Changed::Marks);
        RefreshControls(window());
    }

private:
    LpCurveFrame m_frame;
    bool m_tracking = false; // a line under the mouse once it has moved over the curve
};

class ConePane : public PlotPane {
public:
    ConePane() : PlotPane("PicLp(1)", Changed::Structure | Changed::Marks) { setMinimumSize(200, 110); }

protected:
    void DrawPicture(Surface& surface) override
    {
        DrawLPDiagram(surface, CurrentLp(), ReflectionSetup(), DiagramAngle, PaneFont(*this));
    }
};

void ShowGeometry(bool show)
{
    GeometryShown = show;
    if (show)
        DiagramAngle = ReflectionSetup() && GeometryOf() == Guinier ? 135 : 45;
    Notify(Changed::Structure);
}

Item GeometryPanel()
{
    const auto readout = [] { return LPReadout(CurrentLp(), DiagramAngle); };
    LabelField& angle = Label("Labels(10)", [readout] { return readout().Angle; });
    LabelField& factor = Label("Labels(11)", [readout] { return readout().Factor; });
    // As wide as the widest read-out, so that the pictures keep their size while the mouse moves over the curve.
    const int widest = std::max(angle.fontMetrics().horizontalAdvance(QStringLiteral("2T = 179.9")),
                                factor.fontMetrics().horizontalAdvance(QStringLiteral("LP = 99999.9")));
    angle.setMinimumWidth(widest);
    factor.setMinimumWidth(widest);
    return Panel("Frame3", Row{new LpCurvePane, new ConePane, Column{angle, factor, Stretch{}}}).VisibleIf(PlotsShown);
}

/// The setup of the camera and its beam inclination; the sign of the angle tells the setup.
Item GuinierRow()
{
    const Bound<int> setup([] { return ReflectionSetup() ? 0 : 1; },
                           [](int chosen) {
                               if (chosen == (ReflectionSetup() ? 0 : 1))
                                   return;
                               TransmissionChosen = chosen == 1;
                               StructSettings.BeamAngle = -StructSettings.BeamAngle;
                               Notify(Changed::Structure);
                           });
    const Bound<double> angle([] { return std::abs(StructSettings.BeamAngle); },
                              [](double value) {
                                  if (value == std::abs(StructSettings.BeamAngle))
                                      return;
                                  StructSettings.BeamAngle = float(ReflectionSetup() ? value : -value);
                                  Notify(Changed::Structure);
                              });
    return Panel("Frame4", Row{Options("Guinier", {Str::ReflectionSetup, Str::TransmissionSetup}, setup).Across(),
                               Item(Str::BeamInclination),
                               Number("txtAng", angle)
                                   .Accept([](double v) { return v >= 0 && v <= 70; })
                                   .StoreOnLeaving()
                                   .Width(5)})
        .VisibleIf([] { return GeometryOf() == Guinier; });
}

/// The overall intensity scale lies above 0.001 and below 5; a change of no more than 0.001 is none.
bool AcceptIntensityScale(double v)
{
    return v > MinIntensityScale && v < MaxIntensityScale && std::abs(float(v - H().ScaleFactor)) > MinIntensityScale;
}

/// With "Generate Profile on d-I Lines" on, the profile follows the lines and their scale.
void SimulateOnLines()
{
    if (H().ProfileOnLines)
        SimulateLines();
}

/// The structure's lines in the main window are drawn with the overall intensity scale, as its profile is.
void FollowIntensityScale()
{
    if (CalibSet.ReflKind == ReflContent::Structure && !Refl.Empty()) {
        PlotState.SimScale = H().ScaleFactor;
        Notify(Changed::View);
    }
    SimulateOnLines();
}

void ResetOptions()
{
    ResetStructOptions(H(), false, PlotState.AnodeIndex != UserAnode);
    StructSettings.Steps = DefaultStepIncrements;
    // The atoms that take the default B take its value again, and the lines the scale of 1.
    if (FollowDefaultB(CurrentStructure))
        StructureChanged(CurrentStructure);
    FollowIntensityScale();
    Notify(Changed::Structure);
    AutoRecalc();
}

/// The editorial note; only what the user types counts as an edit.
MemoField& EditorialBox()
{
    MemoField& box = Memo("txtEdit", {[] { return CurrentStructure.Editorial; },
                                      [](const QString& text) {
                                          CurrentStructure.Editorial = text;
                                          StructureLocked = true;
                                          Notify(Changed::Structure);
                                      }});
    AddNoteKeys(box);
    return box;
}

} // namespace

Item CalcPage()
{
    const QStringList geometries{Str::OmitLp, Str::DiffractometerLp, Str::GuinierLp, Str::ImagePlateLp};
    const Bound<int> geometry(GeometryOf, [](int kind) {
        if (kind != Diffractometer)
            H().SlitCorr = false;
        if (kind == GeometryOf())
            return;
        H().GeometryKind = kind;
        Notify(Changed::Structure);
        AutoRecalc();
    });
    const auto from = [](double v) { return v > 0 && v < H().TwoThetaTo - 5; };
    const auto to = [](double v) { return v >= H().TwoThetaFrom + 5 && v < 180; };
    // A double click on the caption takes the whole range of the measured pattern.
    const auto patternRange = [] {
        if (ScanCount() == 0)
            return;
        H().TwoThetaFrom = float(PatternRecs(1).StartAngle);
        H().TwoThetaTo = float(PatternRecs(1).EndAngle);
        Notify(Changed::Structure);
    };
    const Item range =
        Wrap{Label("Labels(6)", Str::TwoTheta).OnDoubleClick(patternRange).Tip(Str::TwoThetaRangeTip),
             ResetBy(Value("txt2TH(0)", H().TwoThetaFrom, from, Str::TwoThetaRangeTip).Decimals(2),
                     [] {
                         if (ScanCount() > 0)
                             H().TwoThetaFrom = float(PatternRecs(1).StartAngle);
                     }),
             ResetBy(Value("txt2TH(1)", H().TwoThetaTo, to, Str::TwoThetaRangeTip).Decimals(2),
                     [] {
                         if (ScanCount() > 0)
                             H().TwoThetaTo = float(PatternRecs(1).EndAngle);
                     }),
             Item(Str::MinimumIntensity),
             Value(
                 "txtCut", H().MinIntensity, [](double v) { return v >= 0 && v <= 5; }, Str::MinimumIntensity),
             Stretch{},
             Label("Labels(14)",
                   [] {
                       return GeometryOf() == Diffractometer ? QString(Str::DiffractometerNote)
                              : GeometryOf() == 3            ? QString(Str::ImagePlateNote)
                                                             : QString();
                   })
                 .VisibleIf([] { return GeometryOf() != Guinier; }),
             GuinierRow()};
    return Column{
        Label("TabBox(6)", QString(Str::CalcHeader)),
        Row{Choice("vList", geometries, geometry).Tip(Str::GeometryTip),
            IconToggle("FlipLp", "axis-scale", {[] { return GeometryShown; }, ShowGeometry})
                .Tip(Str::GeometryPlotsTip)
                .VisibleIf([] { return GeometryOf() != Omitted; }),
            Switch("VSCheck", Str::ThetaSlit, H().SlitCorr).EnabledIf([] { return GeometryOf() == Diffractometer; }),
            Stretch{}, Item(Str::Polarization),
            ResetBy(Value(
                        "txtMCP", H().Polarization, [](double v) { return v >= 0 && v <= 1; }, Str::PolarizationTip),
                    [] { H().Polarization = PlotState.AnodeIndex == UserAnode ? 0.0F : 1.0F; })},
        range,
        Row{Switch("ASCheck", Str::AnomalousScattering, H().AnomalousCorr), Stretch{}, Item(Str::DefaultBTip),
            Value(
                "txtDTF", H().DefaultB, [](double v) { return v >= 0 && v <= 10; }, Str::DefaultBTip)
                .OnChange([] {
                    if (FollowDefaultB(CurrentStructure))
                        StructureChanged(CurrentStructure);
                })},
        // The switch's caption ends in a colon: it names the field beside it.
        Row{Stretch{}, SwitchOf("OTCheck", Str::OverallTemperature, H().OverallBOn, H().OverallB),
            ResetBy(Value(
                        "txtISB", H().OverallB, [](double v) { return v >= 0 && v <= 100; }, Str::OverallTemperature),
                    [] { H().OverallB = 0; })},
        Row{SwitchOf("ABCheck", Str::FlatAbsorption, H().AbsorptionCorr, H().Thinness), Stretch{},
            Item(Str::SpecimenThinness),
            ResetBy(Value(
                        "txtTHN", H().Thinness, [](double v) { return v >= 0 && v < 10; }, Str::SpecimenThinness),
                    [] { H().Thinness = 0; })},
        Row{Switch("POCheck", Str::WpfPOTip, H().OrientationCorr), Stretch{}},
        Row{OrientationRow(1), OrientationRow(2)},
        Row{Check("DTCheck", Str::ProfileOnLines, H().ProfileOnLines).OnChange(SimulateOnLines),
            ResetBy(
                Value("txtISF", H().ScaleFactor, AcceptIntensityScale, Str::WpfScaleTip).OnChange(FollowIntensityScale),
                [] {
                    H().ScaleFactor = 1;
                    FollowIntensityScale();
                }),
            Stretch{}},
        IncrementRow(),
        Row{Check("IRCheck", Str::IndividualHkl, IndividualReflections)
                .Notifies(Changed::Structure)
                .OnChange(AutoRecalc),
            Stretch{}},
        Row{Check("FNCheck", Str::ShowFractions, H().ShowFractions)
                .Tip(Str::ShowFractionsTip)
                .Notifies(Changed::Structure),
            Check("PHCheck", Str::PhaseColumns, H().PrintPhase).Notifies(Changed::Structure),
            Number("txtPND", H().PhaseDecimals)
                .Range(0, 3)
                .Width(2)
                .Tip(Str::PhaseDecimalsTip)
                .Notifies(Changed::Structure),
            Stretch{}},
        Row{Check("SDCheck", Str::PrintEsd, H().PrintEsd), Check("P1Check", Str::FirstPageOnly, H().FirstPageOnly),
            Check("ShowLpC", Str::PrintLpColumn, H().PrintLp).Notifies(Changed::Structure),
            Number("SpinBis", H().BisoDecimals)
                .Range(1, 3)
                .OnSpin([](int direction) {
                    const int decimals = H().BisoDecimals + direction;
                    if (decimals < 1 || decimals > 3) {
                        Beep();
                        return;
                    }
                    H().BisoDecimals = decimals;
                    Notify(Changed::Structure);
                })
                .Width(1)
                .Tip(Str::BisoDecimalsTip)
                .Notifies(Changed::Structure),
            Stretch{}, Button("InitOK", Str::DefaultDefinitionTip, ResetOptions)},
        // The plots take the room of the note while they are open, so that the window keeps its size.
        Grow(GeometryPanel()),
        Grow(Panel("EditNote", Group(Str::EditorialNote, EditorialBox())).VisibleIf([] { return !PlotsShown(); })),
    };
}

} // namespace kelo
