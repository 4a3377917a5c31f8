/*
 * Holds the import and export layouts, and turns the carets and delimiters used in them into real
 * characters.
 */
#include "engine/model/asciidefs.h"

#include "engine/model/globals.h"

namespace kelo {

std::array<AsciiDefRec, 2> AsciiDefs;

namespace {
const SettingsData resetSettings{AsciiDefs};
}

QString ExpandCarets(const QString& text)
{
    QString expanded;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A caret and its letter are taken together: "^I" is 73 - 64 = 9, a tab. Before a digit or
        // at the end, the caret alone is dropped, so "^1" gives "1".
        if (text[i] != '^')
            expanded += text[i];
        else if (i + 1 < text.size() && text[i + 1].toUpper() > '@')
            expanded += QChar(text[++i].toUpper().unicode() - '@');
    }
    return expanded;
}

QChar DelimiterChar(AsciiDelimiter delimiter)
{
    switch (delimiter) {
    case AsciiDelimiter::Space:
        return ' ';
    case AsciiDelimiter::Tab:
        return '\t';
    case AsciiDelimiter::Comma:
        return ',';
    case AsciiDelimiter::None:
        break;
    }
    return {};
}

} // namespace kelo
