/*
 * Pairs a number with an English text for each caption, title, file-type name and parameter
 * description. The constants convert implicitly to QString, as DefaultScanName and
 * DefaultStressTitle show by returning one. Being constexpr, they exist before any dynamic
 * initialisation, so the defaults of SimSettings, StressSet and FileListHistory can be built from
 * them. No constant depends on another, and the numbers do not rise throughout, so a new number
 * must be checked against the whole list, not just its neighbours.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText DefaultPlotMark{2654, "Kelo - X-ray Powder Diffraction"};
constexpr ResText XAxisCaption{2754, "X-axis Caption"};
constexpr ResText GraphTitleTip{5141, "Graph/Report Title"};
constexpr ResText DefaultQuantTitle{8000, "Quantitative Analysis from Profile-Fitted Peaks"};
constexpr ResText StressTitle{9000, "Calculate Residual Stress from Peak Shifts"};
// Default of both the FileName and the Title of a simulated scan, so a change here alters the two
// together.
constexpr ResText NewScan{30003, "NEWSCAN"};
// Fills the Path of entry 0 in FileListHistory, where other entries hold a folder and a mask. Code
// that reads Path as a folder must tell this entry apart.
constexpr ResText ShowAllRecentFiles{30004, "(Show All Recent Files)"};

constexpr ResText ConstantFwhmCurve{30120, "Constant FWHM"};
constexpr ResText DiffractometerCurve{30121, "Diffractometer"};
constexpr ResText Silicon1Curve{30122, "NBS Silicon-1"};
constexpr ResText Silicon2Curve{30123, "NBS Silicon-2"};
constexpr ResText SynchrotronCurve{30124, "Synchrotron"};
constexpr ResText FilmCurve{30125, "Debye-Scherrer Film"};

constexpr ResText SamplePatternFiles{30020, "XRD Pattern Files"};
constexpr ResText QlvAsciiFiles{30021, "QLV Ascii Pattern Files"};
constexpr ResText KeloAsciiFiles{30022, "KELO Ascii Pattern Files"};
constexpr ResText KeloBackgroundFiles{30023, "KELO Background Curves"};
constexpr ResText KeloBinaryFiles{30024, "KELO Binary Pattern Files"};
constexpr ResText ForeignAsciiFiles{30025, "KELO Ascii Import Pattern Files"};
constexpr ResText TessaroDumpFiles{30026, "QLV Tessaro Dump Pattern Files"};
constexpr ResText NimbrelAsciiFiles{30027, "QLV Nimbrel Ascii Pattern Files"};
constexpr ResText PattsimBinaryFiles{30028, "QLV Pattsim Binary Pattern Files"};
constexpr ResText XmlFiles{30029, "XML Document Pattern Files"};
constexpr ResText Rint2000Files{30031, "RINT-2000 Binary Pattern Files"};
constexpr ResText RintAsciiFiles{30032, "RINT Ascii Export Pattern Files"};
constexpr ResText RintRawFiles{30033, "RINT Binary Raw Pattern Files"};
constexpr ResText RigakuPcFiles{30034, "Rigaku PC Binary Pattern Files"};
constexpr ResText RigakuVaxFiles{30035, "Rigaku VAX Binary Pattern Files"};
constexpr ResText DiffracPlusFiles{30041, "Bruker Diffrac-Plus Pattern Files"};
constexpr ResText SiemensVaxFiles{30042, "Siemens VAX Binary Pattern Files"};
constexpr ResText DiffracAt2Files{30043, "Siemens Diffrac-AT V2 Pattern Files"};
constexpr ResText DiffracAt3Files{30044, "Siemens Diffrac-AT V3 Pattern Files"};
constexpr ResText PhilipsXmlFiles{30050, "Philips PC-XML Ascii Pattern Files"};
constexpr ResText PhilipsRdFiles{30051, "Philips PC-APD (V3) Pattern Files"};
// Has the same English text as PhilipsRdFiles, so only the constant or its number, 30052 against
// 30051, tells the two apart.
constexpr ResText PhilipsSdFiles{30052, "Philips PC-APD (V3) Pattern Files"};
constexpr ResText PhilipsAsciiFiles{30053, "Philips PC-APD Ascii Pattern Files"};
constexpr ResText Philips2DFiles{30054, "Philips PC-APD (2D) Pattern Files"};
constexpr ResText Philips1710Files{30055, "Philips 1710 Ascii Pattern Files"};
constexpr ResText Philips1700Files{30056, "Philips 1700 Ascii Pattern Files"};
constexpr ResText PhilipsStressFiles{30057, "Philips X-Pert Residual Stress Files"};
constexpr ResText ScintagNtFiles{30061, "Scintag NT Binary Pattern Files"};
constexpr ResText ScintagPcFiles{30062, "Scintag PC Binary Pattern Files"};
constexpr ResText ScintagVaxFiles{30063, "Scintag VAX Binary Pattern Files"};
constexpr ResText ScintagAsciiFiles{30064, "Scintag Ascii Pattern Files"};
constexpr ResText Pdf3Files{30070, "ICDD PDF3 Ascii Pattern Files"};
constexpr ResText CifFiles{30071, "IUCr CIF Powder Pattern Files"};
constexpr ResText NewmodFiles{30072, "Newmod Clay Simulation Files"};
constexpr ResText JcampDxFiles{30073, "JCAMP-DX Ascii Pattern Files"};
constexpr ResText ShimadzuFiles{30074, "Shimadzu Binary Pattern Files"};
constexpr ResText SietronicsFiles{30075, "Sietronics Ascii Pattern Files"};
constexpr ResText XYColumnsFiles{30076, "X-Y Column Ascii Pattern Files"};

// Whole pattern fitting: the captions and descriptions of the refinable parameters.
constexpr ResText WpfZO{41912, "ZO"};
// A caption and its description are separate constants tied by name only: WpfSD goes with
// WpfSDTip. Nothing in the types keeps such a pair together.
constexpr ResText WpfSD{41267, "SD"};
constexpr ResText WpfAD{41268, "AD"};
constexpr ResText WpfFS{41269, "FS"};
constexpr ResText WpfMC{41270, "MC"};
constexpr ResText WpfA2{41271, "A2"};
constexpr ResText WpfEC{41272, "EC"};
constexpr ResText WpfBF{41273, "BF"};
constexpr ResText WpfZOTip{41274, "Zero Offset of Goniometer - 2Theta"};
// The cosine takes theta, half the plotted angle: at 2-theta 60 the factor is cos(30) = 0.866.
constexpr ResText WpfSDTip{41275, "Specimen Displacement - Cos(Theta)"};
// The factor changes sign at 2-theta 90: cot(60) = 0.577, cot(120) = -0.577. It grows without
// limit towards 2-theta 0.
constexpr ResText WpfADTip{41276, "Axial Divergence - Cot(2Theta)"};
constexpr ResText WpfFSTip{41277, "Film Shrinkage or Expansion - FS * 2Theta"};
constexpr ResText WpfMCTip{41278, "Monochromator Correction for LP Factor"};
constexpr ResText Alpha2Extra{40407, "FWHM-Extra of K-alpha2 Peaks"};
// Unlike the displacement text, this one takes the sine of the full 2-theta, so the factor peaks
// at 90, where it is 1, and is 0.5 at 30.
constexpr ResText WpfECTip{41279, "Specimen Eccentricity - EC * Sin(2Theta)"};
constexpr ResText WpfBFTip{41280, "Spare Instrument Term (no correction uses it)"};
constexpr ResText WpfP0{41281, "p0"};
constexpr ResText WpfP1{41282, "p1"};
// Describes WpfP0 and WpfP1 together and spells their captions out, so renaming a caption means
// changing this text too. With p0 = 0.5 and p1 = 0.005 the value at 2-theta 40 is 0.7.
constexpr ResText WpfMixTip{41283, "Exponent/Lorentzian = p0 + p1 * 2Theta"};
constexpr ResText WpfS0{41284, "s0"};
constexpr ResText WpfS1{41285, "s1"};
// At angle 0 the exponential is 1 and the skewness equals s0; a positive s1 makes it fade as the
// angle rises, and s1 = 0 keeps it constant.
constexpr ResText WpfSkewTip{41286, "Skewness/Asymmetry = s0 * exp(-s1 * 2T^2)"};
constexpr ResText WpfPS{41287, "PS"};
constexpr ResText WpfSF{41288, "SF"};
constexpr ResText WpfTF{41289, "TF"};
constexpr ResText WpfTS{41290, "TS"};
constexpr ResText WpfO1{41291, "O1"};
constexpr ResText WpfO2{41292, "O2"};
constexpr ResText WpfScaleTip{41293, "Overall Intensity Scale Factor"};
constexpr ResText WpfTFTip{41294, "Overall Temperature Factor (B)"};
constexpr ResText WpfTSTip{41295, "Thin Specimen Absorption Correction"};
constexpr ResText WpfPOTip{41296, "Preferred Orientation Correction"};
constexpr ResText WpfLatticeRecip{41297, "Lattice Reciprocal"};
constexpr ResText WpfAlphaRecip{41298, "Alpha Reciprocal"};
constexpr ResText WpfBetaRecip{41299, "Beta Reciprocal"};
constexpr ResText WpfGammaRecip{41300, "Gamma Reciprocal"};
// A polynomial in 2-theta itself: f0 = 0.1, f1 = 0.001 and f2 = 0.00001 give 0.1 + 0.04 + 0.016 =
// 0.156 at 40 degrees.
constexpr ResText WpfFwhmTip{41301, "FWHM = f0 + f1 * 2Theta + f2 * 2Theta^2"};
// T is theta here, not 2-theta. At 2-theta 90 the tangent is 1, so the width is simply t0 + t1 +
// t2.
constexpr ResText TanThetaTip{40419, "FWHM = t0 + t1 * Tan(T) + t2 * Tan(T)^2"};
constexpr ResText WpfIndividualFwhm{41302, "Individual FWHM"};
// If a number is appended, the percent sign and its digits look like a place marker to
// QString::arg, as in "I%1".
constexpr ResText WpfIndividualI{41303, "Individual I%"};
constexpr ResText WpfT2{41304, "T2"};
constexpr ResText WpfHT{41305, "HT"};
constexpr ResText WpfFW{41306, "FW"};
constexpr ResText WpfSH{41307, "SH"};
constexpr ResText WpfSK{41308, "SK"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Height{1661, "Height"};
constexpr ResText Fwhm{1648, "FWHM"};
// Names one value with two meanings, as in ChosenShape: the exponent for Pearson VII, the
// Lorentzian fraction for the pseudo-Voigt. WpfMixTip gives the same quantity as a function of
// angle.
constexpr ResText WpfSHTip{41309, "Exponent/Lorentzian"};
constexpr ResText WpfSKTip{41310, "Skewness/Asymmetry"};
constexpr ResText AmorphousPeak{40577, "Amorphous Peak"};
constexpr ResText WpfBackCoef{41311, "Background Coefficient"};
constexpr ResText WpfAtomCoord{41312, "Atomic Coordinate"};
// Names the B of a single atom, whereas WpfTFTip names the overall one, so the two texts are not
// interchangeable.
constexpr ResText WpfAtomB{41313, "Atomic B(iso)"};
constexpr ResText WpfAtomOcc{41314, "Atomic Occupancy"};

} // namespace kelo::Str
