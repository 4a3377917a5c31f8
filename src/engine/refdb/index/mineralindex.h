#pragma once

// The mineral names of a database: the .mid file for looking one up, and the .who file that lists them.

#include "engine/refdb/index/indexwriter.h"

namespace kelo {

/// A letter and three digits, the same for names that sound alike.
QString SoundexCode(const QString& name);

struct MineralRec {
    static constexpr int NameLength = 16;

    int Group = 0; // the line of the .grp file, from 1; 0 none
    CardId Id;
    QString Name;
    QString Soundex;
};

/// Throws Error.
std::vector<MineralRec> ReadMineralIndex(const QString& path);

/// Collects the minerals among the cards of a database.
class MineralIndexWriter {
public:
    void Add(const ReferencePattern& pattern);
    /// Writes nothing when there was no mineral.
    void WriteTo(IndexWriter& database) const;

private:
    std::vector<MineralRec> m_minerals;
    QStringList m_lines;
};

} // namespace kelo
