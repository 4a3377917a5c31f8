#pragma once

// The syntax of Crystallographic Information Files (Hall, Allen and Brown, Acta Cryst. A47 (1991) 655).

#include <QHash>

#include <string_view>
#include <vector>

namespace kelo {

struct CifBlock {
    using Values = std::vector<std::string_view>;

    std::string_view Name;
    /// The values of each item: one, or a column of a loop. Names are in lower case, with "_" for the dot of newer
    /// files.
    QHash<QByteArray, Values> Items;

    /// The values of the first of these items that has one; none otherwise.
    const Values& First(std::initializer_list<const char*> names) const;
};

/// The values point into `text`.
std::vector<CifBlock> ParseCif(std::string_view text);

/// Whether a value is "." or "?", which stand for none.
bool IsCifNull(std::string_view value);

/// The uncertainty of a number such as "5.4309(2)"; 0 when it has none.
double CifUncertainty(std::string_view value);

} // namespace kelo
