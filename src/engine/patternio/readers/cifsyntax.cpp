/*
 * Breaks CIF text into data blocks, each mapping item names to lists of values. Tokens flattens
 * the text, ParseCif deals the tokens out to the names, and the remaining functions interpret the
 * values. Tokens are views into the text passed in, which therefore has to outlive them.
 */
#include "engine/patternio/readers/cifsyntax.h"

#include "engine/patternio/readers/textview.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

struct Token {
    std::string_view Text;
    bool Quoted = false;

    // Quoted text begins nothing, so that a value such as '_x' is not taken for a name.
    bool Begins(std::string_view prefix) const { return !Quoted && StartsWithNoCase(Text, prefix); }
};

/// A quote closes a value only when a blank or the line's end follows it.
Token TakeToken(std::string_view& line)
{
    // The line must be trimmed and not empty. In 'a dog's life' the inner quote is followed by s
    // and closes nothing.
    const char quote = line[0] == '\'' || line[0] == '"' ? line[0] : 0;
    const auto blankAt = [&](size_t i) { return i >= line.size() || line[i] == ' ' || line[i] == '\t'; };
    size_t end = 1;
    while (end < line.size() && !(quote ? line[end] == quote && blankAt(end + 1) : blankAt(end)))
        ++end;
    const Token token{quote ? line.substr(1, end - 1) : line.substr(0, end), quote != 0};
    line = Trimmed(line.substr(std::min(end + 1, line.size())));
    return token;
}

std::vector<Token> Tokens(std::string_view text)
{
    std::vector<Token> tokens;
    for (TextLines lines(text); !lines.AtEnd();) {
        std::string_view line = lines.Next();
        if (line.starts_with(';')) {
            const char* start = line.data() + 1;
            do
                line = lines.Next();
            while (!lines.AtEnd() && !line.starts_with(';'));
            // One view spans all lines of the text field, from behind the first semicolon up to
            // the closing line.
            tokens.push_back({Trimmed({start, line.data()}), true});
            continue;
        }
        // A # starts a comment only where a token could start; within one, as in a#b, it is kept.
        for (line = Trimmed(line); !line.empty() && line[0] != '#';)
            tokens.push_back(TakeToken(line));
    }
    return tokens;
}

} // namespace

const CifBlock::Values& CifBlock::First(std::initializer_list<const char*> names) const
{
    static const Values none;
    for (const char* name : names) {
        // An item with nothing but "." or "?" counts as absent, and the next name is tried.
        if (const auto found = Items.find(name); found != Items.end() && !std::ranges::all_of(*found, IsCifNull))
            return *found;
    }
    return none;
}

std::vector<CifBlock> ParseCif(std::string_view text)
{
    std::vector<CifBlock> blocks;
    QList<QByteArray> names; // of the loop or the single item that the values go to, in turn
    qsizetype valuesTaken = 0;
    for (const Token& token : Tokens(text)) {
        const bool isName = token.Begins("_");
        // A name that follows values starts a new item, whereas names in a row add up to a loop's
        // columns.
        if (token.Begins("data_") || token.Begins("loop_") || (isName && valuesTaken > 0)) {
            names.clear();
            valuesTaken = 0;
        }
        // Values go round the names: with names a and b, 1 2 3 4 gives a 1 and 3, b 2 and 4.
        // Values before the first block or name are dropped.
        if (token.Begins("data_"))
            blocks.push_back({token.Text.substr(5)});
        else if (isName)
            names << QByteArray(token.Text.data(), qsizetype(token.Text.size())).toLower().replace('.', '_');
        else if (!names.isEmpty() && !blocks.empty())
            blocks.back().Items[names[valuesTaken++ % names.size()]].push_back(token.Text);
    }
    return blocks;
}

bool IsCifNull(std::string_view value)
{
    return value == "." || value == "?";
}

double CifUncertainty(std::string_view value)
{
    const size_t bracket = value.find('(');
    if (bracket == value.npos)
        return 0;
    const size_t point = value.find('.');
    // The bracket counts units of the last decimal: 1.5406(3) has 4 decimals and gives 0.0003,
    // while 120(2) gives 2.
    const size_t decimals = point < bracket ? bracket - point - 1 : 0;
    return NumberIn(value.substr(bracket + 1)) / std::pow(10.0, double(decimals));
}

} // namespace kelo
