// Numbers from text. The decimal sign is always a dot.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kelo {

/// The number that `text` begins with, or 0: "12.5 deg" gives 12.5. Blanks are skipped wherever they
/// stand, so "1 2" gives 12. "D" may stand for "E", and "&H" starts a hexadecimal number.
double Val(QStringView text);

/// Whether Val finds a number at the start of `text`, where it gives 0 for none too.
bool StartsWithNumber(QStringView text);

/// The number that a typed text begins with, as Val reads it; none for a text that begins with no number, blank
/// included, which Val would take as 0.
std::optional<double> TypedNumber(QStringView text);

/// Val rounded to the nearest int, halves to even; throws Error when it does not fit.
int ValInt(QStringView text);

/// The value of a text that is one number and nothing else, blanks around it aside.
std::optional<double> ParseNumber(QStringView text);
inline bool IsNumeric(QStringView text)
{
    return ParseNumber(text).has_value();
}

/// The numbers that a line begins with, up to its first item that is none. Items are separated by any
/// run of white space, commas, semicolons and bars.
std::vector<double> LeadingNumbers(QStringView line);

/// The numbers of a line whose items are all numbers, separated as LeadingNumbers separates them; none for a line
/// with an item that is no number.
std::optional<std::vector<double>> ListedNumbers(QStringView line);

/// Takes the first item off `list`. It ends at the first tab or, in a list without tabs, at the first
/// blank, comma or bar; blanks after that separator go too.
QString NextListItem(QString& list);

/// Val of NextListItem.
double NextListVal(QString& list);

/// Whether a text holds nothing but what numbers and their separators are written with.
bool IsNumericLine(QStringView text);

} // namespace kelo
