/*
 * Turns the registered chunks into the bytes of a work file and back. Writing puts the signature
 * and version first, then each chunk, and last a SHA-256 digest of all that precedes it. Reading
 * lets the layouts fill copies held by each chunk's codec, so the live work changes only in
 * Commit.
 */
#include "engine/services/workfile/workformat.h"

#include <QCryptographicHash>

namespace kelo {
namespace {

constexpr auto Signature = "N6KELO";
constexpr std::int16_t Version = 1; // changes only when older programs must not read the file
constexpr auto ScansTag = "SCAN";
constexpr auto DigestKind = QCryptographicHash::Sha256;

QByteArray DigestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, DigestKind);
}

// Serves both directions: when reading, the length from the file replaces the empty body's 0
// before the body is taken.
void XferChunk(Codec& c, QByteArray& tag, QByteArray& body)
{
    qsizetype length = body.size();
    c.Raw(tag, WorkChunk::TagBytes).I32(length).Raw(body, length);
}

} // namespace

std::map<QByteArray, WorkChunk::Layout>& WorkChunk::All()
{
    // A static inside the function exists at its first use, so chunks can register during static
    // initialisation in whatever order their files come.
    static std::map<QByteArray, Layout> layouts;
    return layouts;
}

std::set<QByteArray>& WorkChunk::Later()
{
    static std::set<QByteArray> tags;
    return tags;
}

QByteArray EncodeWork()
{
    Codec out;
    out.Tag(Signature).Write<std::int16_t>(Version);
    for (const auto& [chunkTag, layout] : WorkChunk::All()) {
        WorkCodec chunk;
        layout(chunk);
        QByteArray tag = chunkTag;
        QByteArray body = chunk.Bytes();
        XferChunk(out, tag, body);
    }
    return out.Bytes() + DigestOf(out.Bytes());
}

DecodedWork::DecodedWork(const QByteArray& bytes, WorkDigest digest)
{
    // Negative for input shorter than the digest: 20 bytes give 20 - 32 = -12, which must be
    // refused before first() is called.
    const qsizetype contentSize = bytes.size() - QCryptographicHash::hashLength(DigestKind);
    if (contentSize < 0 || (digest == WorkDigest::Checked && !bytes.endsWith(DigestOf(bytes.first(contentSize)))))
        ThrowBadData();
    Codec in(bytes.first(contentSize));
    if (in.Tag(Signature).Read<std::int16_t>() != Version)
        ThrowBadData();

    while (!in.AtEnd()) {
        QByteArray tag;
        QByteArray body;
        XferChunk(in, tag, body);
        // A chunk with an unknown tag is passed over. The codec has to stay in m_chunks, since it
        // holds the copies until Commit.
        if (const auto known = WorkChunk::All().find(tag); known != WorkChunk::All().end())
            known->second(m_chunks[tag] = WorkCodec(body));
    }
    for (const QByteArray& tag : WorkChunk::Later())
        if (!m_chunks.contains(tag))
            WorkChunk::All()[tag](m_chunks[tag] = WorkCodec(QByteArray()));
    if (!m_chunks.contains(ScansTag))
        ThrowBadData();
}

void DecodedWork::Commit()
{
    for (auto& [tag, chunk] : m_chunks)
        chunk.Commit();
}

} // namespace kelo
