// The work file (*.sav): all the work on the screen in one file that needs no other. See docs/file-formats.md.
#pragma once

#include "engine/services/workfile/workchunk.h"

namespace kelo {

QByteArray EncodeWork();

/// Whether a work file's digest is checked: bytes that EncodeWork has just made end in theirs.
enum class WorkDigest { Checked, JustMade };

/// A work file that has been read and checked, but has changed nothing yet.
class DecodedWork {
public:
    /// Throws Error.
    explicit DecodedWork(const QByteArray& bytes, WorkDigest digest = WorkDigest::Checked);

    /// Makes it the current work.
    void Commit();

private:
    std::map<QByteArray, WorkCodec> m_chunks;
};

} // namespace kelo
