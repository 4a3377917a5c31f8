/*
 * Paints XML by running a list of patterns over a piece of text and setting a format on each
 * match. The constructor fills the list once, with shades for a light or a dark ground;
 * highlightBlock then applies it in order to the block it is given, carrying no state from one
 * block to the next.
 */
#include "xmlbrowser/xmlhighlighter.h"

namespace kelo {
namespace {

QTextCharFormat Colour(const QColor& colour, bool bold = false)
{
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold)
        format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace

XmlHighlighter::XmlHighlighter(QTextDocument* document, bool dark) : QSyntaxHighlighter(document)
{
    // The shades are bare RGB values without an alpha byte; QColor::fromRgb ignores alpha, so they
    // come out opaque.
    const auto shade = [dark](QRgb light, QRgb onDark) { return QColor::fromRgb(dark ? onDark : light); };
    // Later rules paint over earlier ones.
    m_rules = {
        {QRegularExpression(R"(</?[\w:.\-]+|/?>)"), Colour(shade(0x800000, 0xFF8C8C), true)},
        {QRegularExpression(R"(\s[\w:.\-]+(?==))"), Colour(shade(0xC00000, 0xFFB070))},
        {QRegularExpression(R"("[^"]*")"), Colour(shade(0x0000C0, 0x8CC8FF))},
        {QRegularExpression(R"(<\?.*?\?>)"), Colour(shade(0x008080, 0x60D8D8))},
        {QRegularExpression(R"(<!\[CDATA\[.*?\]\]>)"), Colour(shade(0x808080, 0xB4B4B4))},
        {QRegularExpression(R"(<!--.*?-->)"), Colour(shade(0x008000, 0x78D878))},
    };
}

void XmlHighlighter::highlightBlock(const QString& text)
{
    // Order matters, as setFormat replaces what an earlier rule set: in <!-- "a" --> the quoted
    // part is first coloured as a value, then the comment rule covers it.
    for (const Rule& rule : m_rules)
        for (auto matches = rule.Pattern.globalMatch(text); matches.hasNext();) {
            const auto match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.Format);
        }
}

} // namespace kelo
