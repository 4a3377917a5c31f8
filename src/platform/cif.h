// The data blocks of a CIF 1.1 file: its items and its loops, from a tokenizer that knows quotes, text fields,
// comments and reserved words.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelo {

/// A value as written; "." (inapplicable) and "?" (unknown) are kept apart from the same texts in quotes.
struct CifItemValue {
    QString Text;
    bool Quoted = false; // in quotes or a text field

    bool IsMissing() const { return !Quoted && (Text == u"?" || Text == u"."); }
};

struct CifLoopTable {
    QStringList Names; // in lower case
    std::vector<std::vector<CifItemValue>> Rows;
    int UnfilledLine = 0; // of a loop whose last row lacks values, which are left out

    /// The column of the name, or -1.
    int Column(const QString& name) const { return int(Names.indexOf(name)); }
};

/// One data name and its value, or one loop, in the order of the file.
struct CifBlockEntry {
    QString Name; // in lower case; empty for a loop
    CifItemValue Value;
    int Loop = -1; // index into CifDataBlock::Loops
};

struct CifDataBlock {
    QString Name;
    std::vector<CifBlockEntry> Entries;
    std::vector<CifLoopTable> Loops;

    /// The value of an item outside loops, or of the single row of a loop; none when the file lacks it or gives "?".
    std::optional<CifItemValue> Item(const QString& name) const;
};

/// Throws Error for a text field or quote that does not end, an item without a value, and a file without a data block.
std::vector<CifDataBlock> ParseCifFile(const QString& text);

} // namespace kelo
