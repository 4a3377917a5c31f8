#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

bool IsDoubleWidth(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x2E80 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF01 && code <= 0xFF60);
}

QString Filling(const QString& text, int width)
{
    return QString(std::max(0, width - WideLen(text)), u' ');
}

} // namespace

TextOrder::TextOrder() : m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

QString CutAtNul(const QString& text)
{
    return text.left(text.indexOf(QChar(0))).trimmed();
}

QString TextBeforeParen(const QString& text)
{
    return text.left(text.indexOf(u'(')).trimmed();
}

int WideLen(QStringView text)
{
    return static_cast<int>(text.size() + std::ranges::count_if(text, IsDoubleWidth));
}

QString PadLeft(const QString& text, int width)
{
    return Filling(text, width) + text;
}

QString PadEnd(const QString& text, int width)
{
    return text + Filling(text, width);
}

QString AlignText(const QString& text, int width)
{
    if (width == 0)
        return text;
    const QString withSignColumn = width < 0 && !text.startsWith(u'-') ? u' ' + text : text;
    return PadEnd(withSignColumn.left(std::abs(width)), std::abs(width));
}

} // namespace kelo
