/*
 * Builds short captions from resource texts and names; AddHeightArea also depends on the current
 * PeakHeader, so its result changes with the scaling of the peaks.
 */
#include "engine/core/captions.h"

#include "engine/core/commonstrings.h"
#include "engine/core/strings.h"
#include "engine/model/peaks.h"
#include "platform/text.h"

namespace kelo {

QString EraseQuestion(ResText what)
{
    return ResTextSub(Str::EraseWhat, StripAmpersand(what));
}

QString MenuTextNoDots(QString caption)
{
    if (caption.endsWith("..."))
        caption.chop(3);
    return caption;
}

QString CutText(const QString& text, int length)
{
    // The dots come on top of the shortened text: with length 10, a text of 12 characters keeps 8
    // and ends up 11 long.
    return text.size() <= length ? text : text.left(std::max(length - 2, 0)) + "...";
}

QString RulerText(int columns)
{
    QString ruler(columns, '.');
    // Columns count from 1. Column 5 gets '^', 10 gets '1' and 20 gets '2'; only the tens digit
    // fits, so column 100 shows '0'.
    for (int column = 5; column <= columns; column += 5)
        ruler[column - 1] = column % 10 == 0 ? QChar('0' + column / 10 % 10) : QChar('^');
    return ruler;
}

QString AddHeightArea(const QString& text)
{
    return text + GetResText(PeakHeader.AreaScaling ? Str::Area : Str::Height);
}

QString PrinterMenuCaption(const QString& printer)
{
    constexpr int LongestName = 16;
    return "&* " + printer.left(LongestName) + "...";
}

QString PrintJobTitle(const QString& printer, const QString& item)
{
    return GetResText(Str::Printing) + SpInBrackets(printer) +
           SpInBrackets(item.isEmpty() ? GetResText(Str::CurrentSettings) : StripAmpersand(item));
}

} // namespace kelo
