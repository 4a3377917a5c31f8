/*
 * Wraps the application's clipboard so that each copy made here is also reported on the status
 * line.
 */
#include "engine/core/clipboard.h"

#include "engine/core/status.h"
#include "engine/core/strings.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kelo {

void ClipText(ResText report, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    ShowStatus(Status::Logged, report);
}

void ClipText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    ShowStatus(Status::Logged, GetResText(Str::CopyToClipboard) + SpInBrackets(text));
}

void CopyListItems(const QStringList& entries)
{
    // Goes through the form with a report, so the status line names the copying of a list instead
    // of quoting all its lines.
    if (!entries.isEmpty())
        ClipText(Str::ListCopied, JoinLines(entries));
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace kelo
