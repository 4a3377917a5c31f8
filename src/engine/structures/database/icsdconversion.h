// The compact structure databases built from the ICSD: every entry read, calculated and appended to the full set
// "ICSD-ALL", and the minerals also to "ICSD-MIN".
#pragma once

#include "engine/structures/calculation/powder.h"
#include "engine/structures/readstate.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kelo {

/// An entry of the ICSD: its collection code and its place in the database or the index.
struct IcsdCode {
    int Code = 0;
    int Entry = 0; // the IDNUM of the database form, the entry number of the index files
};

/// All entries, by rising collection code. Throws Error when the ICSD cannot be read; none when an index file of
/// its entry file is missing, which a message names.
std::vector<IcsdCode> IcsdEntryList(const QString& icsdPath);

/// One structure as the conversion has read and calculated it.
struct ConvertedEntry {
    int Code = 0;
    const Structure* Value = nullptr;
    const CalcResult* Pattern = nullptr; // null when the pattern could not be calculated, or should not be listed
    bool Mineral = false;
    bool FormulaAtomsMissing = false; // of the entry's formula, some atoms have no site
};

struct IcsdConversion {
    QString IcsdPath;
    QString Folder; // of the sets, and of their log
    Radiation Source;
    StructRec Settings;                                   // of the calculation
    std::function<bool(double)> Proceed;                  // asked once per entry; false stops with what is done
    std::function<bool(const ConvertedEntry&)> Converted; // for the d-I lists; false stops. Not asked of an entry
                                                          // whose group was read as the nearest one of the table
    bool DefaultOxStates = false;  // neutral atoms of non-metallic structures take their usual charge first
    bool CompactSets = true;       // false: the entries are only read and calculated, and no set is touched
    std::vector<IcsdCode> Entries; // as IcsdEntryList gives them, when they have been read already
};

struct IcsdConversionResult {
    int Entries = 0;  // in the ICSD
    int Read = 0;     // and appended to ICSD-ALL
    int Minerals = 0; // appended to ICSD-MIN too
    int Unreadable = 0;
    bool Stopped = false;
};

struct IcsdEntry;

/// Reads the entries in turn while `conversion.Proceed` lets it go on, and hands each to `take` as it was read: none
/// when there was nothing to read. `take` returns false to stop. Returns whether the run was stopped.
bool ForEachIcsdEntry(const IcsdConversion& conversion, const std::vector<IcsdCode>& codes,
                      const std::function<bool(const IcsdCode&, const std::optional<IcsdEntry>&)>& take);

/// The structure of an entry that was read whole, with its collection code; none for any other, after logging an entry
/// that was read in part.
std::optional<Structure> CompleteEntryStructure(const IcsdCode& code, const std::optional<IcsdEntry>& entry);

/// What the quiet calculation of entry `code` found, in the log: no reflection in its range, b(i,j) cross terms taken
/// as halved, invalid anisotropic values (which also go into the structure's note), no intensity.
void LogCalcFindings(int code, Structure& structure, const StructureReadState& state, const CalcResult& pattern);

/// The pattern of a structure read from the ICSD, quietly, with its findings logged under `code`; one without
/// intensities when it cannot be calculated.
CalcResult CalcEntryPattern(Structure& structure, const Radiation& source, int code, const StructureReadState& state);

/// The usual oxidation state of an element: +1 for the alkali metals, copper, silver and gold, -2 for oxygen and so on;
/// 0 for the others.
int DefaultOxidationState(int atomicNumber);

/// Gives every neutral atom its element's usual charge and the scattering factor of that ion; true when one changed.
bool AssignDefaultOxStates(Structure& structure);

/// The share in percent of the formula's electrons (hydrogen aside) whose element no atom of the structure has; none
/// when nothing is missing.
std::optional<int> FormulaAtomsMissing(const QString& formula, const Structure& structure);

/// Builds both sets beside the old ones and puts them in place only when the run ends, stopped or not, so that a run
/// that fails leaves the old sets; without `CompactSets` only hands the entries on. Throws Error.
IcsdConversionResult BuildCompactDatabases(const IcsdConversion& conversion);

} // namespace kelo
