/*
 * Reads note files into the shared PatternNotes and tells the rest of the program. DecodeNotes
 * recognises the form by its tag, and ReadNoteFile turns unreadable or damaged files into an empty
 * result, so the callers replace or keep the notes without handling errors.
 */
#include "engine/services/work/patternnotes.h"

#include "engine/core/changes.h"
#include "engine/core/commands/notepad.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

// Two bytes of tag and two for the length of each text: a G4 file with two empty texts.
constexpr int ShortestNoteFile = 6;
constexpr int LongestPlainNote = 10240;
constexpr int LongestNoteFile = 0x11000; // two texts of 16-bit length after a header
constexpr int InstrumentHeaderBytes = 80;

QString ReadCountedNote(Codec& in)
{
    const int length = in.Read<std::int16_t>();
    if (length < 0) // no writer stores one; the bytes after it would be read as the other note
        ThrowBadData();
    return length > 0 ? DecodeText(in.ReadRaw(length)) : QString();
}

PatternNotesRec DecodeNotes(const QByteArray& bytes)
{
    Codec in(bytes);
    if (in.TakeTag("V3")) {
        in.Pad(InstrumentHeaderBytes);
    } else if (!in.TakeTag("G4")) {
        const QString text = DecodeText(bytes.left(LongestPlainNote));
        // Split at the first separator, so the second text may contain more of them: "a||||b||||c"
        // gives "a" and "b||||c".
        return {text.section("||||", 0, 0), text.section("||||", 1)};
    }
    // The braces guarantee that the first text is read before the second.
    return {ReadCountedNote(in), ReadCountedNote(in)};
}

} // namespace

std::optional<PatternNotesRec> ReadNoteFile(const QString& path)
{
    if (SafeFileLen(path) < ShortestNoteFile)
        return {};
    try {
        return DecodeNotes(ReadBytes(path, LongestNoteFile));
    } catch (const Error&) {
        return {};
    }
}

bool ReadNotes(const QString& path)
{
    const auto notes = ReadNoteFile(path);
    if (!notes)
        return false;
    PatternNotes = *notes;
    Notify(Changed::Notes);
    return true;
}

bool ShowNotesOf(const QString& patternPath, const QString& noteFile)
{
    // Copied first, because ReadNotes overwrites the shared notes.
    const PatternNotesRec own = PatternNotes;
    if (!ReadNotes(noteFile))
        return false;
    Command::ShowNoteFile(noteFile);
    if (!SamePath(patternPath, CurrentScan.Path())) {
        PatternNotes = own;
        Notify(Changed::Notes);
    }
    return true;
}

void LoadPatternNotes()
{
    // Taken before the notes are replaced. With the mark in Printed, the Private text is carried
    // over to the next pattern as its first text, unless that has a readable note file.
    const QString kept = PatternNotes.Printed == KeepNoteMark ? PatternNotes.Private : QString();
    PatternNotes = ReadNoteFile(CompanionFile("not")).value_or(PatternNotesRec{kept, {}});
    Notify(Changed::Notes);
}

} // namespace kelo
