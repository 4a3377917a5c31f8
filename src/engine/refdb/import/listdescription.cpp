/*
 * Loads and saves the description of a text list as a binary file, and makes a file mask from a
 * typed file type. Describe serves both directions, so the order and widths of its calls are the
 * file format. A change there makes existing files unreadable or misread.
 */
#include "engine/refdb/import/listdescription.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/refdb/import/strings.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/services/files/outputfiles.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

namespace kelo {
namespace {

constexpr int KeyLength = 64;
constexpr int EndLength = 32;
constexpr int MaskLength = 5;

void Describe(Codec& codec, DIListDesc& d)
{
    codec.Tag("G5");
    for (bool* flag : {&d.INTOK, &d.HKLOK, &d.Dsp2TH, &d.CColumn, &d.MoreOK}) {
        // When writing, the flag passes through unchanged; when reading, any value but 0 is true.
        int stored = *flag; // This file has 1 for true.
        codec.I16(stored);
        *flag = stored != 0;
    }
    codec.I16(d.Reserved);
    for (ListFieldPlace* place : {&d.PIDNum, &d.ListNum, &d.Angles, &d.Intensity, &d.Indices})
        codec.I16(place->Position, place->Width);
    codec.F32(d.Cutoff);
    for (QString* key : {&d.Title, &d.Listing, &d.Header, &d.ListSize})
        codec.Text(*key, KeyLength);
    codec.Text(d.ListEnd, EndLength).Text(d.FileExt, MaskLength);
}

} // namespace

std::optional<DIListDesc> ReadDescription(const QString& path)
{
    DIListDesc description;
    // A failure part way leaves some fields filled, so the whole description is dropped.
    const bool failed = ErrorOf([&] {
                            Codec in(ReadBytes(path));
                            Describe(in, description);
                        }).has_value();
    return failed ? std::nullopt : std::optional(description);
}

// The description is a copy because Describe takes a reference that it can change.
bool WriteDescription(const QString& path, DIListDesc description)
{
    const DIListDesc& d = description;
    const QString unheld = CharactersNotHeld({d.Title, d.Listing, d.Header, d.ListSize, d.ListEnd, d.FileExt});
    const bool written = WriteQuietly(path, [&] {
        Codec out;
        Describe(out, description);
        // The bytes are complete before the file is touched.
        SaveBytes(path, out.Bytes());
    });
    // Such a keyword no longer finds its line once the description is read back.
    if (written && !unheld.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::KeywordMarks, FilePart(path), unheld));
    return written;
}

std::optional<QString> ListFileMask(const QString& text)
{
    const QString typed = text.trimmed().toLower();
    // Without a point the last three characters count: "html" gives "tml". With one, all after the
    // first point does.
    const QString type = typed.contains('.') ? typed.section('.', 1) : typed.right(3);
    if (type.isEmpty() || type.contains('*'))
        return {};
    // The cut fits the mask to its stored length: ".html" becomes "*.htm".
    return QString("*." + type).left(MaskLength);
}

} // namespace kelo
