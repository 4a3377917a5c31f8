/*
 * Holds the texts of the simulation window, each as a number paired with its English wording.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText SimulationTitle{4500, "Pattern Simulation from d-I Lists"};
constexpr ResText ProfileParameters{6036, "Profile Parameters:"};
constexpr ResText PearsonVII{4507, "Pearson-VII"};
constexpr ResText PseudoVoigt{4506, "pseudo-Voigt"};
constexpr ResText Skewness{4510, "Skewness ="};
constexpr ResText Exponent{6021, "Exponent ="};
constexpr ResText Lorentzian{6022, "Lorentzian ="};
constexpr ResText CrystalliteSize{40505, "Crystallite Size ="};
constexpr ResText LatticeStrain{40506, "Lattice Strain %"};
constexpr ResText NoiseSigmas{40507, "Noise Sigmas ="};
constexpr ResText Ka2Present{6037, "K-alpha2 Present"};
constexpr ResText AddBackground{40508, "Add Background"};
constexpr ResText AddAmorphous{40509, "Add Amorphous(%)"};
constexpr ResText AmorphousAngle{40510, "Two-Theta Angle of Amorphous Peak"};
constexpr ResText FwhmDegrees{40416, "FWHM(deg)"};
// The %1 is a placeholder: the window fills it through ResTextNum with the present
// SimPointCount().
constexpr ResText CreateNewPattern{40511, "Create New Pattern (%1 Data Points):"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText StartAngle{1553, "Start Angle"};
constexpr ResText FinalAngle{1554, "Final Angle"};
constexpr ResText StepAngle{40512, "Step Angle"};
constexpr ResText MaxIntensity{40513, "Max Intensity Scale"};
constexpr ResText MaxRange{40514, "Max Angular Range in d-I List"};
// The ampersand is not shown: it marks the letter after it as the button's shortcut key, here C.
constexpr ResText Create{949, "&Create"};
constexpr ResText Overlay{40310, "&Overlay"};
constexpr ResText Update{40515, "&Update"};
constexpr ResText LeastSquaresFit{40516, "&LS-Fit"};
constexpr ResText EstimateSizes{40517, "&Estimate Sizes"};
constexpr ResText FwhmCurve{40518, "&FWHM Curve"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText PhaseId{3331, "Phase ID"};
// Shown when Create finds nothing usable in the file name; the focus then goes to that field.
constexpr ResText EnterFileNameFirst{40519, "Please enter a filename for pattern creation!"};
constexpr ResText EnterTitleFirst{40520, "Please enter a title for pattern creation!"};
// Asked last, once the names and the point count have passed, just before a new scan replaces the
// work.
constexpr ResText WorkToBeErased{616, "Current Work to be Erased - Proceed?"};
// Appears in the status line when the size or strain field gets the focus, but not before a first
// run, since there is nothing to repeat until then.
constexpr ResText FastSimulationHint{40521, "Alt+Up/Down-Arrow(or +/- keys) to Alter Parameter for Fast Simulation, Alt+Left/Right to Reset"};

} // namespace kelo::Str
