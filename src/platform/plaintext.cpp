/*
 * Swaps characters in place: Unicode space separators become blanks, while tabs and line feeds,
 * being control characters, stay.
 */
#include "platform/plaintext.h"

namespace kelo {

QString PlainTypesetText(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Separator_Space)
            c = u' ';
        else if (c == QChar(0x2212) || c == QChar(0x2012) || c == QChar(0x2013))
            c = u'-';
    }
    return text;
}

} // namespace kelo
