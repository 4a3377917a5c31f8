// The data blocks of a Crystallographic Information File (CIF 1.1): its items and its loops, from a tokenizer that
// knows quotes, text fields, comments and reserved words. Structure files and powder patterns are read through it.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace kelo {

/// A value as written; "." (inapplicable) and "?" (unknown) are kept apart from the same texts in quotes.
struct CifItemValue {
    QString Text;
    bool Quoted = false; // in quotes or a text field

    bool IsMissing() const { return !Quoted && (Text == u"?" || Text == u"."); }
};

/// The rows of a loop, their values kept as one text and where each lies in it: a loop of a million rows takes about
/// the room of its characters, where a text of its own for each value took many times that.
class CifRows {
public:
    /// One row; its values are made as they are asked for.
    class Row {
    public:
        Row(const CifRows& rows, std::size_t first) : m_rows(&rows), m_first(first) {}
        CifItemValue operator[](qsizetype column) const { return m_rows->Value(m_first + std::size_t(column)); }
        qsizetype size() const { return m_rows->m_width; }

    private:
        const CifRows* m_rows;
        std::size_t m_first;
    };

    class Iterator {
    public:
        Iterator(const CifRows& rows, std::size_t row) : m_rows(&rows), m_row(row) {}
        Row operator*() const { return (*m_rows)[m_row]; }
        Iterator& operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_row == other.m_row; }

    private:
        const CifRows* m_rows;
        std::size_t m_row;
    };

    std::size_t size() const { return m_width == 0 ? 0 : m_places.size() / std::size_t(m_width); }
    bool empty() const { return m_places.empty(); }
    Row operator[](std::size_t row) const { return {*this, row * std::size_t(m_width)}; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

    /// Appends a row; every row has the values of the first.
    void push_back(const std::vector<CifItemValue>& row);

private:
    /// Where a value lies in the text of the values, and whether it was quoted.
    struct Place {
        quint32 At = 0;
        quint32 Length : 31 = 0;
        quint32 Quoted : 1 = 0;
    };

    CifItemValue Value(std::size_t index) const;

    QString m_text;
    std::vector<Place> m_places;
    qsizetype m_width = 0;
};

/// Data names are kept in lower case, with "_" for the dot of the newer files' names ("_cell.length_a").
struct CifLoopTable {
    QStringList Names;
    CifRows Rows;
    int UnfilledLine = 0; // of a loop whose last row lacks values, which are left out

    /// The column of the name, or -1.
    int Column(const QString& name) const { return int(Names.indexOf(name)); }
};

/// One data name and its value, or one loop, in the order of the file.
struct CifBlockEntry {
    QString Name; // empty for a loop
    CifItemValue Value;
    int Loop = -1; // index into CifDataBlock::Loops
};

struct CifDataBlock {
    QString Name;
    std::vector<CifBlockEntry> Entries;
    std::vector<CifLoopTable> Loops;

    /// The value of an item outside loops, or of the single row of a loop; none when the file lacks it or gives "?".
    std::optional<CifItemValue> Item(const QString& name) const;

    /// The values of the first item of that name: its one value, or its column of a loop; empty when none is there.
    std::vector<CifItemValue> Values(const QString& name) const;

    /// The Values of the first of these items that has one other than "." or "?"; none otherwise.
    std::vector<CifItemValue> First(std::initializer_list<const char*> names) const;
};

/// Throws Error for a text field or quote that does not end, an item without a value, and a file without a data block.
std::vector<CifDataBlock> ParseCifFile(const QString& text);

/// The uncertainty of a number such as "5.4309(2)", 0.0002, in the units of its last digit unless it has a decimal
/// point of its own ("5.43(0.02)"); 0 when it has none.
double CifUncertainty(QStringView number);

} // namespace kelo
