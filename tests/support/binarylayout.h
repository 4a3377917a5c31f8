#pragma once

#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

namespace kelo {

/// The bytes of a binary file, laid out field by field at their offsets; the rest are zero.
class Bytes {
public:
    explicit Bytes(int size) : m_bytes(size, 0) {}

    Bytes& Text(int offset, const QByteArray& text)
    {
        m_bytes.replace(offset, text.size(), text);
        return *this;
    }

    /// Little-endian.
    template <class Stored>
    Bytes& Put(int offset, std::initializer_list<Stored> values)
    {
        qToLittleEndian<Stored>(values.begin(), qsizetype(values.size()), m_bytes.data() + offset);
        return *this;
    }

    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace kelo
