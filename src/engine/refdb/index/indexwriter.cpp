/*
 * Writes a database card by card into staged files, which take effect through the swap. The
 * constructor reserves the headers, Add appends to all six files in step, and Finish writes the
 * headers again with the final count and set. Companion files go to the swap directly.
 */
#include "engine/refdb/index/indexwriter.h"

#include "engine/model/refdatabases.h"
#include "platform/fileerror.h"
#include "platform/files.h"

namespace kelo {

IndexWriter::IndexWriter(FileSwap& swap, const QString& basePath, int kind)
    : m_swap(swap), m_basePath(basePath), m_header{.Kind = kind}
{
    for (int part = 0; part < IndexPartCount; ++part) {
        const QString path = basePath + '.' + IndexExtensions[part];
        m_files[part].setFileName(swap.Stage(path));
        if (!m_files[part].open(QIODevice::WriteOnly))
            ThrowWriteError(m_files[part], path);
    }
    // The count is still 0 here; this puts each file's position behind its header, where the first
    // record belongs.
    WriteHeaders();
}

void IndexWriter::Add(const StoredCard& card)
{
    // Must be asked before the card's texts and lines are appended, as it gives the place where
    // they will begin, from 1. The first card gets 7 in both files.
    const auto nextPlace = [this](IndexPart part) { return Narrow<int>(m_files[part].pos() + 1); };
    Append(Xid, Encode(XidRec{card.Id.Key(), nextPlace(Sid), nextPlace(Rid), card.Id.Flags}));
    for (const IndexPart part : {Sid, Rid, Lid, Cid, Zid})
        Append(part, card.Records[part]);
    NoteSet(card.Id.Set);
    ++m_header.Count;
}

void IndexWriter::AddCompanion(const QString& extension, QByteArrayView bytes)
{
    m_swap.Add(m_basePath + '.' + extension, bytes);
    m_companions << extension;
}

void IndexWriter::Finish()
{
    WriteHeaders();
    for (int part = 0; part < IndexPartCount; ++part) {
        // Buffered bytes may fail to reach the disk only now, so the flush is checked before
        // closing.
        if (!m_files[part].flush())
            ThrowWriteError(m_files[part], m_basePath + '.' + IndexExtensions[part]);
        m_files[part].close();
    }
    // Companions left from the old database would otherwise stand beside cards they do not belong
    // to.
    for (const char* extension : CompanionExtensions)
        if (!m_companions.contains(extension))
            m_swap.Remove(m_basePath + '.' + extension);
}

void IndexWriter::Append(IndexPart part, const QByteArray& bytes)
{
    if (m_files[part].write(bytes) != bytes.size())
        ThrowWriteError(m_files[part], m_basePath + '.' + IndexExtensions[part]);
}

// Leaves each file positioned right after its header, so no card may be added once Finish has
// called it.
void IndexWriter::WriteHeaders()
{
    const QByteArray shortHeader = Codec().Tag(IndexTag).I32(m_header.Count).Bytes();
    for (const IndexPart part : {Xid, Sid, Rid, Lid, Cid, Zid}) {
        if (!m_files[part].seek(0))
            ThrowWriteError(m_files[part], m_basePath + '.' + IndexExtensions[part]);
        Append(part, part == Xid ? Encode(m_header) : shortHeader);
    }
}

// Most databases note their highest set; a user file keeps the first one that lies in the user
// range.
void IndexWriter::NoteSet(int set)
{
    if (m_header.Kind != DbKind::UserFile)
        m_header.Set = std::max(m_header.Set, set);
    else if (InUserSets(set) && !std::exchange(m_hasUserSet, true))
        m_header.Set = set;
}

void RemoveIndexFiles(FileSwap& swap, const QString& basePath)
{
    for (const QString& path : IndexFilesOf(basePath))
        swap.Remove(path);
}

QStringList IndexFilesOf(const QString& basePath)
{
    QStringList paths;
    for (const char* extension : IndexExtensions)
        paths << FindFile(basePath + '.' + extension);
    for (const char* extension : CompanionExtensions)
        paths << FindFile(basePath + '.' + extension);
    // FindFile gives an empty path for a file that is not there.
    paths.removeAll(QString());
    return paths;
}

} // namespace kelo
