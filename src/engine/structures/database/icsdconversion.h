// The compact structure databases built from the ICSD: every entry read, calculated and appended to the full set
// "ICSD-ALL", and the minerals also to "ICSD-MIN".
#pragma once

#include "engine/structures/calculation/powder.h"

#include <QString>

#include <functional>
#include <vector>

namespace kelo {

/// An entry of the ICSD: its collection code and its place in the database or the index.
struct IcsdCode {
    int Code = 0;
    int Entry = 0; // the IDNUM of the database form, the entry number of the index files
};

/// All entries, by rising collection code. Throws Error when the ICSD cannot be read.
std::vector<IcsdCode> IcsdEntryList(const QString& icsdPath);

/// One structure as the conversion has read and calculated it.
struct ConvertedEntry {
    int Code = 0;
    const Structure* Value = nullptr;
    const CalcResult* Pattern = nullptr; // null when the pattern could not be calculated
    bool Mineral = false;
};

struct IcsdConversion {
    QString IcsdPath;
    QString Folder; // of the sets, and of their log
    Radiation Source;
    StructRec Settings;                                   // of the calculation
    std::function<bool(double)> Proceed;                  // asked once per entry; false stops with what is done
    std::function<bool(const ConvertedEntry&)> Converted; // for the d-I lists; false stops
};

struct IcsdConversionResult {
    int Entries = 0;  // in the ICSD
    int Read = 0;     // and appended to ICSD-ALL
    int Minerals = 0; // appended to ICSD-MIN too
    int Unreadable = 0;
    bool Stopped = false;
};

/// Builds both sets beside the old ones and puts them in place only when the run ends, stopped or not, so that a run
/// that fails leaves the old sets. Throws Error.
IcsdConversionResult BuildCompactDatabases(const IcsdConversion& conversion);

} // namespace kelo
