// The conversion of the ICSD into the program's own databases, and the check of what it made.
#pragma once

#include <functional>

namespace kelo {

/// What a conversion run makes.
enum class IcsdBuild {
    CompactSets = -1,   // the compact structure sets "ICSD-ALL" and "ICSD-MIN", on request with their patterns
    Check = 0,          // nothing: each calculated pattern is compared with its entry, calculated again, in the log
    ReferenceFiles = 1, // the calculated reference files "ICSD-ALL" and "ICSD-MIN" alone
};

struct IcsdCheckedEntry;

/// Runs the conversion of the ICSD that `RefDbPaths` names with the structure window's calculation settings, after
/// its questions. Ends before anything is changed, having said why, when a question is not answered with going on,
/// the ICSD is missing or the disk has too little room. `proceed` is asked with the share done. Returns whether the
/// run went through its entries. A check tells `checked` of each entry that it takes up. Throws Error.
bool BuildCSDFromICSD(IcsdBuild mode, const std::function<bool(double)>& proceed,
                      const std::function<void(const IcsdCheckedEntry&)>& checked = {});

} // namespace kelo
