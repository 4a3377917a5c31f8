#include "engine/patternio/readers/textview.h"

#include "platform/encoding.h"

#include <algorithm>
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
    const auto* end = std::find_if(m_rest.begin(), m_rest.end(), [](char c) { return c == '\n' || c == '\r'; });
    const std::string_view line(m_rest.begin(), end);
    m_rest.remove_prefix(line.size());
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
    return text.size() >= prefix.size() && qstrnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsText(std::string_view bytes)
{
    return std::ranges::none_of(bytes.substr(0, HeadBytes),
                                [](unsigned char c) { return c < ' ' && !IsBlank(char(c)) && c != EndOfFileMark; });
}

bool HeadHasLine(std::string_view bytes, std::string_view prefix)
{
    return TextLines(bytes.substr(0, HeadBytes)).SkipPast(prefix);
}

std::optional<double> TakeNumber(std::string_view& text)
{
    const char* start =
        std::find_if_not(text.begin(), text.end(), [](char c) { return IsBlank(c) || c == ',' || c == ';'; });
    if (start != text.end() && *start == '+')
        ++start;
    double number = 0;
    const auto [end, error] = std::from_chars(start, text.end(), number);
    if (error != std::errc() || !std::isfinite(number))
        return std::nullopt;
    text = {end, text.end()};
    return number;
}

double NumberIn(std::string_view text)
{
    return TakeNumber(text).value_or(0);
}

void AppendNumbers(std::string_view text, std::vector<double>& numbers)
{
    while (const auto number = TakeNumber(text))
        numbers.push_back(*number);
}

KeyValue::KeyValue(std::string_view line, char separator)
{
    const size_t place = line.find(separator);
    Key = Trimmed(line.substr(0, place));
    if (place != line.npos)
        Value = Trimmed(line.substr(place + 1));
}

} // namespace kelo
