// The phase sections of the text report of a whole pattern refinement: each phase's header, cell, parameters,
// atoms, symmetry operators, bonds, reflections and merged lines, the merged lines of all phases, and the
// scattering values of the atoms.
#pragma once

#include "engine/model/calcpattern.h"
#include "engine/wholefit/wpfrun.h"
#include "platform/restext.h"

#include <QStringList>

#include <vector>

namespace kelo {

/// The sections of the text report, by the bits of the fitting window's report options.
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

/// The sections that the reports hold: the fitting window's report options; until it has been opened, the
/// parameters, cells, atoms, weights and correlations.
inline int WPFReportParts = WPFReportPart::Standard;

/// The names of the sections, by bit: "Compact Formatting", "Atomic Parameters", ...
QStringList WPFReportPartNames();

/// How the report writes: its report options and the separator that they give.
struct ReportStyle {
    int Parts = WPFReportPart::Standard;
    bool Has(int part) const { return (Parts & part) != 0; }
    bool Compact() const { return Has(WPFReportPart::Compact); }
    /// An empty line where the report sets one apart, except in compact formatting.
    QString Separator() const { return Compact() ? QString() : QStringLiteral("\r\n"); }
};

/// The report's indent.
inline const QString ReportIndent = QStringLiteral("    ");

/// The header, cell, parameter and profile block of phase `p`; `pattern` tells whether the pattern has K-alpha-2
/// lines. Text with CR LF line ends, the last line left open.
QString WritePhaseSection(const WPFModel& model, int p, const ReportStyle& style, bool ka2Lines);

/// "Unit Cell Volume = 160.2 (A^3)" and with ", Dx = ... (g/cm^3), LAC = ... (1/cm)".
QString CellVolumeText(const Structure& structure);
QString CellDensityText(const Structure& structure);

/// The density of the structure's cell as its atoms fill it, in g/cm^3; that of its header where it has no atoms.
double CellDensity(const Structure& structure);

/// "Cubic" ... "Triclinic".
QString SystemName(CrystalSystem system);

/// "Cubic: F m -3 m, Z=4, cF8".
QString PhaseSpaceGroupLine(const Structure& structure);

/// The atom table of a structure phase.
QString WriteAtomTable(const WPFModel& model, int p, const ReportStyle& style);

/// The symmetry operators and the bonds of a structure phase's structure.
QString WriteSymmetryOperators(const Structure& structure, const ReportStyle& style);
QString WriteBonds(const Structure& structure, const ReportStyle& style);

struct PhaseReflection;

/// The merged lines of all phases stop before a phase whose reflections would take them past this.
constexpr std::size_t MostMergedReflections = 32500;

/// The reflections of phase `p` inside the fitted range, by rising 2-theta, their intensities times `scale`.
std::vector<PhaseReflection> FittedReflections(const WPFResult& result, const WPFData& data, int p, double scale);

/// The reflections of all phases in use inside the fitted range by falling d, their intensities times their scales,
/// each with its phase's number; the phases from the one that would take them past MostMergedReflections are left
/// out.
std::vector<PhaseReflection> AllPhaseReflections(const WPFResult& result, const WPFData& data);

/// The reflections `kept` of phase `p` under the heading "%1 Reflections in %2 degs >= %3 (m = multiplicity):", in
/// the columns of the fitting window's listing of the phase.
QString WriteReflectionListing(const WPFModel& model, const WPFData& data, int p,
                               const std::vector<PhaseReflection>& kept, const QString& range, const QString& cutoff,
                               const ReportStyle& style, bool thetaSlit);

/// The reflections merged into lines under `heading`, that of a phase, indented, or that of all phases, in the
/// columns of the structure window's merged lines with the source of each line.
QString WriteMergedLines(const std::vector<PhaseReflection>& kept, double lambda, ResText heading, const QString& range,
                         const QString& cutoff, const ReportStyle& style);

/// The reflections and merged lines of phase `p` inside the fitted range, as the report options ask.
QString PhaseLinesText(const WPFResult& result, const WPFData& data, int p, const ReportStyle& style);

/// The merged lines of all phases in use.
QString AllPhaseLines(const WPFResult& result, const WPFData& data, const ReportStyle& style);

/// The scattering values of every scattering type of the atoms, each once.
QString WriteScatteringValues(const WPFModel& model, const ReportStyle& style);

/// The first atom of each scattering type among the atoms of all phases.
std::vector<const AtomRec*> ScatteringTypeAtoms(const WPFModel& model);

/// The number mask of a scattering value: "0.000" below 10, "#0.00" below 100, else "#0.0".
QString ScatValueMask(double value);

} // namespace kelo
