#pragma once

// Lines and numbers of a text file, taken from its bytes without copying: pattern files are long, and listed by the
// thousand.

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace kelo {

/// Lines end in CR LF, LF or CR, and a last Ctrl+Z is dropped.
class TextLines {
public:
    explicit TextLines(std::string_view text);

    bool AtEnd() const { return m_rest.empty(); }
    /// Empty at the end.
    std::string_view Next();
    /// Passes all lines up to and with the first that starts with `prefix`. Returns whether there was one.
    bool SkipPast(std::string_view prefix);
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

std::string_view Trimmed(std::string_view text);
/// Trimmed, and as UTF-8 where it is valid, else as Windows-1252.
QString Decoded(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
/// Whether the file's head is free of the control bytes that no text has.
bool IsText(std::string_view bytes);
/// Whether one of the lines in the file's head starts with `prefix`, in either case.
bool HeadHasLine(std::string_view bytes, std::string_view prefix);

/// Takes a finite number off the front of `text`, with the blanks, tabs, commas and semicolons before it. False, with
/// `text` as it was, when none stands there.
bool TakeNumber(std::string_view& text, double& number);
/// Whether `text` holds a decimal digit.
bool HoldsDigit(std::string_view text);
/// The same. An optional returned from a function of its own is slow to unpack, and there are many numbers.
inline std::optional<double> TakeNumber(std::string_view& text)
{
    double number = 0;
    return TakeNumber(text, number) ? std::optional(number) : std::nullopt;
}
/// The number that `text` starts with, or 0. A value of one number may have a decimal comma, as some writers give it:
/// "11,5" and "11,5 deg." are 11.5; "10,20,30" stays a list, of which 10 is the first.
double NumberIn(std::string_view text);
/// The same of a text that Qt holds.
double NumberInText(const QString& text);
/// Adds the numbers that `text` starts with.
void AppendNumbers(std::string_view text, std::vector<double>& numbers);
/// Adds all numbers of a line of values. False where something else stands among them, a word or a "-" that is no
/// number, which must not be taken for the end of the line's values.
bool AppendAllNumbers(std::string_view text, std::vector<double>& numbers);

/// The two sides of "key=value", trimmed. Without the separator all is key.
struct KeyValue {
    KeyValue(std::string_view line, char separator);

    std::string_view Key;
    std::string_view Value;
};

} // namespace kelo
