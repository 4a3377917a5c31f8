/*
 * Holds the explorer's texts, each a number paired with its wording: first the file types, then
 * messages. BuiltInTypeRows in typelist.cpp lists the type texts in the order of their constants,
 * so the digits in a constant's name are the type's number in scan masks and in the folder cache.
 * It splits each text at its first colon into pattern and label and drops the colon and the one
 * blank after it, so a type text has to keep that form. Reordering the types would change what the
 * numbers in an existing cache mean.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The pattern before the colon has to be exactly five characters long. TypePattern takes the first
// five, and TypeMask takes the three after "*.", so this text gives "*.sav" and the mask entry
// sav(0).
constexpr ResText ExplorerType0{5701, "*.sav: Kelo Saved Works"};
constexpr ResText ExplorerType1{5702, "*.qlv: QLV Pattern Files"};
constexpr ResText ExplorerType2{5703, "*.dif: Kelo Pattern Files"};
constexpr ResText ExplorerType3{5704, "*.bkg: Kelo Background Curves"};
// Labels need not be unique: this one equals that of "*.dif", and only the pattern tells the two
// rows apart.
constexpr ResText ExplorerType4{5705, "*.bin: Kelo Pattern Files"};
constexpr ResText ExplorerType5{5706, "*.dbx: Tessaro Buffer Dumps"};
constexpr ResText ExplorerType6{5707, "*.xda: Nimbrel Pattern Files"};
constexpr ResText ExplorerType7{5708, "*.xml: XML Document Files"};
constexpr ResText ExplorerType8{5709, "*.cmb: Pattsim Simulation Files"};
constexpr ResText ExplorerType9{5710, "*.raw: XRD Raw Pattern Files"};
// The blank before the colon pads the extension to three characters. Without it the mask would
// take "sd" and the Tab that follows it in the row, and TypeIndexOf, which looks for "sd" and a
// blank, would find no such file.
constexpr ResText ExplorerType10{5711, "*.sd : Philips Pattern Files"};
constexpr ResText ExplorerType11{5712, "*.rd : Scintag Pattern Files"};
constexpr ResText ExplorerType12{5713, "*.rsc: X-pert Residual Stress Files"};
constexpr ResText ExplorerType13{5714, "*.pd3: ICDD PDF3 Pattern Files"};
constexpr ResText ExplorerType14{5715, "*.cif: Crystallography Info. Files"};
constexpr ResText ExplorerType15{5716, "*.csf: Kelo Crystal Structure Files"};
constexpr ResText ExplorerType16{5717, "*.pwd: QLV Crystal Structure Files"};
constexpr ResText ExplorerType17{5718, "*.tru: Newmod Clay Simulation Files"};
constexpr ResText ExplorerType18{5719, "*.jdx: JCAMP-DX Pattern Files"};
constexpr ResText ExplorerType19{5720, "*.cpi: Sietronics Pattern Files"};
constexpr ResText ExplorerType20{5721, "*.txt: Generic Ascii Files"};
constexpr ResText ExplorerType21{5722, "*.asc: Generic Pattern Files"};
// Number 22 is the first past PatternTypes, which covers 0 to 21. A type inserted above this one
// moves that boundary, and the constant in typelist.h has to move with it.
constexpr ResText ExplorerType22{5723, "*.dat: Generic Data Files"};
constexpr ResText ExplorerType23{5724, "*.pks: Kelo Peak Listing Files"};
constexpr ResText ExplorerType24{5725, "*.pid: Kelo Peak Search Reports"};
constexpr ResText ExplorerType25{5726, "*.pkc: Kelo Peak Comparison Reports"};
constexpr ResText ExplorerType26{5727, "*.idc: Kelo Peak ID Compact Reports"};
constexpr ResText ExplorerType27{5728, "*.ide: Kelo Peak ID Extended Reports"};
constexpr ResText ExplorerType28{5729, "*.dsp: Kelo D and I% Listing Files"};
constexpr ResText ExplorerType29{5730, "*.aid: Kelo DUZO d-I Listing Files"};
constexpr ResText ExplorerType30{5731, "*.pft: Kelo Profile Fitting Files"};
constexpr ResText ExplorerType31{5732, "*.fit: Kelo Profile Fitting Reports"};
// A file gets its type by its extension alone, so any file ending in .pdf is number 32, whatever
// it holds.
constexpr ResText ExplorerType32{5733, "*.pdf: Kelo PDF Overlay Lists"};
constexpr ResText ExplorerType33{5734, "*.plf: Kelo PDF Retrieval Lists"};
constexpr ResText ExplorerType34{5735, "*.own: Kelo PDF Number and RIR Lists"};
constexpr ResText ExplorerType35{5736, "*.who: Kelo Mineral/Phase Name Lists"};
constexpr ResText ExplorerType36{5737, "*.gsm: Kelo Search/Match Hit Lists"};
constexpr ResText ExplorerType37{5738, "*.wpf: Kelo WPF Refinement Controls"};
constexpr ResText ExplorerType38{5739, "*.rrp: Kelo WPF Refinement Reports"};
constexpr ResText ExplorerType39{5740, "*.srm: Kelo Theta Calibration Reports"};
constexpr ResText ExplorerType40{5741, "*.hkl: Kelo XRD Reflection Listing"};
constexpr ResText ExplorerType41{5742, "*.abc: Kelo Cell Refinement Reports"};
constexpr ResText ExplorerType42{5743, "*.sta: Kelo Pattern Statistics Files"};
constexpr ResText ExplorerType43{5744, "*.sum: Kelo Peak Painting Reports"};
constexpr ResText ExplorerType44{5745, "*.mac: Kelo Peak Characterizations"};
constexpr ResText ExplorerType45{5746, "*.rir: Kelo RIR-Quantitative Reports"};
constexpr ResText ExplorerType46{5747, "*.lcc: Kelo Lattice Constant Reports"};
constexpr ResText ExplorerType47{5748, "*.szs: Kelo Size and Strain Reports"};
constexpr ResText ExplorerType48{5749, "*.ksi: Kelo Residual Stress Reports"};
constexpr ResText ExplorerType49{5750, "*.cdg: Kelo Cell Data Graphing Files"};
constexpr ResText ExplorerType50{5751, "*.int: Kelo Rapid-Assay Internal Plots"};
constexpr ResText ExplorerType51{5752, "*.ext: Kelo Rapid-Assay External Plots"};
constexpr ResText ExplorerType52{5753, "*.spk: Kelo Rapid-Assay Spiking Plots"};
constexpr ResText ExplorerType53{5754, "*.ucc: Kelo Unit Cell Content Files"};
constexpr ResText ExplorerType54{5755, "*.dis: Kelo Bond Distances and Angles"};
constexpr ResText ExplorerType55{5756, "*.sfs: Kelo Similar Pattern File Lists"};
constexpr ResText ExplorerType56{5757, "*.not: Kelo and Talvern Note Files"};
constexpr ResText ExplorerType57{5758, "*.wmf: Windows Metafiles"};
// The three types from here on are the ones that PictureTypes counts from the end of the built-in
// list; "*.wmf" just above is not among them.
constexpr ResText ExplorerType58{5759, "*.bmp: Bitmap Image Files"};
constexpr ResText ExplorerType59{5760, "*.jpg: JPEG Image Files"};
// Number 60 closes the list of 61. A further type needs its constant, its entry in the table of
// BuiltInTypeRows and a new BuiltInTypes.
constexpr ResText ExplorerType60{5761, "*.gif: GIF Image Files"};

constexpr ResText NoFileTypeSelected{59053, "No File Type Selected!"};
// Files come first here and folders second. The Str namespace keeps this text apart from the
// ScanTotals struct, which holds the figures.
constexpr ResText ScanTotals{59054, "Scan Totals: %1 Files in %2 Folder(s)"};
// The order is the reverse of ScanTotals: %1 is the folders and %2 the files.
constexpr ResText TreeTotals{59055, "%1 Folder(s) with %2 Files"};
constexpr ResText NameInUse{1054, "File Already Exists with Given Name!"};
constexpr ResText InvalidFilenameSpec{30142, "Invalid Filename Specification!"};
constexpr ResText SearchingIndex{40134, "Searching [%1]"};

} // namespace kelo::Str
