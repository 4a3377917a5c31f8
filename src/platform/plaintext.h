// Text copied from typeset documents, read as plain text.
#pragma once

#include <QString>

namespace kelo {

/// Text copied from a typeset table writes its blanks as non-breaking or thin spaces and its minus signs as dashes:
/// "0 −1 2". They read as the blanks and hyphens that a plain text has, one character for one, so that character
/// positions stay where they were.
QString PlainTypesetText(QString text);

} // namespace kelo
