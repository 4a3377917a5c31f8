/*
 * Holds the wording of the quantitative analysis's windows, each constant pairing a number with an
 * English text. Window code hands a constant to a button, label or tip, or calls GetResText when
 * the text has to be joined to something else. Marks inside the texts carry meaning: in a caption,
 * & stands before the letter of the keyboard shortcut, and in a tip, L> and R> tell what the left
 * and right mouse buttons do.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText DefaultQuantTitle{8000, "Quantitative Analysis from Profile-Fitted Peaks"};
// %1 is the placeholder that QString::arg replaces, here with the name of what lacks a fitted area
// or height; a rewording has to keep it, or the message no longer says which one it means.
constexpr ResText NotKeptAsMixture{88867, "Pattern Not Kept as a Calibration Mixture: [%1] Has No Fitted Area or Height on It - Fit Its Peaks and Save Again!"};
constexpr ResText Refine{941, "&Refine"};
constexpr ResText CalcWeights{8001, "Calc &Wt%"};
constexpr ResText CalcRirs{8002, "Calc &RIR"};
constexpr ResText CalcDensity{8025, "Calc &Density"};
constexpr ResText ShowGraph{45100, "Show &Graph"};
constexpr ResText HideGraph{45101, "Hide &Graph"};
constexpr ResText CopyGraph{45102, "&Copy Graph"};
constexpr ResText SaveGraph{45103, "Save &Graph"};
constexpr ResText SaveReport{45104, "&Save Report"};
constexpr ResText PrintReport{45105, "&Print Report"};
constexpr ResText PrintGraph{45106, "Print Graph"};
constexpr ResText PrintPeaks{45107, "Print Peaks"};
constexpr ResText PrintLines{40426, "Print Lines"};
constexpr ResText NewQuantAnalysis{8011, "New Quantitative Analysis"};
constexpr ResText QuantReport{847, "RIR-Quant Report"};
constexpr ResText CalculationUsing{8008, "Calculation Using:"};
constexpr ResText PeakArea{1643, "Peak Area"};
constexpr ResText PeakHeight{1642, "Peak Height"};
constexpr ResText BrindleyCorrection{8009, "Brindley Correction"};
constexpr ResText ParticleSize{8010, "Average Particle Size in Microns"};
constexpr ResText InternalStandard{8005, "Internal Standard"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText RirTip{45108, "Reference Intensity Ratio (I/Ic)"};
constexpr ResText DensityTip{45109, "Calculated Density (g/cm^3)"};
constexpr ResText MacMeaning{8016, "Mass Absorption Coefficient (cm^2/g)"};
constexpr ResText VectorTip{45110, "Preferred Orientation Vector (HKL)"};
constexpr ResText SymbolsTip{680, "Symbols For Data Points"};
// On the copy button of the calibration windows, a left click copies the plot and a right click
// the table of mixtures, so this text has to change along with those two handlers.
constexpr ResText CopyPlotTip{9022, "L>Copy Plot | R>Copy List"};
constexpr ResText FilePlotTip{9023, "L>File Plot | R>File List"};
constexpr ResText TakePeakHklTip{69407, "Click to Select the Highlighted Peak"};
constexpr ResText MarchTip{45111, "Orientation Coefficient for March Function (1.0 = Random)"};
constexpr ResText ReferenceITip{45112, "Reference I% Value on d-I List"};
constexpr ResText Pies{45113, "Pies"};
constexpr ResText Bars{45114, "Bars"};
constexpr ResText LabelPies{45115, "Label Pies"};
constexpr ResText NamePies{45116, "Name Pies"};
constexpr ResText ShortLegends{45117, "Short Legends"};
constexpr ResText GraphTitleTip{5141, "Graph/Report Title"};
constexpr ResText WeightPercent{1659, "Wt%"};
// The equals sign belongs to the text because the plot's readout appends the value directly: under
// an internal standard it reads "Wt%=?  Y=?" while the pointer is off the plot.
constexpr ResText WtPctLabel{1667, "Wt%="};
constexpr ResText NormalisedWeight{8012, "Wt(n)%"};
constexpr ResText NormalisedVolume{8013, "Vol(n)%"};
constexpr ResText MissingCellOrZ{8026, "Missing Cell Constants or Z Number!"};
constexpr ResText UnableToParseFormula{802, "Unable to Parse the Chemical Formula!"};
constexpr ResText InternalPlotTitle{8040, "Internal Standard Calibration Plot"};
constexpr ResText ExternalPlotTitle{8050, "External Standard Calibration Plot"};
constexpr ResText SpikingPlotTitle{8051, "Spiking Plot - I(s)/I(?) vs Wt% of Phase(s) Added to the Mixture"};
constexpr ResText InternalPlot{8031, "&Internal Plot..."};
constexpr ResText ExternalPlot{8032, "&External Plot..."};
constexpr ResText SpikingPlot{8033, "&Spiking Plot..."};
constexpr ResText QuantPlot{848, "Quantitative Plot"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText HideDots{8041, "Hide Calibration Dots"};
constexpr ResText HideCrosshair{8042, "Hide X+Y Crosshair"};
constexpr ResText ThroughOrigin{47300, "A=0"};
// Captions the tick box of QuantSetup.IntLine, offered under an internal standard only. It runs
// opposite to ThroughOrigin, the box of QuantSetup.ExtZero for the external standard: a tick here
// stands for a line with an intercept, a tick there for A=0.
constexpr ResText WithIntercept{47301, "Y=A+B*X"};
constexpr ResText XAxisCaption{2754, "X-axis Caption"};
constexpr ResText SlopeOfPlot{8044, "Slope of Calibrated Plot = "};
constexpr ResText OriginalContent{8052, "Wt% of Phase(s) in the Original Mixture"};
constexpr ResText SeekTip{8029, "L>Seek Optimum Coefficient | R>Reset to 1.0"};
constexpr ResText ErrorBarTip{47302, "Height of Error Bars in Number of Sigmas"};
constexpr ResText TiltTip{47320, "Tilt of 3D Pies"};
constexpr ResText DepthTip{47321, "Depth of 3D Pies/Bars"};
constexpr ResText ScreenScaleTip{47322, "Scale Factor of Graph on Screen"};
constexpr ResText ReportScaleTip{47323, "Scale Factor of Graph on Report"};
constexpr ResText FontSizeTip{47324, "Font Size (points):"};
constexpr ResText Seek{47330, "Seek"};
constexpr ResText Labels{64308, "Labels"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText MarginTip{61752, "Extra Vertical Margin of Graph on Report"};
constexpr ResText DialogLayout{8043, "Dialog Layout"};
constexpr ResText ClickToToggle{59731, "Click to Toggle"};
// Ctrl counts at the moment of the click: the calibration windows read it before the printer
// setup, so pressing it later does not add the pattern.
constexpr ResText PrintSizeTip{49157, "R>Setup Printer, Ctrl=Include Pattern on Print"};
constexpr ResText Palette{59623, "Palette"};
constexpr ResText TitleColorTip{40929, "Graph Title Color"};
constexpr ResText ShadeTip{59624, "Shading of 3D Pies/Bars"};
// The Ctrl rule is that of SelectedSlot, which turns to the rest only if there is one and
// otherwise stays with the selected phase.
constexpr ResText LabelRadiusTip{59625, "Distance of the Pie Label from the Centre (Ctrl = Others + Amorphous)"};
constexpr ResText LabelAngleTip{59626, "Turn of the Pie Label within its Slice (Ctrl = Others + Amorphous)"};

} // namespace kelo::Str
