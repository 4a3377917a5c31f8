/*
 * Holds the wording of the card texts as constants that each pair a number with an English text.
 * They are labels put before a value, meanings of a card's codes, names of its sources, and
 * messages about d-spacings calculated from a cell. A label is joined directly to its value, so
 * its closing sign or blank is part of it, while a text with %1 or %2 is a template to be filled
 * in.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The labels of a card's texts.
constexpr ResText NoteLabel{837, "NOTE: "};
constexpr ResText ReferenceLabel{3132, "Ref: "};
constexpr ResText RadiationLabel{3507, "Radiation="};
constexpr ResText LambdaLabel{3508, "Lambda="};
constexpr ResText CalibrationLabel{3509, "Calibration="};
constexpr ResText RirLabel{3511, "I/Ic(RIR)="};
constexpr ResText DensityCalcLabel{3514, "Density(c)="};
constexpr ResText DensityMeasLabel{3515, "Density(m)="};
constexpr ResText MolWeightLabel{3516, "Mwt="};
constexpr ResText VolumeLabel{3517, "Vol="};
constexpr ResText StrongLinesLabel{3518, "Strong Lines: "};
// Ends without a sign or blank, unlike the labels before it, so a value joined directly would run
// into it.
constexpr ResText QualityLabel{3519, "QM"};
constexpr ResText MeltingPointLabel{3533, "mp="};
constexpr ResText CellLabel{7106, "CELL: "};
constexpr ResText FilterLabel{30201, "Filter"};

// What its codes stand for.
constexpr ResText PeakHeight{1642, "Peak Height"};
constexpr ResText PeakArea{1643, "Peak Area"};
constexpr ResText StarQuality{3138, "Star(S)"};
constexpr ResText IndexedQuality{3139, "Indexed(I)"};
constexpr ResText BlankQuality{3140, "Blank(B)"};
constexpr ResText DoubtfulQuality{3141, "Doubtful(O)"};
constexpr ResText CalculatedQuality{3142, "Calculated(C)"};
constexpr ResText SingleCrystal{3146, "Single Crystal"};
constexpr ResText PowderDiffraction{3147, "Powder Diffraction"};
constexpr ResText ProfileAnalysis{3148, "Profile Analysis"};
constexpr ResText Diffractometer{3160, "Diffractometer"};
constexpr ResText Guinier{3161, "Guinier"};
constexpr ResText DebyeScherrer{3162, "Debye-Scherrer"};
constexpr ResText Gandolfi{3163, "Gandolfi"};
constexpr ResText Densitometer{3164, "Densitometer"};
constexpr ResText FilmVisual{3165, "Film/Visual"};
constexpr ResText OtherUnknown{3166, "Other/Unknown"};
constexpr ResText Unknown{3167, "(Unknown)"};
constexpr ResText Calculated{3168, "Calculated"};
constexpr ResText InternalStandard{3170, "Internal"};
constexpr ResText ExternalStandard{3171, "External"};
constexpr ResText CommonClass{3175, "Common(+)"};
constexpr ResText IntermediateClass{3176, "Intermediate"};
constexpr ResText UncommonClass{3177, "Uncommon(?)"};
constexpr ResText PdfClass{3333, "Kelo's PDF Class"};
constexpr ResText PdfQualityMark{3532, "PDF Quality Mark"};
constexpr ResText Deleted{3535, "Deleted"};

// Where it comes from.
constexpr ResText LevelOnePdf{3005, "Level-1 PDF"};
constexpr ResText NistCrystalData{3130, "NIST Crystal Data"};
constexpr ResText KelosUserfile{3131, "KELO's Userfile"};
constexpr ResText Ibid{3133, "Ibid."};
constexpr ResText FileMissing{3506, "%1 missing!"};
// SourceText puts the number from the card id's flags for %1 and the date from the data path file
// for %2, or "?" when that date is empty.
constexpr ResText CalculatedFromIcsd{7083, "Calculated from FIZ#%1 (ICSD @%2) by Kelo 6.x"};
// Here %2 is the file part of the source, not a date as in the text above.
constexpr ResText CalculatedFromCsd{7084, "Calculated from CSD#%1 (%2) by Kelo 6.x"};
constexpr ResText FileWord{30000, " File"};

// d-spacings from its cell.
constexpr ResText LatticeConstantsMissing{40937, "Lattice Constants Missing"};
constexpr ResText MillerIndicesRequired{40938, "Miller Indices (hkl) Required for Calculation!"};
constexpr ResText MatchingOverlayNotFound{40939, "Matching PDF Overlay Not Found!"};
constexpr ResText SpacingsReplaced{40940, "d-Spacings Replaced in Overlay [%1]"};

} // namespace kelo::Str
