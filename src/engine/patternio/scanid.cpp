/*
 * Reads the scan ID of a pattern file and writes a new one in its place. WriteScanID loads the
 * whole file, WithId builds the changed bytes in memory, and only then is the file saved. The sign
 * of IdLen chooses the way: above 0 it is the width of a fixed field, 0 is refused, and below 0
 * the ID runs to the end of the first line.
 */
#include "engine/patternio/scanid.h"

#include "engine/core/activitylog.h"
#include "engine/core/messages.h"
#include "engine/patternio/patternfile.h"
#include "engine/patternio/strings.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/safesave.h"

namespace kelo {
namespace {

QByteArray WithId(QByteArray bytes, IdField field, const QString& id)
{
    if (field.IdLen > 0) {
        if (field.IdPos + field.IdLen > bytes.size())
            ThrowBadData();
        // Spaces fill the field, so that the bytes behind it keep their offsets: 5 bytes in a
        // field of 8 get 3 spaces.
        return bytes.replace(field.IdPos, field.IdLen, ToAnsi(id).leftJustified(field.IdLen));
    }
    // The line ends are sought as single bytes, which does not suit the two-byte units of UTF-16.
    if (field.IdLen == 0 || IsUtf16(bytes))
        ThrowBadData();
    // The text is written back line by line, each line with the ending that it had; an empty file gets CR LF. The ID
    // takes the encoding of the file, or of its first line where the lines differ, so that it reads back as typed.
    const auto lineEnd = [&bytes](qsizetype start) {
        return std::find_if(bytes.cbegin() + start, bytes.cend(), [](char c) { return c == '\r' || c == '\n'; }) -
               bytes.cbegin();
    };
    const QByteArray encoded =
        HoldsUtf8(bytes) || HoldsUtf8(QByteArrayView(bytes).first(lineEnd(0))) ? id.toUtf8() : EncodeText(id);
    QByteArray text;
    qsizetype start = 0;
    // The test of first lets an empty file through once, so that it still gets the ID.
    for (bool first = true; first || start < bytes.size(); first = false) {
        const qsizetype end = lineEnd(start);
        const QByteArray line = bytes.mid(start, end - start);
        const QByteArray ending = end < bytes.size() ? bytes.mid(end, bytes.mid(end, 2) == "\r\n" ? 2 : 1)
                                  : bytes.isEmpty()  ? QByteArray("\r\n")
                                                     : QByteArray();
        const qsizetype kept = std::max<qsizetype>(field.IdPos, 0);
        // The first line is cut or padded to the ID's position: with position 2, "# old" and "#"
        // both become "# " before the new ID.
        text += (first ? line.leftJustified(kept, ' ', true) + encoded : line) + ending;
        start = end + ending.size();
    }
    return text;
}

} // namespace

QString ReadScanID(const QString& path, PatternFormat format)
{
    return ScanIDOf(ReadScanSummary(path, format));
}

QString ScanIDOf(const std::optional<ScanSummary>& summary)
{
    return summary ? summary->Header.Title : Str::UnreadableScanId;
}

bool WriteScanID(const QString& path, IdField field, const QString& id)
{
    if (field.IdLen > 0 && id.size() > field.IdLen) {
        ShowMsg(ResTextNum(Str::IdTooLong, field.IdLen), Msg::Information);
        return false;
    }
    try {
        SaveBytes(path, WithId(ReadBytes(path), field, OnOneLine(id)));
    } catch (const Error& error) {
        FileErrMsg(Str::UnableToSave, error, Msg::Information);
        return false;
    }
    // A fixed field is logged after a round trip through ANSI, which shows the ID as the file
    // holds it.
    WriteLog(ResTextSub(Str::AlterScanId, field.IdLen > 0 ? FromAnsi(ToAnsi(id)) : id, path));
    return true;
}

} // namespace kelo
