#pragma once

#include "engine/patternio/readers/reader.h"

#include <QtEndian>

namespace kelo {

/// The little-endian fields of a binary file, by their offsets. A field beyond the end refuses the file.
class BinaryView {
public:
    explicit BinaryView(std::string_view bytes) : m_bytes(bytes) {}

    qint64 Size() const { return qint64(m_bytes.size()); }
    bool Holds(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= Size(); }
    /// The rest of the file; empty beyond its end.
    BinaryView From(qint64 offset) const { return BinaryView(m_bytes.substr(size_t(std::min(offset, Size())))); }
    bool Has(qint64 offset, std::string_view tag) const { return From(offset).m_bytes.starts_with(tag); }

    qint64 U8(qint64 offset) const { return At<quint8>(offset); }
    qint64 U16(qint64 offset) const { return At<quint16>(offset); }
    qint64 U32(qint64 offset) const { return At<quint32>(offset); }
    qint64 I32(qint64 offset) const { return At<qint32>(offset); }
    float F32(qint64 offset) const { return At<float>(offset); }
    double F64(qint64 offset) const { return At<double>(offset); }
    /// Up to the first NUL, trimmed.
    QString Text(qint64 offset, qint64 length) const;

    /// Gives a scan its values: `count` numbers that stand `stride` bytes apart, or as many as an aborted scan or a
    /// file cut short has left, which the scan then notes.
    template <class Stored>
    void ReadValues(RawScan& scan, ReadMode mode, qint64 offset, qint64 count, qint64 stride = sizeof(Stored)) const
    {
        if (count <= 0)
            return;
        if (stride < qint64(sizeof(Stored)))
            throw Refusal();
        const qint64 held = From(offset).Size() / stride;
        scan.NoteStated(count, held);
        count = std::min(count, held);
        if (mode == ReadMode::Header) {
            scan.SkippedValues = count;
            return;
        }
        for (qint64 i = 0; i < count; ++i)
            scan.Values.push_back(At<Stored>(offset + i * stride));
    }

    /// Gives a scan every value from `offset` to the end.
    template <class Stored>
    void ReadAllValues(RawScan& scan, qint64 offset) const
    {
        ReadValues<Stored>(scan, ReadMode::Full, offset, From(offset).Size() / qint64(sizeof(Stored)));
    }

private:
    template <class Stored>
    Stored At(qint64 offset) const
    {
        if (!Holds(offset, sizeof(Stored)))
            throw Refusal();
        return qFromLittleEndian<Stored>(m_bytes.data() + offset);
    }

    std::string_view m_bytes;
};

} // namespace kelo
