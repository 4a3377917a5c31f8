// The reflection listing of a fitting phase, laid out as the structure window lists reflections, and the choices
// that the user makes in it line by line: which individual intensities and widths the refinement leaves alone, and
// typed widths.
#pragma once

#include "engine/core/table.h"
#include "engine/model/calcpattern.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/wholefit/sizestrain.h"

#include <optional>
#include <vector>

namespace kelo {

struct PhaseListing {
    Table List;
    std::vector<int> Lines;      // per row from 0, the number of its line within the phase, from 1
    int IntensityColumn = 0;     // of the intensity; the next column belongs to it for the mouse
    int WidthColumn = -1;        // of the individual FWHM, followed by its ESD; -1 without individual widths
    bool IntensityHolds = false; // the intensity cells show and take the hold markers
};

/// The index, d, 2-theta and intensity of a reflection of the fit as the structure calculation lists reflections.
CalcReflRec CalcReflOf(const PhaseReflection& line);

/// Reflections of the fit as the structure calculation lists them.
ReflectionList AsReflectionList(const std::vector<PhaseReflection>& reflections);

/// The reflections merged into lines as whole pattern fitting merges them, none dropped.
MergedLineList MergedList(ReflectionList reflections, double lambda);

/// The reflections of a fitting phase as the reflection tables take them, and the columns that they choose.
struct PhaseReflectionRows {
    ReflectionList List;
    ReflTableOptions Layout;
};

/// `lines`, reflections of phase `phase` such as PhaseReflections gives, strongest at 100: |F| and m of a structure
/// phase, or the ESD and reference intensity of a structureless one (of a variable slit with `thetaSlit`,
/// ReferenceIntensity), and with individual widths the FWHM and its ESD.
PhaseReflectionRows FittingReflectionRows(const WPFModel& model, const WPFData& data, int phase,
                                          const std::vector<PhaseReflection>& lines, bool thetaSlit);

/// The reflections of phase `phase` over the pattern, strongest at 100: "#", the index columns, 2-theta, d and I,
/// then |F| and m of a structure phase or the ESD, I(r) and the difference of a structureless one, and with
/// individual widths the FWHM and its ESD. A held line intensity and a held width start with "*".
PhaseListing ListPhaseReflections(const WPFModel& model, const WPFData& data, const WPFOptions& options, int phase);

/// The same listing of `lines`, reflections of phase `phase` such as PhaseReflections gives, strongest at 100.
PhaseListing ListPhaseReflections(const WPFModel& model, const WPFData& data, int phase,
                                  const std::vector<PhaseReflection>& lines, bool thetaSlit);

/// Holds or releases the individual intensity of reference line `line` of a structureless phase that refines them;
/// answers whether it changed. The strongest line stays held; a released line without a refined intensity starts
/// from 1 % of the phase's strongest one.
bool ToggleIntensityHold(WPFModel& model, int phase, int line);

/// Holds or releases the individual FWHM entry that covers line `line`; false without one.
bool ToggleWidthHold(WPFModel& model, int phase, int line);

/// The FWHM typed for line `line` into the entry that covers it: the leading number of the text, at least five steps
/// of the scan and at most the largest individual FWHM; its ESD is forgotten. Answers the value stored, or nothing
/// without an entry.
std::optional<float> StoreTypedWidth(WPFModel& model, int phase, int line, const QString& text, double step);

} // namespace kelo
