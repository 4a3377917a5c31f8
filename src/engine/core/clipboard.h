#pragma once

// Text on the clipboard.

#include "platform/restext.h"

#include <QStringList>

namespace kelo {

/// Puts `text` on the clipboard, and `report` on the status line.
void ClipText(ResText report, const QString& text);

/// The same for a short text, which the status line quotes.
void ClipText(const QString& text);

/// One entry to a line. An empty list leaves the clipboard alone.
void CopyListItems(const QStringList& entries);

QString ClipboardText();

} // namespace kelo
