/*
 * Reads numbers leniently or strictly on top of one scanner, which gathers the usable characters
 * and hands them to from_chars. The scanner reports how many characters the number took: Val
 * ignores that count, StartsWithNumber needs it above zero, and ParseNumber needs it to cover the
 * whole text. The line readers split at separators and pass each item to ParseNumber.
 */
#include "platform/numberparse.h"

#include "platform/convert.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>

namespace kelo {
namespace {

using Characters = QVarLengthArray<char, 64>;

/// The leading characters of `text` that can belong to a number, in the form that from_chars reads.
Characters NumberCharacters(QStringView text)
{
    Characters characters;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        const char latin = c.toLatin1();
        if (latin == 'E' || latin == 'e' || latin == 'D' || latin == 'd')
            characters.append('e');
        else if ((latin >= '0' && latin <= '9') || latin == '.' || latin == '-' || latin == '+')
            characters.append(latin);
        else
            break;
    }
    return characters;
}

struct Leading {
    double Value = 0;
    qsizetype Length = 0; // 0 when there is no number
};

Leading LeadingNumber(QStringView text)
{
    const Characters characters = NumberCharacters(text);
    // from_chars takes no leading plus, so it is stepped over, but not before a minus, or "+-5"
    // would read as -5. Length still counts the plus.
    const bool plus = characters.size() > 1 && characters[0] == '+' && characters[1] != '-';
    double value = 0;
    const auto [end, error] = std::from_chars(characters.begin() + plus, characters.end(), value);
    return error == std::errc() ? Leading{value, end - characters.begin()} : Leading{};
}

double HexadecimalValue(QStringView digits)
{
    const QByteArray latin = digits.toLatin1();
    std::uint32_t value = 0;
    // Eight digits fill the 32 bits, so "&HFFFFFFFF" gives -1; a longer number overflows and
    // leaves 0.
    std::from_chars(latin.begin(), latin.end(), value, 16);
    return static_cast<std::int32_t>(value);
}

bool SeparatesNumbers(QChar c)
{
    return c.isSpace() || c == u',' || c == u';' || c == u'|';
}

} // namespace

double Val(QStringView text)
{
    text = text.trimmed();
    return text.startsWith(u"&H", Qt::CaseInsensitive) ? HexadecimalValue(text.mid(2)) : LeadingNumber(text).Value;
}

bool StartsWithNumber(QStringView text)
{
    text = text.trimmed();
    return text.startsWith(u"&H", Qt::CaseInsensitive) ? text.size() > 2 : LeadingNumber(text).Length > 0;
}

std::optional<double> TypedNumber(QStringView text)
{
    return StartsWithNumber(text) ? std::optional(Val(text)) : std::nullopt;
}

int ValInt(QStringView text)
{
    return ToInt(Val(text));
}

std::optional<double> ParseNumber(QStringView text)
{
    text = text.trimmed();
    const Leading number = LeadingNumber(text);
    // Length counts no blanks, so "1 2", read as 12 with Length 2, fails against a size of 3.
    if (number.Length == 0 || number.Length != text.size())
        return std::nullopt;
    return number.Value;
}

namespace {

/// Appends the numbers that `line` begins with to `numbers`; returns whether they are all its items.
bool TakeLeadingNumbers(QStringView line, std::vector<double>& numbers)
{
    for (auto end = line.begin();;) {
        const auto begin = std::find_if_not(end, line.end(), SeparatesNumbers);
        if (begin == line.end())
            return true;
        end = std::find_if(begin, line.end(), SeparatesNumbers);
        const std::optional<double> number = ParseNumber(QStringView(begin, end));
        if (!number)
            return false;
        numbers.push_back(*number);
    }
}

} // namespace

std::vector<double> LeadingNumbers(QStringView line)
{
    std::vector<double> numbers;
    // The result is ignored because the numbers before the first bad item stay in the vector: "1,
    // 2; x 3" gives 1 and 2.
    TakeLeadingNumbers(line, numbers);
    return numbers;
}

std::optional<std::vector<double>> ListedNumbers(QStringView line)
{
    std::vector<double> numbers;
    if (!TakeLeadingNumbers(line, numbers))
        return std::nullopt;
    return numbers;
}

QString NextListItem(QString& list)
{
    qsizetype end = list.indexOf(u'\t');
    if (end < 0) {
        const auto separates = [](QChar c) { return c == u' ' || c == u',' || c == u'|'; };
        end = std::find_if(list.cbegin(), list.cend(), separates) - list.cbegin();
    }
    const QString item = list.left(end);
    // One separator is passed and then blanks only, so "1,,2" yields "1", an empty item and "2".
    // Without a separator this lies beyond the end and the list becomes empty.
    qsizetype rest = end + 1;
    while (rest < list.size() && list.at(rest) == u' ')
        ++rest;
    list = list.mid(rest);
    return item;
}

double NextListVal(QString& list)
{
    return Val(NextListItem(list));
}

bool IsNumericLine(QStringView text)
{
    // The range from '+' to '9' takes in comma, minus, dot and slash besides the digits. An empty
    // text passes.
    return std::ranges::all_of(text, [](QChar c) { return c <= ' ' || (c >= '+' && c <= '9') || c.toUpper() == 'E'; });
}

} // namespace kelo
