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

XmlHighlighter::XmlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    // Later rules paint over earlier ones.
    m_rules = {
        {QRegularExpression(R"(</?[\w:.\-]+|/?>)"), Colour(QColor(0x80, 0x00, 0x00), true)},
        {QRegularExpression(R"(\s[\w:.\-]+(?==))"), Colour(QColor(0xC0, 0x00, 0x00))},
        {QRegularExpression(R"("[^"]*")"), Colour(QColor(0x00, 0x00, 0xC0))},
        {QRegularExpression(R"(<\?.*?\?>)"), Colour(QColor(0x00, 0x80, 0x80))},
        {QRegularExpression(R"(<!\[CDATA\[.*?\]\]>)"), Colour(QColor(0x80, 0x80, 0x80))},
        {QRegularExpression(R"(<!--.*?-->)"), Colour(QColor(0x00, 0x80, 0x00))},
    };
}

void XmlHighlighter::highlightBlock(const QString& text)
{
    for (const Rule& rule : m_rules)
        for (auto matches = rule.Pattern.globalMatch(text); matches.hasNext();) {
            const auto match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.Format);
        }
}

} // namespace kelo
