// The bytes of a work file as a program written before one of its chunks came would have written them.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <cstring>

namespace kelo {

/// The work as a file written before the chunk `tag` came holds it.
inline QByteArray WithoutChunk(QByteArray work, QByteArrayView tag)
{
    constexpr qsizetype Head = 8; // signature and version
    constexpr qsizetype DigestBytes = 32;
    work.chop(DigestBytes);
    for (qsizetype at = Head; at < work.size();) {
        qint32 length = 0;
        std::memcpy(&length, work.constData() + at + 4, sizeof length);
        if (QByteArrayView(work).sliced(at, 4) == tag)
            work.remove(at, 8 + length);
        else
            at += 8 + length;
    }
    return work + QCryptographicHash::hash(work, QCryptographicHash::Sha256);
}

/// Without the last `count` bytes of the chunk `tag`, as a file written before they were appended holds it.
inline QByteArray WithoutChunkEnd(QByteArray bytes, const char* tag, qint32 count)
{
    bytes.chop(32);
    const qsizetype at = bytes.indexOf(tag) + 4;
    qint32 length = 0;
    std::memcpy(&length, bytes.constData() + at, 4);
    bytes.remove(at + 4 + length - count, count);
    length -= count;
    bytes.replace(at, 4, QByteArray(reinterpret_cast<const char*>(&length), 4));
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace kelo
