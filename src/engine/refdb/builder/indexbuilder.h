#pragma once

// Making the index files of a licensed database, one set for each subfile.

#include "engine/model/cards.h"

namespace kelo {

enum class IndexSource { PdfDataFile, CrystalData, Relational };

/// The subfiles that can be made from a source. Subfile::None stands for all its cards.
std::vector<Subfile> SubfilesOf(IndexSource source);

/// The base name of a subfile's index files, such as "PDF-Minerals".
QString SubfileDBName(IndexSource source, Subfile subfile);

struct IndexJob {
    IndexSource Source = IndexSource::PdfDataFile;
    QString Path; // of the data file, or "RDB-" and the name of the data source
    std::vector<Subfile> Subfiles;
};

struct IndexOutcome {
    bool Done = false; // else it was stopped or could not start, and the old index files are untouched
    int Cards = 0;     // that were read
    int Rejected = 0;  // for want of a number, a name or formula, or of lines or a cell to search by
};

/// Shows its progress and stops on ESC. The new files replace the old ones all at once, at the very end; the source
/// is then remembered in the settings, and the table of databases loaded again. Throws Error.
IndexOutcome BuildIndex(const IndexJob& job);

} // namespace kelo
