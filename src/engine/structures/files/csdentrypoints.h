// What the lists of the program's compact structure databases take from a database file's header, and the editorial
// text of a database structure from the exchange file saved for it.
#pragma once

#include <QString>

#include <optional>

namespace kelo {

struct CsdCount {
    bool Valid = false;  // the file has the tag and no negative count
    int Count = 0;       // structures
    int SecondCount = 0; // the header's second count
    QString Description; // "user.csd <1234 Structures @date>", for a file that was named
};

/// The header of `file`, or of the default database file when it is empty; a bare name lies in the structure-database
/// folder. Never throws: a file that cannot be read is not valid.
CsdCount CsdCountText(const QString& file);

/// The editorial text of the first file "stem_*.csf" of the folder; none without such a file or "EDIT: " line.
std::optional<QString> EditorialFromCsf(const QString& folder, const QString& stem);

} // namespace kelo
