/*
 * Builds the preferences page for the anode and its wavelengths, the dispersive mode, the
 * goniometer and the width curve of the instrument. The fields are bound to the shared settings
 * themselves, so the page keeps no copy of them; a store is followed by an OnChange handler or by
 * a notice of what changed. Wavelength edits end in UseCurrentAnode, which selects the anode anew.
 * The goniometer form is handed to WidthCurveOr, which swaps it with the graph of the curve by a
 * flag that HideWidthCurve can lower from outside.
 */
#include "engine/model/calibration.h"
#include "engine/model/instrument.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/operations/radiation.h"
#include "gui/preferences/setup/pages.h"
#include "gui/preferences/setup/strings.h"
#include "gui/processing/curvebox.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <limits>

namespace kelo {
namespace {

constexpr float SmallestRadius = 50; // mm; anything less, even below 0, stands for "unknown"

bool BuiltInAnode()
{
    return PlotState.AnodeIndex != UserAnode;
}

// Runs SetAnode again for the index already selected, for use after the table's values or the line
// in use have changed beneath it.
void UseCurrentAnode()
{
    SetAnode(PlotState.AnodeIndex);
}

// A field for one number of the anode in use. The anode is looked up at each read and write, so
// the same box follows when another one is chosen.
NumberField& AnodeValue(int index, float AnodeRec::*field)
{
    // With UserAnode selected, a typed number goes to SetUserWavelength whichever `field` was
    // asked for. That fits only because box 0 is then the one left enabled.
    const auto store = [field](double value) {
        if (BuiltInAnode())
            CurrentAnode().*field = float(value);
        else
            SetUserWavelength(float(value));
    };
    auto& box =
        Number(Indexed("Lambda", index), {[field] { return CurrentAnode().*field; }, store}).Width(8).PutBackRefused();
    return index == 0 ? box : box.EnabledIf(BuiltInAnode);
}

/// A line of the anode: whether it is the one in use, and its wavelength.
std::vector<Item> AnodeLineRow(AnodeLine line, ResText caption, float AnodeRec::*wavelength)
{
    // The user's anode has KAlpha1 as its only line to choose. The number of the line names both
    // the option and the value box, and 4 and 5 are taken by the ratio fields, so a further line
    // must not use those.
    auto& inUse = Option(Indexed("DspWave", int(line)), caption, Is(Prefs.WaveLine, line)).OnChange(UseCurrentAnode);
    inUse.EnabledIf([line] { return line == AnodeLine::KAlpha1 || BuiltInAnode(); });
    return {inUse, AnodeValue(int(line), wavelength).Range(0.05, 10).Decimals(6).OnChange(UseCurrentAnode)};
}

Item Anode()
{
    const auto symbols = [] {
        QStringList names;
        std::ranges::transform(AnodeTable, std::back_inserter(names), &AnodeRec::Symbol);
        return names;
    };
    // The line and the table are put back before the anode is selected again, so that SetAnode
    // starts from the restored values.
    const auto restore = [] {
        Prefs.WaveLine = AnodeLine::KAlpha1;
        FillAnodeTable(false);
        UseCurrentAnode();
    };
    return Group{
        Str::AnodeAndWavelengths,
        Grid{
            {Choice("AnodeList", symbols, {[] { return PlotState.AnodeIndex; }, SetAnode}),
             Button("AnodeOK", Str::DefaultWavelengths, restore).EnabledIf(BuiltInAnode)},
            AnodeLineRow(AnodeLine::KAlpha1, Str::KAlpha1, &AnodeRec::KAlpha1),
            AnodeLineRow(AnodeLine::KAlpha2, Str::KAlpha2, &AnodeRec::KAlpha2),
            AnodeLineRow(AnodeLine::KAlpha, Str::KAverage, &AnodeRec::KAlpha),
            AnodeLineRow(AnodeLine::KBeta, Str::KBeta, &AnodeRec::KBeta),
            {Str::AlphaRatio, Row{AnodeValue(4, &AnodeRec::Ratio).Range(1, 99).Decimals(4).Notifies(Changed::Fits),
                                  AnodeValue(5, &AnodeRec::Extra)
                                      .Range(0, 0.5)
                                      .Decimals(4)
                                      .Notifies(Changed::Fits)
                                      .Tip(Str::Alpha2Extra)}},
            {Check("ForceAnode", Str::OverrideAnode, Prefs.ForceAnode)},
        }};
}

/// A pattern whose file gave no value shows the default, which it holds as a negative number.
NumberField& TubeDefault(const QString& name, int& setting, int& ofPattern)
{
    // A 0 counts as no value too. With a default of 40 the pattern holds -40, and typing 45 makes
    // it -45, while a pattern whose file gave 30 keeps 30. Both numbers are captured by reference
    // and must outlive the field.
    return Number(name, setting).Range(0, 999).Clamp().StoreOnLeaving().Width(4).OnChange([&setting, &ofPattern] {
        if (ofPattern <= 0)
            ofPattern = -setting;
        Notify(Changed::Scans);
    });
}

Item Goniometer()
{
    // The field's range reaches far below 0, so a radius of -1 is a legal entry and reads "?", as
    // 49.9 does; 50 is the first one shown as a number.
    const auto radiusText = [](double radius) { return radius < SmallestRadius ? "?" : FormatNum(radius, 2); };
    const Bound<QString> name([] { return Prefs.GonioName; },
                              [](const QString& typed) { Prefs.GonioName = typed.trimmed(); });
    auto& GonioID = TextBox("GonioID", name);
    GonioID.setPlaceholderText(Paren(Str::GoniometerId));
    return Form{
        {Str::GoniometerId, GonioID},
        {Str::GoniometerRadius, Number("gRadius", Prefs.GonioRadius)
                                    .Range(std::numeric_limits<int>::min(), 10000)
                                    .StoreOnLeaving()
                                    .Format(radiusText)},
        {Str::DefaultTube, Row{TubeDefault("txtKeV", Prefs.DefaultKV, CurrentScan.TubeKV),
                               TubeDefault("txtMAM", Prefs.DefaultMA, CurrentScan.TubeMA)}},
        {Str::DeadTime, Number("DeadTime", Prefs.DeadTime).Range(0, 500).Clamp().StoreOnLeaving().Decimals(3)},
        Check("AutoDTC", Str::AutoDeadTime, Prefs.AutoDeadTime),
    };
}

// Both fields stay editable in either mode. The greatest angle is itself refused, so the angle has
// a test of its own where the spacing makes do with a plain range.
Item Dispersive()
{
    const auto kind = [](Dispersion mode, ResText caption) -> OptionButton& {
        return Option(Indexed("Cursors", int(mode)), caption, Is(Prefs.DispersiveMode, mode)).Notifies(Changed::View);
    };
    // Only what the axes and the settings file keep: they take any other angle or spacing for the default.
    auto& angle = Number("Energy", Prefs.EdxAngle)
                      .PutBackRefused()
                      .Accept([](double theta) { return theta >= LeastEdxAngle && theta < GreatestEdxAngle; })
                      .LeastChange(0.01)
                      .Decimals(4);
    auto& spacing = Number("DSpace", Prefs.WdxDSpacing)
                        .PutBackRefused()
                        .Range(LeastWdxDSpacing, GreatestWdxDSpacing)
                        .LeastChange(0.0001)
                        .Decimals(4)
                        .FormatAfterTyping([](double spacing) { return Format(spacing, "#0.0000"); });
    return Form{
        kind(Dispersion::Energy, Str::EnergyDispersive),
        {Str::DiffractionAngle, angle.Notifies(Changed::View)},
        kind(Dispersion::Wavelength, Str::WavelengthDispersive),
        {Str::DiffractionSpacing, spacing.Notifies(Changed::View)},
    };
}

// The position in this list is the index into InstrumentProfiles that the choice stores, so no
// profile may be left out or sorted elsewhere. The star shows a marked profile, which
// CanEraseCurve protects.
QStringList CurveNames()
{
    QStringList names;
    for (const InstrumentProfile& profile : InstrumentProfiles)
        names << profile.ProfileName.trimmed() + (profile.ProfileMarked ? " *" : "");
    return names;
}

// Built-in profiles fill the first places of the list. The test with Has comes before the profile
// is read, so an index beyond the list ends the check there.
bool CanEraseCurve()
{
    return FwhmCurveIndex >= BuiltInProfileCount && InstrumentProfiles.Has(FwhmCurveIndex) &&
           !InstrumentProfiles[FwhmCurveIndex].ProfileMarked;
}

// CanEraseCurve must hold, which the button sees to. The index then points at the next curve, or
// at the new last one: of six profiles, erasing number 3 leaves 3, erasing number 5 gives 4.
void EraseCurve()
{
    InstrumentProfiles.Remove(FwhmCurveIndex);
    FwhmCurveIndex = std::min(FwhmCurveIndex, InstrumentProfiles.Count() - 1);
}

// Follows a change of the axis. With reflections of another kind, or too little to build from, the
// curve stays as it was.
void RebuildMeasuredCurve()
{
    if (CalibSet.ReflKind == ReflContent::WidthCurve && CanBuildFWHMCurve())
        BuildFWHMCurve(WidthSource::Either);
}

/// Whether the user asked for the graph of the curve in the dialog that is open.
bool CurveWanted = false;

/// The graph of the curve takes the place of `others` while it is shown.
Item WidthCurveOr(Item others)
{
    constexpr Changes sizes = Changed::Calibration | Changed::Peaks | Changed::Fits;
    // The flag outlives the dialog, so a newly built page has to start with the form.
    CurveWanted = false;
    // Index 0 stands for the constant width typed below, the higher ones for curves.
    const auto isCurve = [] { return FwhmCurveIndex > 0; };
    // Choosing the constant width hides the graph but leaves CurveWanted set, so choosing a curve
    // again brings the graph back.
    const auto shown = [isCurve] { return CurveWanted && isCurve(); };

    auto& constant = Number("txtFWHM", ConstantFWHM)
                         .Range(0, GreatestConstantFWHM)
                         .Clamp()
                         .StoreOnLeaving()
                         .Decimals(4)
                         .FormatAfterTyping([](double width) { return FormatNum(width, 2); })
                         .Notifies(sizes);
    auto& view = Button(
        "ViewCurve", [shown] { return shown() ? Str::HideCurve : Str::ViewCurve; },
        [shown] { CurveWanted = !shown(); });
    auto& tangent =
        Check("cTan", Str::TanTheta, Prefs.FwhmTanAxis).Tip(Str::TanThetaTip).OnChange(RebuildMeasuredCurve);
    // The conditions of the two panels are each other's opposite, so one of them is shown at a
    // time. Both are built once and merely hidden.
    return Column{
        Group{Str::InstrumentWidth,
              Column{
                  Row{Grow(Choice("fwList", CurveNames, FwhmCurveIndex).Notifies(sizes)),
                      Button("EraseOK", Str::Erase, EraseCurve).EnabledIf(CanEraseCurve).Notifies(sizes)},
                  Row{Str::FwhmDegrees, constant.EnabledIf(std::not_fn(isCurve)), tangent, Stretch{},
                      view.VisibleIf(isCurve)},
              }},
        Grow(Panel("CurvePanel", WidthCurveBox()).VisibleIf(shown)),
        Panel("Others", others).VisibleIf(std::not_fn(shown)),
        Stretch{},
    };
}

} // namespace

// Only lowers the flag; the panels swap when their conditions are next asked. ResetPage calls it
// before its notice, ChooseSet before loading the files.
void HideWidthCurve()
{
    CurveWanted = false;
}

Item InstrumentPage()
{
    return Row{Column{Anode(), Dispersive(), Stretch{}}, Grow(WidthCurveOr(Goniometer()))};
}

} // namespace kelo
