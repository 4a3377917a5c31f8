/*
 * Holds the captions, labels and tips of the fitting windows, each as a constant that pairs a
 * number with its English text. Being constexpr at namespace scope, the constants are local to
 * each source file that includes them and cause no duplicate definitions.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The fitting dialog
constexpr ResText ProfileFittingTitle{6000, "Profile Fitting (Peak Decomposition)"};
// In the text of a Qt button, an ampersand makes the next letter the keyboard mnemonic and is not
// shown itself, so moving it changes the shortcut.
constexpr ResText Initialize{912, "&Initialize"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText FitAllPeaks{6002, "Fit &All Peaks"};
constexpr ResText FitAllOverlays{6003, "Fit All &Overlays"};
constexpr ResText StripKa2Button{40175, "&Ka2"};
constexpr ResText StripFittedKa2{10056, "Strip Fitted K-Alpha2 Peaks"};
constexpr ResText StripKa2{1717, "Strip &K-alpha2"};
constexpr ResText ProfileParameters{6036, "Profile Parameters:"};
constexpr ResText PseudoVoigt{4506, "pseudo-Voigt"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
// Here the equals sign is part of the text, unlike FillStyle and LineStyleTip, to which the
// options panel adds " =" itself.
constexpr ResText Skewness{4510, "Skewness ="};
constexpr ResText Exponent{6021, "Exponent ="};
constexpr ResText Lorentzian{6022, "Lorentzian ="};
constexpr ResText FixParameterTip{6034, "Check to Fix the Parameter"};
constexpr ResText Ka2Present{6037, "K-alpha2 Present"};
constexpr ResText InitialWidth{6060, "Initial Width:"};
constexpr ResText FwhmCurve{6061, "FWHM Curve"};
constexpr ResText SpecifyIs{6062, "Specify ="};
constexpr ResText ResetExistingProfiles{6065, "Reset Existing Profiles"};
constexpr ResText InitialLocation{6066, "Initial Location:"};
constexpr ResText PeakSearch{6067, "Peak Search"};
constexpr ResText PdfOverlays{6068, "PDF Overlays"};
constexpr ResText FixedBackground{1706, "Fixed Background"};
constexpr ResText LevelBackground{6010, "Level Background"};
constexpr ResText LinearBackground{6011, "Linear Background"};
constexpr ResText ParabolicBackground{6012, "Parabolic Background"};
constexpr ResText CubicBackground{6013, "3rd-Order Polynomial"};
constexpr ResText QuarticBackground{6014, "4th-Order Polynomial"};
constexpr ResText DisplayOptions{6004, "Display Options:"};
constexpr ResText PaintIndividuals{6005, "Paint Individuals"};
constexpr ResText IndividualProfiles{6007, "Individual Profiles"};
constexpr ResText OverallProfile{6008, "Overall Profile"};
constexpr ResText DifferencePattern{1919, "Difference Pattern"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText LineMarker{1652, "Line Marker"};
constexpr ResText ReplaceData{6035, "&Replace Data"};
constexpr ResText NoiseTip{6051, "Add Random Noise(in Sigmas) to Pattern"};

// The list of profiles
constexpr ResText ProfileListTitle{6020, "Current Profile Parameters & Refinement Options"};
constexpr ResText ProfileFittingReport{6042, "Profile Fitting Report"};
constexpr ResText Setup{40176, "Set&up"};
constexpr ResText EraseProfileTip{6033, "L>Erase One (Ctrl=Strip Peak) | R>Trim List"};
// The doubled ampersand stands for one that is shown, the single one marks the mnemonic: "Size &
// Strain Plot..." with S.
constexpr ResText SizeStrainPlot{228, "&Size && Strain Plot..."};
constexpr ResText ShowOptionsTip{40177, "Show/Hide Refinement Options"};
constexpr ResText TotalArea{30410, "Total Area = "};
// ProfileFrame puts the profile's number in place of %1, so profile 3 reads "Parameter Settings
// for Profile #3:". The placeholder must survive any rewording.
constexpr ResText SettingsForProfile{40178, "Parameter Settings for Profile #%1:"};
constexpr ResText VariablesToRefineLabel{6029, "Variables to Refine:"};
constexpr ResText Height{1661, "Height"};
constexpr ResText TwoTheta{1650, "2-Theta"};
// This one text labels a refinement flag, a lock and a choice of the size basis, so a new wording
// has to suit all three.
constexpr ResText Fwhm{40161, "FWHM"};
constexpr ResText Shape{40159, "Shape"};
constexpr ResText Skew{40160, "Skew"};
constexpr ResText Breadth{40162, "Breadth"};
constexpr ResText FillStyle{40179, "Fill Style"};
// Besides being a tip by name, it serves as the label before the line style list and as the
// caption of a lock.
constexpr ResText LineStyleTip{40180, "Line Style"};
constexpr ResText FillColor{40181, "Fill Color"};
constexpr ResText ChangeFillColorTip{4910, "Click to Change Fill Color"};
// The ampersand is doubled so that the title shows one instead of taking it for a mnemonic.
constexpr ResText UnifyVariables{40182, "Unify Variables && Displays:"};
constexpr ResText EstimateCrystallites{40183, "Estimate Crystallites from:"};
constexpr ResText HeightWithBackgroundTip{40184, "Report Peak Height that Includes the BG"};
constexpr ResText HideEsdValues{40185, "Hide ESD Values"};
constexpr ResText CentroidsAsLocations{6054, "Centroids -> Peak Locations"};
constexpr ResText AmorphousWidthTip{40186, "FWHM Threshold of Amorphous Peaks"};
// The mnemonics A, R and S of this and the next two texts belong to buttons in one row of the
// phase panel, so they must stay different from each other.
constexpr ResText AssignProfiles{40187, "&Assign Profiles"};
constexpr ResText ReleaseProfiles{40188, "&Release Profiles"};
constexpr ResText StripOnePhase{40189, "&Strip One Phase"};
constexpr ResText ColorPhases{40190, "Color Phases"};

} // namespace kelo::Str
