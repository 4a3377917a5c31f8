#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText DefaultPlotMark{2654, "Kelo - X-ray Powder Diffraction"};
constexpr ResText XAxisCaption{2754, "X-axis Caption"};
constexpr ResText GraphTitleTip{5141, "Graph/Report Title"};
constexpr ResText DefaultQuantTitle{8000, "Quantitative Analysis from Profile-Fitted Peaks"};
constexpr ResText StressTitle{9000, "Calculate Residual Stress from Peak Shifts"};
constexpr ResText NewScan{30003, "NEWSCAN"};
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

} // namespace kelo::Str
