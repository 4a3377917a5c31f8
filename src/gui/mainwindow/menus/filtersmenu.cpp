/*
 * Fills the Filters menu, where most entries are a PatternFilter value that supplies the caption,
 * the action and the enabling test alike. A submenu holds what does not fit that scheme: Fourier
 * filters, camera corrections, scan flips and the focus window. The captions come from a table
 * indexed by the enum.
 */
#include "engine/model/peaks.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/operations/absorption.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/filters.h"
#include "gui/kit/controls/choices.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

// The number serves only for the item's name. The filter decides everything else, so the two need
// not agree.
MenuItem& AddFilter(Menu& menu, int number, PatternFilter filter)
{
    return menu.Add(Indexed("Filters", number), FilterMenuCaption(filter), [filter] { RunFilter(filter); })
        .EnabledIf([filter] { return CanRunFilter(filter); });
}

void AddFourierFilter(Menu& menu, ResText caption, FFTSpace space)
{
    // Any open xFFT window is closed before the zoom range is worked on in the chosen space.
    menu.Add(Indexed("mnuFFT", int(space)), caption, [space] {
        CloseWindow(WindowId::xFFT);
        FFTZoomRange(space);
    });
}

void AddCamera(Menu& menu, ResText caption, CameraCorrection correction)
{
    // A correction without its table stays grey. The question is tied to the menu that holds the
    // item, and the enum value also forms the item's name.
    menu.Add(Indexed("Cameras", int(correction)), caption, [correction] { CorrectCameraAbsorption(correction); })
        .EnabledIf(AskedOnOpening(menu, [correction] { return HasCameraTable(correction); }));
}

void FocusScan()
{
    // The zoom tool is put back before the window opens, as ToggleListWindow does for its xFWHM
    // window.
    ResetZoomTool();
    ShowWindow(WindowId::xFocus);
}

void FillOthersMenu(Menu& menu)
{
    AddFourierFilter(menu, Str::FFTInThetaSpace, FFTSpace::Theta);
    AddFourierFilter(menu, Str::FFTInInverseDSpace, FFTSpace::InverseDSquared);
    menu.AddSeparator();
    AddCamera(menu, Str::CylindricalAbsorption, CameraCorrection::CylinderAbsorption);
    AddCamera(menu, Str::CylindricalTransmission, CameraCorrection::CylinderTransmission);
    AddCamera(menu, Str::SphericalAbsorption, CameraCorrection::SphereAbsorption);
    AddCamera(menu, Str::SphericalTransmission, CameraCorrection::SphereTransmission);
    menu.AddSeparator();
    menu.Add("FlipData(0)", Str::RevertScan, [] { FlipScanData(ScanFlip::Revert); });
    menu.Add("FlipData(1)", Str::InvertScan, [] { FlipScanData(ScanFlip::Invert); });
    menu.AddSeparator();
    // The condition about peaks is passed into WindowAvailable, so the item asks for the window
    // and for at least one peak together.
    menu.Add("FlipData(3)", Str::FocusScan, FocusScan).EnabledIf(WindowAvailable(WindowId::xFocus, [] {
        return PeakList.Count() > 0;
    }));
}

} // namespace

QString FilterMenuCaption(PatternFilter filter)
{
    // The order must match the values of PatternFilter, as nothing here ties a caption to its
    // name. A filter with the value 2 gets Str::SampleDisplacement. One inserted in the middle of
    // the enum needs its caption at the same place, or all later ones shift.
    static constexpr std::array Captions{
        Str::SmoothPattern,       Str::RemoveDataSpikes,    Str::SampleDisplacement,  Str::ChangeScanStepsize,
        Str::VariableToFixedSlit, Str::FixedToVariableSlit, Str::ApplyLPCorrection,   Str::RescaleMaxCounts,
        Str::DeadTimeCorrection,  Str::SwapDerivedPattern,  Str::CloneDerivedPattern,
    };
    // Checked access: the table has 11 entries, so a value of 11 or more throws std::out_of_range
    // instead of reading past the end.
    return Captions.at(size_t(filter));
}

void FillFiltersMenu(Menu& menu)
{
    // Item numbers leave gaps at 4 and 10 for the separators, whereas the caption table has none.
    // They must therefore not be used as an index into it.
    AddFilter(menu, 0, PatternFilter::Smooth).WithIcon("smooth");
    AddFilter(menu, 1, PatternFilter::RemoveSpikes);
    AddFilter(menu, 2, PatternFilter::Displacement);
    AddFilter(menu, 3, PatternFilter::StepSize);
    menu.AddSeparator();
    AddFilter(menu, 5, PatternFilter::VariableToFixedSlit);
    AddFilter(menu, 6, PatternFilter::FixedToVariableSlit);
    AddFilter(menu, 7, PatternFilter::LorentzPolarisation);
    AddFilter(menu, 8, PatternFilter::RescaleCounts);
    AddFilter(menu, 9, PatternFilter::DeadTime);
    menu.AddSeparator();
    AddFilter(menu, 11, PatternFilter::SwapDerived).WithIcon("swap-derived");
    AddFilter(menu, 12, PatternFilter::CloneDerived);
    menu.AddSeparator();
    // The submenu itself has no condition, because the Fourier and flip items in it have none
    // either.
    FillOthersMenu(menu.AddMenu("mnuFilm", Str::OtherFilters));
}

} // namespace kelo
