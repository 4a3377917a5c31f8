/*
 * Turns the text of a CIF into data blocks and answers questions about them. The tokenizer cuts
 * the text into words, quoted texts, text fields and, in the second version of the format,
 * bracketed lists. The parser pulls these tokens one at a time and holds one token of lookahead,
 * which each step hands back to the main loop. Items and loops go into the last block opened, so a
 * data_ word has to come before them. The lookups then walk a block's entries in file order, and
 * the first entry of a name decides.
 */
#include "platform/cif.h"

#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/strings.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

enum class TokenKind { Name, Value, Loop, Data, Save, Stop };

// Line is where the token begins, also for a text that spans several lines; the parser compares
// these numbers to tell which values share a line.
struct Token {
    TokenKind Kind = TokenKind::Value;
    CifItemValue Value;
    int Line = 0;
};

// Being noreturn lets the readers below end in a call to it without a return value.
[[noreturn]] void ThrowAtLine(ResText text, int line)
{
    throw Error(ErrorNumber::BadFileFormat, ResTextSub(text, QString::number(line)));
}

/// Blanks, and the end-of-file mark and the zero bytes that some programs leave at the end of a text.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x1A) ||
           c == QChar(0);
}

// A forward-only reader: the place never moves back. Whatever may pass a line end must go through
// Advance, or the line numbers fall behind; a bare ++m_at is for characters known not to end a
// line.
class Tokenizer {
public:
    /// A file of the second version of the format says so in its first line; its texts may span lines between three
    /// quotes, and its values may be lists and tables in brackets.
    explicit Tokenizer(const QString& text)
        : m_text(text), m_version2(QStringView(text).trimmed().startsWith(u"#\\#CIF_2.0"))
    {
    }

    std::optional<Token> Next()
    {
        SkipBlanksAndComments();
        if (m_at >= m_text.size())
            return std::nullopt;
        Token token;
        token.Line = m_line;
        const QChar c = m_text[m_at];
        // The order of the tests matters. A ";" opens a text field only at the start of a line and
        // is an ordinary character elsewhere. Three quotes must be tested before one, or the first
        // of them would open a simple quote that cannot cross a line.
        if (c == u';' && AtLineStart())
            token.Value = {TextField(), true};
        else if (m_version2 && (c == u'\'' || c == u'"') && QStringView(m_text).mid(m_at, 3) == QString(3, c))
            token.Value = {TripleQuoted(c), true};
        else if (m_version2 && (c == u'[' || c == u'{'))
            token.Value = {Bracketed(), true};
        else if (c == u'\'' || c == u'"')
            token.Value = {Quoted(c), true};
        else
            token = Bare();
        return token;
    }

private:
    bool AtLineStart() const { return m_at == 0 || m_text[m_at - 1] == u'\n' || m_text[m_at - 1] == u'\r'; }

    /// A line ends with LF, CR LF or a lone CR.
    bool AtLineEnd() const
    {
        // The CR of a CR LF pair does not count, the LF after it does, so "a\r\nb" advances the
        // line number by one and not by two.
        const QChar c = m_text[m_at];
        return c == u'\n' || (c == u'\r' && (m_at + 1 >= m_text.size() || m_text[m_at + 1] != u'\n'));
    }

    void Advance()
    {
        if (AtLineEnd())
            ++m_line;
        ++m_at;
    }

    void SkipBlanksAndComments()
    {
        while (m_at < m_text.size()) {
            if (IsBlank(m_text[m_at])) {
                Advance();
            } else if (m_text[m_at] == u'#') {
                // Stops in front of the line end, which the blank branch then passes with Advance
                // and so counts. A "#" is looked for only between tokens; inside a bare word such
                // as "a#1" it stays part of the word.
                while (m_at < m_text.size() && m_text[m_at] != u'\n' && m_text[m_at] != u'\r')
                    ++m_at;
            } else {
                break;
            }
        }
    }

    /// From a line that begins with ";" to the next such line; the lines between, without the first ";".
    QString TextField()
    {
        // Kept for the error: when the end is missing, the reader has run to the end of the file,
        // and only the opening line helps to find the fault.
        const int start = m_line;
        ++m_at;
        QString value;
        while (m_at < m_text.size()) {
            // Right after the opening ";" the character before the place is that ";", so a second
            // one beside it is text and does not close the field.
            if (m_text[m_at] == u';' && AtLineStart()) {
                ++m_at;
                if (value.endsWith(u'\n'))
                    value.chop(1);
                if (value.endsWith(u'\r'))
                    value.chop(1);
                // Blanks at both ends go, including an indent of the first line; line ends and
                // indents further in stay.
                return value.trimmed();
            }
            value += m_text[m_at];
            Advance();
        }
        ThrowAtLine(Str::CifUnendedTextField, start);
    }

    /// A quote ends at the same quote followed by a blank or the end of the line.
    QString Quoted(QChar quote)
    {
        const int start = m_line;
        const qsizetype first = ++m_at;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c == u'\n' || c == u'\r')
                break;
            // In 'a dog's life' the second quote is followed by "s" and belongs to the text; the
            // last one is followed by a blank or the end and closes it. Two quotes in a row give
            // an empty value.
            if (c == quote && (m_at + 1 >= m_text.size() || IsBlank(m_text[m_at + 1]))) {
                const QString value = m_text.mid(first, m_at - first);
                ++m_at;
                return value;
            }
            ++m_at;
        }
        ThrowAtLine(Str::CifUnendedQuote, start);
    }

    /// From three quotes to the same three, over lines.
    QString TripleQuoted(QChar quote)
    {
        const int start = m_line;
        const QString end(3, quote);
        m_at += 3;
        const qsizetype first = m_at;
        while (m_at < m_text.size()) {
            // Unlike a simple quote, this needs no blank after it: the first three quotes in a row
            // end the text.
            if (QStringView(m_text).mid(m_at, 3) == end) {
                const QString value = m_text.mid(first, m_at - first);
                m_at += 3;
                return value;
            }
            Advance();
        }
        ThrowAtLine(Str::CifUnendedTextField, start);
    }

    /// A list or a table, with the lists, tables and quoted texts within it, as the one text that it is written as.
    QString Bracketed()
    {
        const int start = m_line;
        const qsizetype first = m_at;
        // One depth serves both kinds of bracket. For [1 {'a':2}] it runs 1, 2, 1, 0, and the text
        // is returned at 0 with its outer brackets.
        int depth = 0;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c == u'\'' || c == u'"') {
                // Quoted texts are stepped over whole, so that a bracket within them does not
                // change the depth. Here the first matching quote ends the text, whatever follows
                // it.
                const QString end = QStringView(m_text).mid(m_at, 3) == QString(3, c) ? QString(3, c) : QString(c);
                m_at += end.size();
                while (m_at < m_text.size() && QStringView(m_text).mid(m_at, end.size()) != end)
                    Advance();
                // The quote never ended; leaving the loop leads to the error for the unended list.
                if (m_at >= m_text.size())
                    break;
                m_at += end.size();
                continue;
            }
            if (c == u'[' || c == u'{')
                ++depth;
            else if ((c == u']' || c == u'}') && --depth == 0) {
                ++m_at;
                return m_text.mid(first, m_at - first);
            }
            Advance();
        }
        ThrowAtLine(Str::CifUnendedList, start);
    }

    // Reserved words are recognised in any case, and only here: a quoted 'loop_' is read elsewhere
    // and remains a value. The text keeps the case of the file, which block names need.
    Token Bare()
    {
        Token token;
        token.Line = m_line;
        const qsizetype first = m_at;
        while (m_at < m_text.size() && !IsBlank(m_text[m_at]))
            ++m_at;
        const QString word = m_text.mid(first, m_at - first);
        const QString lower = word.toLower();
        token.Value.Text = word;
        if (word.startsWith(u'_'))
            token.Kind = TokenKind::Name;
        else if (lower == u"loop_")
            token.Kind = TokenKind::Loop;
        else if (lower.startsWith(u"data_"))
            token.Kind = TokenKind::Data;
        else if (lower.startsWith(u"save_") || lower == u"global_")
            token.Kind = TokenKind::Save;
        else if (lower == u"stop_")
            token.Kind = TokenKind::Stop;
        return token;
    }

    // A reference, so the text must outlive the tokenizer.
    const QString& m_text;
    bool m_version2 = false;
    qsizetype m_at = 0;
    int m_line = 1;
};

// Lookups compare names exactly, so callers must ask in this form: "_Cell.Length_A" is found as
// "_cell_length_a".
QString DataName(const QString& word)
{
    return word.toLower().replace(u'.', u'_');
}

// Meant for a single Run, which moves the blocks out.
class Parser {
public:
    explicit Parser(const QString& text) : m_tokens(text) {}

    std::vector<CifDataBlock> Run()
    {
        std::optional<Token> token = m_tokens.Next();
        // Each Take reads at least one further token, so the loop ends. The token passed by
        // reference stays valid throughout the call, since it is replaced only after the call
        // returns.
        while (token)
            token = Take(*token); // NOLINT(bugprone-unchecked-optional-access): the condition tests it
        if (m_blocks.empty())
            throw Error(ErrorNumber::BadFileFormat, Str::CifNoDataBlock);
        return std::move(m_blocks);
    }

private:
    /// Takes in what begins with the token; returns the token after it.
    std::optional<Token> Take(const Token& token)
    {
        switch (token.Kind) {
        case TokenKind::Data:
            // Drops the five characters of "data_" in whatever case: "DATA_NaCl" gives "NaCl".
            m_blocks.push_back({.Name = token.Value.Text.mid(5)});
            return m_tokens.Next();
        case TokenKind::Name:
            return ItemValue(token);
        case TokenKind::Loop:
            return Loop(token.Line);
        default:
            // Only the save word itself is passed over; items and loops inside a frame are added
            // to the block around it.
            return m_tokens.Next(); // save frames and stray values
        }
    }

    // The reference holds until another block is opened, which neither of its callers does.
    CifDataBlock& Block(int line)
    {
        if (m_blocks.empty())
            ThrowAtLine(Str::CifItemOutsideBlock, line);
        return m_blocks.back();
    }

    std::optional<Token> ItemValue(const Token& name)
    {
        CifDataBlock& block = Block(name.Line);
        std::optional<Token> value = m_tokens.Next();
        // The value may stand on a later line, but a name, a reserved word or the end of the file
        // in its place is an error.
        if (!value || value->Kind != TokenKind::Value)
            ThrowAtLine(Str::CifItemWithoutValue, name.Line);
        CifItemValue item = value->Value;
        std::optional<Token> next = m_tokens.Next();
        // "5.43 (2)" becomes "5.43(2)", the form that CifUncertainty reads. This must come before
        // the joining of words below, which would put a blank between the two.
        if (next && next->Kind == TokenKind::Value && !next->Value.Quoted && next->Line == value->Line &&
            next->Value.Text.startsWith(u'(') && next->Value.Text.endsWith(u')')) {
            item.Text += next->Value.Text; // an uncertainty written apart from its value
            next = m_tokens.Next();
        }
        // Words that follow a bare value on its line belong to it, as in a symbol written without its quotes
        // ("P 21/c"): a file of the standard has no second value there.
        while (!item.Quoted && next && next->Kind == TokenKind::Value && !next->Value.Quoted &&
               next->Line == value->Line) {
            item.Text += u' ' + next->Value.Text;
            next = m_tokens.Next();
        }
        block.Entries.push_back({.Name = DataName(name.Value.Text), .Value = item});
        return next;
    }

    // Values are dealt out to the columns strictly by count, so words are not joined here as they
    // are for single items: an unquoted "P 21/c" would fill two columns. The first token that is
    // not a value ends the loop and is handed back.
    std::optional<Token> Loop(int line)
    {
        CifDataBlock& block = Block(line);
        CifLoopTable loop;
        std::optional<Token> token = m_tokens.Next();
        while (token && token->Kind == TokenKind::Name) {
            loop.Names.push_back(DataName(token->Value.Text));
            token = m_tokens.Next();
        }
        if (loop.Names.isEmpty())
            ThrowAtLine(Str::CifEmptyLoop, line);
        std::vector<CifItemValue> row;
        while (token && token->Kind == TokenKind::Value) {
            row.push_back(token->Value);
            // The exchange leaves an empty row for the next values. With three names, seven values
            // make two rows, and the seventh stays behind and sets UnfilledLine.
            if (row.size() == std::size_t(loop.Names.size()))
                loop.Rows.push_back(std::exchange(row, {}));
            token = m_tokens.Next();
        }
        if (!row.empty())
            loop.UnfilledLine = line;
        // The index is the count before the loop is added, so this line must precede the next.
        block.Entries.push_back({.Loop = int(block.Loops.size())});
        block.Loops.push_back(std::move(loop));
        return token;
    }

    Tokenizer m_tokens;
    std::vector<CifDataBlock> m_blocks;
};

} // namespace

void CifRows::push_back(const std::vector<CifItemValue>& row)
{
    // The first row sets the width, by which all later places are divided into rows; a row of
    // another length would shift every value after it.
    if (m_places.empty())
        m_width = qsizetype(row.size());
    Q_ASSERT(qsizetype(row.size()) == m_width);
    for (const CifItemValue& value : row) {
        // The files read are far smaller than the two thousand million characters that a place can hold.
        Place place;
        // Taken before the text is appended: "ab" and then "c" get the places 0 and 2, with
        // lengths 2 and 1.
        place.At = quint32(m_text.size());
        place.Length = quint32(value.Text.size()) & 0x7FFFFFFFU;
        place.Quoted = value.Quoted ? 1U : 0U;
        m_text += value.Text;
        m_places.push_back(place);
    }
}

CifItemValue CifRows::Value(std::size_t index) const
{
    const Place& place = m_places[index];
    return {m_text.mid(qsizetype(place.At), qsizetype(place.Length)), place.Quoted != 0};
}

std::optional<CifItemValue> CifDataBlock::Item(const QString& name) const
{
    for (const CifBlockEntry& entry : Entries) {
        if (entry.Loop < 0) {
            // A "?" or "." ends the search with nothing, even if the name occurs again later with
            // a value.
            if (entry.Name == name)
                return entry.Value.IsMissing() ? std::nullopt : std::optional(entry.Value);
            continue;
        }
        const CifLoopTable& loop = Loops[entry.Loop];
        const int column = loop.Column(name);
        // A loop with no row or with several is passed over, and the search goes on to later
        // entries.
        if (column >= 0 && loop.Rows.size() == 1)
            return loop.Rows[0][column].IsMissing() ? std::nullopt : std::optional(loop.Rows[0][column]);
    }
    return std::nullopt;
}

// Unlike Item, this keeps "?" and "." in the result, so that the columns of one loop stay in step
// row by row.
std::vector<CifItemValue> CifDataBlock::Values(const QString& name) const
{
    for (const CifBlockEntry& entry : Entries) {
        if (entry.Loop < 0) {
            if (entry.Name == name)
                return {entry.Value};
            continue;
        }
        const CifLoopTable& loop = Loops[entry.Loop];
        if (const int column = loop.Column(name); column >= 0) {
            std::vector<CifItemValue> values;
            values.reserve(loop.Rows.size());
            for (const CifRows::Row row : loop.Rows)
                values.push_back(row[column]);
            return values;
        }
    }
    return {};
}

std::vector<CifItemValue> CifDataBlock::First(std::initializer_list<const char*> names) const
{
    for (const char* name : names) {
        std::vector<CifItemValue> values = Values(QString::fromLatin1(name));
        // True also for an empty list, so an absent name is skipped by the same test. A column
        // with at least one real value is returned whole, missing ones included.
        if (!std::ranges::all_of(values, &CifItemValue::IsMissing))
            return values;
    }
    return {};
}

std::vector<CifDataBlock> ParseCifFile(const QString& text)
{
    return Parser(text).Run();
}

double CifUncertainty(QStringView number)
{
    const qsizetype open = number.indexOf(u'(');
    const qsizetype close = number.indexOf(u')', open + 1);
    // Covers no parenthesis, nothing in front of it, no closing one, and "()" with nothing inside.
    if (open < 1 || close < open + 2)
        return 0;
    const QStringView inside = number.mid(open + 1, close - open - 1);
    const qsizetype point = number.indexOf(u'.');
    const double digits = Val(inside);
    if (inside.contains(u'.') || point < 0 || point > open)
        return digits;
    // In "5.4309(2)" the parenthesis is at 6 and the point at 1, which makes 6 - 1 - 1 = 4
    // decimals and 2 / 10^4 = 0.0002. Without a point, "123(4)" has returned 4 above.
    return digits / std::pow(10.0, double(open - point - 1));
}

} // namespace kelo
