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
        return bytes.replace(field.IdPos, field.IdLen, ToAnsi(id).leftJustified(field.IdLen));
    }
    const qsizetype lineEnd =
        std::ranges::find_if(bytes, [](char c) { return c == '\r' || c == '\n'; }) - bytes.begin();
    if (field.IdLen == 0 || IsUtf16(bytes))
        ThrowBadData();
    return bytes.left(lineEnd).leftJustified(field.IdPos, ' ', true) + EncodeText(id) + bytes.mid(lineEnd);
}

} // namespace

QString ReadScanID(const QString& path, PatternFormat format)
{
    const auto summary = ReadScanSummary(path, format);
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
    WriteLog(ResTextSub(Str::AlterScanId, id, path));
    return true;
}

} // namespace kelo
