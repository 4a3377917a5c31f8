/*
 * Extracts a text field of fixed width from a binary file, refusing one that reaches beyond the
 * end.
 */
#include "engine/patternio/readers/binaryview.h"

#include "engine/patternio/readers/textview.h"

namespace kelo {

QString BinaryView::Text(qint64 offset, qint64 length) const
{
    if (!Holds(offset, length))
        throw Refusal();
    const std::string_view field = m_bytes.substr(size_t(offset), size_t(length));
    // Without a NUL, find gives npos and the whole field is kept.
    return Decoded(field.substr(0, field.find('\0')));
}

} // namespace kelo
