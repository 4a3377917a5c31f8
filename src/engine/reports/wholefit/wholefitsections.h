// The sections of the whole-fit report that the output options add: distances, reflections, merged and fitted lines,
// scattering factors, symmetry operators, size and strain, the data points and the notes.
#pragma once

#include "engine/wholefit/wpfrun.h"

#include <QStringList>

namespace kelo {

/// The sections of the text report, by the bits of the fitting window's output options.
namespace WPFReportPart {
enum : int {
    Compact = 1,
    Atoms = 2,
    Distances = 4,
    Lattice = 8,
    Reference = 16,
    Quantitative = 32,
    Reflections = 64,
    MergedLines = 128,
    FitLines = 256,
    ScatteringFactors = 512,
    SymmetryOperators = 1024,
    Correlations = 2048,
    Profile = 4096,
    SizeStrain = 8192,
    DataPoints = 16384,
    Notes = 32768,
    Default = Lattice | Quantitative,
    Standard = Atoms | Lattice | Reference | Quantitative | Correlations | Profile,
    All = 65535,
};
} // namespace WPFReportPart

/// The sections that the reports hold: the fitting window's output options; until it has been opened, the parameters,
/// cells, atoms, weights and correlations.
inline int WPFReportParts = WPFReportPart::Standard;

/// The names of the sections, by bit: "Compact Formatting", "Atomic Parameters", ...
QStringList WPFReportPartNames();

/// The sections of phase `p` that the parts ask for, among distances, reflections, merged and fitted lines,
/// scattering factors, symmetry operators and size and strain; `data` is the pattern of the refinement.
QStringList PhaseExtraSections(const WPFResult& result, const WPFData& data, int p, int parts);

/// The observed, calculated and difference counts of every point of the fitted range.
QStringList DataPointLines(const WPFResult& result, const WPFData& data);

} // namespace kelo
