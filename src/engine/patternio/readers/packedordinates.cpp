/*
 * Turns packed lines of numbers into a flat list of values. UnpackOrdinates draws tokens from each
 * line through TakeToken, which removes what it reads from the front of the line. A difference or
 * a repeat is resolved against the values so far and the difference still in force, so tokens have
 * to be taken in order.
 */
#include "engine/patternio/readers/packedordinates.h"

#include "engine/patternio/readers/textview.h"

#include <optional>
#include <string>

namespace kelo {
namespace {

enum class Kind { Value, Difference, Repeat, Missing };

struct Token {
    Kind What;
    double Number;
};

/// What a packing letter stands for: a kind of number, its sign and its first digit.
struct Letters {
    std::string_view Symbols;
    Kind What;
    const char* Sign;
    char FirstDigit;
};

// A letter's place in its string, added to the first digit, gives its digit: k comes one after the
// 1 of j, so "k5" reads as -25.
constexpr Letters Alphabet[] = {{"@ABCDEFGHI", Kind::Value, "", '0'},
                                {"abcdefghi", Kind::Value, "-", '1'},
                                {"%JKLMNOPQR", Kind::Difference, "", '0'},
                                {"jklmnopqr", Kind::Difference, "-", '1'},
                                {"STUVWXYZs", Kind::Repeat, "", '1'}};

bool IsDigitOrPoint(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

/// "E" is also a packing letter, and is an exponent only when a sign follows it.
std::string TakeDigits(std::string_view& line)
{
    std::string digits;
    while (!line.empty()) {
        const bool exponent =
            line.size() > 1 && (line[0] == 'E' || line[0] == 'e') && (line[1] == '+' || line[1] == '-');
        if (!exponent && !IsDigitOrPoint(line[0]))
            break;
        digits += line.substr(0, exponent ? 2 : 1);
        line.remove_prefix(exponent ? 2 : 1);
    }
    return digits;
}

// Characters that begin no token, such as blanks and commas, are skipped. Two dollar signs end the
// data of a line, as they open a comment in JCAMP-DX.
std::optional<Token> TakeToken(std::string_view& line)
{
    while (!line.empty() && !line.starts_with("$$")) {
        const char first = line[0];
        line.remove_prefix(1);
        if (first == '?')
            return Token{Kind::Missing, 0};
        if (IsDigitOrPoint(first) || first == '+' || first == '-')
            return Token{Kind::Value, NumberIn(first + TakeDigits(line))};
        for (const auto& [symbols, what, sign, firstDigit] : Alphabet) {
            if (const size_t place = symbols.find(first); place != symbols.npos)
                return Token{what, NumberIn(sign + (char(firstDigit + place) + TakeDigits(line)))};
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<double> UnpackOrdinates(std::string_view text, size_t count)
{
    std::vector<double> values;
    const auto last = [&] { return values.empty() ? 0 : values.back(); };
    std::optional<double> difference;
    for (TextLines lines(text); !lines.AtEnd() && values.size() < count;) {
        std::string_view line = lines.Next();
        if (!TakeToken(line)) // The abscissa
            continue;
        // The exchange also clears the difference, so that it is not added by a repeat in the new
        // line.
        if (std::exchange(difference, std::nullopt))
            TakeToken(line); // After a difference, a line begins by repeating the last value as a check.

        while (const auto token = TakeToken(line)) {
            if (token->What == Kind::Repeat) {
                // The repeat count includes the value already stored: after 10, the tokens K and U
                // give 12, 14 and 16, since K adds 2 and U, a repeat of 3, adds it twice more.
                for (double n = 1; n < token->Number && values.size() < count; ++n)
                    values.push_back(last() + difference.value_or(0));
                continue;
            }
            difference = token->What == Kind::Difference ? std::optional(token->Number) : std::nullopt;
            values.push_back(token->What == Kind::Value ? token->Number : last() + token->Number);
        }
    }
    // The inner loop can run past the count within one line, so the surplus is cut here.
    values.resize(std::min(values.size(), count));
    return values;
}

} // namespace kelo
