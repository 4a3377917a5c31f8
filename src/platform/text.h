// Small builders of captions and of text in columns.
#pragma once

#include <QCollator>
#include <QString>

namespace kelo {

inline QString Paren(const QString& text)
{
    return u'(' + text + u')';
}
inline QString AddParen(const QString& text)
{
    return u' ' + Paren(text);
}
inline QString ParenSpace(const QString& text)
{
    return Paren(text) + u' ';
}

inline QString InBrackets(const QString& text)
{
    return u'[' + text + u']';
}
inline QString SpInBrackets(const QString& text)
{
    return u' ' + InBrackets(text);
}
inline QString InBracketsSp(const QString& text)
{
    return InBrackets(text) + u' ';
}

inline QString InAngles(const QString& text)
{
    return u'<' + text + u'>';
}
inline QString SpInAngles(const QString& text)
{
    return u' ' + InAngles(text);
}

inline QString QuoteText(const QString& text)
{
    return u'"' + text + u'"';
}

inline bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// The order in which lists of names are shown: the user's language's alphabetical order, letter case aside.
class TextOrder {
public:
    TextOrder();
    bool operator()(const QString& a, const QString& b) const { return m_collator.compare(a, b) < 0; }

private:
    QCollator m_collator;
};

/// Up to the first NUL character, trimmed.
QString CutAtNul(const QString& text);

/// Up to the first "(", trimmed.
QString TextBeforeParen(const QString& text);

/// The columns that a text takes in a fixed-pitch font: East Asian characters take two.
int WideLen(QStringView text);

/// Right-aligned in `width` columns. A longer text stays whole.
QString PadLeft(const QString& text, int width);

/// Left-aligned in `width` columns. A longer text stays whole.
QString PadEnd(const QString& text, int width);

/// Left-aligned in |width| columns, and cut when longer. A negative width keeps the first column for a
/// minus sign; width 0 leaves the text as it is.
QString AlignText(const QString& text, int width);

} // namespace kelo
