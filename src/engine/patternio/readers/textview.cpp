/*
 * Cuts text into lines and reads numbers by moving views over the caller's bytes, which must
 * outlive the views handed out. The line cutter keeps the unread rest, while the number readers
 * build on TakeNumber, which tries a fast path for plain digits and then from_chars. A failed take
 * leaves its view in place, so AppendAllNumbers can look at what stopped it.
 */
#include "engine/patternio/readers/textview.h"

#include "platform/encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kelo {
namespace {

constexpr char EndOfFileMark = 26;
constexpr size_t HeadBytes = 4096;

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Reads digits with at most one point among them, as nearly all numbers in patterns are, several times faster than
/// from_chars and with the same result: both the digits and the power of ten are exact, so one division rounds rightly
/// (W. D. Clinger, PLDI 1990). Answers where the number ends; null for any other form.
const char* ReadPlainNumber(const char* next, const char* end, double& number)
{
    // The last index is 15, so at most 15 digits pass the check below, and every such whole number
    // fits a double exactly.
    static constexpr std::array PowersOfTen{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Unsigned, so that a very long run of digits wraps harmlessly before its length is rejected.
    std::uint64_t digits = 0;
    const auto takeDigits = [&] {
        const char* first = next;
        for (; next != end && unsigned(*next - '0') < 10; ++next)
            digits = 10 * digits + unsigned(*next - '0');
        return size_t(next - first);
    };
    const size_t whole = takeDigits();
    size_t decimals = 0;
    if (next != end && *next == '.') {
        ++next;
        decimals = takeDigits();
    }
    // "-5", ".5" and "1e5" go to from_chars; without the exponent test, "1e5" would give 1 and
    // leave "e5".
    if (whole == 0 || whole + decimals >= PowersOfTen.size() || (next != end && (*next == 'e' || *next == 'E')))
        return nullptr;
    // "12.50" has digits 1250 and two decimals: 1250 / 100 = 12.5.
    number = double(std::int64_t(digits)) / PowersOfTen[decimals];
    return next;
}

} // namespace

TextLines::TextLines(std::string_view text) : m_rest(text)
{
    if (m_rest.starts_with("\xEF\xBB\xBF"))
        m_rest.remove_prefix(3);
    if (m_rest.ends_with(EndOfFileMark))
        m_rest.remove_suffix(1);
}

std::string_view TextLines::Next()
{
    const auto* end =
        std::find_if(m_rest.begin(), m_rest.end(), [](char c) { return c <= '\r' && (c == '\n' || c == '\r'); });
    const std::string_view line(m_rest.begin(), end);
    m_rest.remove_prefix(line.size());
    // The bool counts as 1 for a lone LF or CR and as 0 at the end of the text. A final line end
    // thus yields no extra empty line.
    m_rest.remove_prefix(m_rest.starts_with("\r\n") ? 2 : !m_rest.empty());
    return line;
}

bool TextLines::SkipPast(std::string_view prefix)
{
    while (!AtEnd()) {
        if (StartsWithNoCase(Next(), prefix))
            return true;
    }
    return false;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

QString Decoded(std::string_view text)
{
    return DecodeText(QByteArrayView(text.data(), qsizetype(text.size()))).trimmed();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first because a view has no terminating null to stop the comparison at
    // its end.
    return text.size() >= prefix.size() && qstrnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsText(std::string_view bytes)
{
    // As unsigned char, bytes from 0x80 up are not below the space, so accented letters pass.
    return std::ranges::none_of(bytes.substr(0, HeadBytes),
                                [](unsigned char c) { return c < ' ' && !IsBlank(char(c)) && c != EndOfFileMark; });
}

bool HeadHasLine(std::string_view bytes, std::string_view prefix)
{
    return TextLines(bytes.substr(0, HeadBytes)).SkipPast(prefix);
}

bool TakeNumber(std::string_view& text, double& number)
{
    const char* start = text.begin();
    while (start != text.end() && (IsBlank(*start) || *start == ',' || *start == ';'))
        ++start;
    if (start == text.end())
        return false;
    start += *start == '+';
    if (const char* end = ReadPlainNumber(start, text.end(), number)) {
        text = {end, text.end()};
        return true;
    }
    double parsed = 0;
    const auto [end, error] = std::from_chars(start, text.end(), parsed);
    // from_chars also accepts "inf" and "nan", which must not count as values. `number` and `text`
    // are set only after this test.
    if (error != std::errc() || !std::isfinite(parsed))
        return false;
    number = parsed;
    text = {end, text.end()};
    return true;
}

bool HoldsDigit(std::string_view text)
{
    return std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

double NumberIn(std::string_view text)
{
    const std::string_view whole = Trimmed(text);
    std::string_view rest = whole;
    const auto number = TakeNumber(rest);
    if (!number)
        return 0;
    // Digits, a comma and digits that end the value or stand before a unit, with no point or exponent before them.
    const std::string_view taken = whole.substr(0, whole.size() - rest.size());
    // For "11,5 deg.", `rest` is ",5 deg.", `digits` is 2 and `after` is " deg.". For "10,20,30",
    // `after` starts with a comma, so 10 is returned. In "11, 5" no digit follows the comma:
    // `digits` is 1 and the result is 11.
    const size_t digits = rest.find_first_not_of("0123456789", 1);
    const std::string_view after = rest.substr(std::min(digits, rest.size()));
    if (rest.size() < 2 || rest[0] != ',' || digits == 1 || taken.find_first_of(".eE") != taken.npos ||
        (!after.empty() && (after[0] == ',' || after[0] == '.' || after[0] == ';')))
        return *number;
    // Joining the text keeps the sign: "-0,5" becomes "-0.5".
    std::string decimal(taken);
    decimal += '.';
    decimal += rest.substr(1, digits - 1);
    std::string_view point = decimal;
    return TakeNumber(point).value_or(*number);
}

double NumberInText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return NumberIn(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void AppendNumbers(std::string_view text, std::vector<double>& numbers)
{
    while (const auto number = TakeNumber(text))
        numbers.push_back(*number); // NOLINT(bugprone-unchecked-optional-access): the condition tests it
}

bool AppendAllNumbers(std::string_view text, std::vector<double>& numbers)
{
    // Each number is read straight into a new last element; the one left by the failed read is
    // removed below. Numbers before a word stay in the vector even when the result is false.
    while (TakeNumber(text, numbers.emplace_back())) {
    }
    numbers.pop_back();
    return text.find_first_not_of(" \t\r\n\v\f,;") == text.npos;
}

KeyValue::KeyValue(std::string_view line, char separator)
{
    // Only the first separator splits, so "Time: 10:30" keeps "10:30" as its value.
    const size_t place = line.find(separator);
    Key = Trimmed(line.substr(0, place));
    if (place != line.npos)
        Value = Trimmed(line.substr(place + 1));
}

} // namespace kelo
