// Values as structure files write them: numbers with their standard uncertainties, charges in type symbols, words.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kelo {

struct EsdValue {
    float Value = 0;
    float Esd = 0;
};

/// Takes the first word off `text` and reads it as a number or fraction with an optional uncertainty in units of its
/// last decimal: "5.4307(2)" gives 5.4307 and 0.0002, "104.5(13)" 104.5 and 1.3, "0.5(0.02)" 0.5 and 0.02. An
/// uncertainty written after a blank, "5.4307 (2)", is taken with its value.
EsdValue ParseEsdValue(QString& text);

/// The same for a text that is one value.
EsdValue EsdValueOf(const QString& text);

/// The value of a text that is one finite number or fraction, with or without its uncertainty; none for a text
/// such as "abc", "nan" or "1e400", which EsdValueOf would read as 0 or infinity.
std::optional<EsdValue> ReadEsdNumber(const QString& text);

/// Whether a column of a fixed layout that holds something holds no number there: a coordinate or an occupancy such as
/// "0.1O", which would read as 0 without a word. Its first word is taken.
bool HoldsNoNumber(const QString& column);

/// The oxidation state of a type symbol: "Fe3+" 3, "O2-" -2, "Fe+3" 3, "Na+" 1, "O" 0.
int ChargeFromSymbol(const QString& symbol);

/// Takes the first word off `text`: the part before its first blank; the rest without leading blanks stays.
QString SplitFirstWord(QString& text);

/// The text of a structure file, decoded; throws Error "file too large" above `largest` bytes.
QString StructureFileText(const QString& path, qint64 largest);

} // namespace kelo
