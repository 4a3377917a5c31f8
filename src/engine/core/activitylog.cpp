/*
 * Shapes messages into log lines and hands them to the AppendToActivityLog action. The captioned
 * form and LogAction both end in the plain WriteLog, which removes the line breaks.
 */
#include "engine/core/activitylog.h"

#include "platform/text.h"

namespace kelo {

void WriteLog(const QString& text)
{
    Command::AppendToActivityLog(OnOneLine(text));
}

void WriteLog(ResText caption, const QString& text)
{
    WriteLog(StripAmpersand(caption) + text);
}

void LogAction(const QString& text, Answer answer)
{
    WriteLog(answer == Answer::None ? text : text + SpInBrackets(StripAmpersand(CaptionOf(answer))));
}

QString OnOneLine(QString text)
{
    // The pair goes first, or "\r\n" would leave two blanks.
    return text.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
}

} // namespace kelo
