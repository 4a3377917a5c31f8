/*
 * Edits the import and export definitions held in the shared AsciiDefs, one direction at a time:
 * m_direction picks the record, its file name in DefinitionFiles and its changed flag. ListSaved
 * fills m_files and m_entries side by side, and Position looks the shown file up in them by name,
 * so the lists are rebuilt after a write or a deletion. Changes stay in memory until SaveAs writes
 * them under a chosen name, or Finish writes those that belong to the default file.
 */
#include "engine/services/asciidefs/asciidefeditor.h"

#include "engine/core/commonstrings.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/model/filetypes.h"
#include "engine/model/openoptions.h"
#include "engine/services/asciidefs/asciideffile.h"
#include "engine/services/asciidefs/strings.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/reportlines.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

// With "*." in front, three characters fill the five that a definition file keeps for its mask.
constexpr int LongestExtension = 3;

} // namespace

AsciiDefEditor::AsciiDefEditor(AsciiDirection direction) : m_direction(direction)
{
    ListSaved();
}

AsciiDefRec& AsciiDefEditor::Edited()
{
    MarkChanged();
    return Shown();
}

void AsciiDefEditor::Reset()
{
    Shown() = {};
    m_changed.at(m_direction) = false;
}

QString& AsciiDefEditor::ShownFile() const
{
    return m_direction == AsciiImport ? DefinitionFiles.Import : DefinitionFiles.Export;
}

void AsciiDefEditor::ListSaved()
{
    m_files.clear();
    m_entries.clear();
    QStringList unreadable;
    for (const QString& name : ListFiles(AllUsersDir, "*.aff")) {
        if (AsciiDefRec definition; ReadAsciiDef(false, name, definition)) {
            m_files << name;
            m_entries << name + SpInAngles(definition.FileMask + ", " + FileDateText(AsciiDefPath(name)));
        } else {
            unreadable << AsciiDefPath(name);
        }
    }
    // A definition the user saved would be missing from the list without a word.
    if (!unreadable.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::AsciiDefNotListed, unreadable.join(", ")));
}

QStringList AsciiDefEditor::Entries() const
{
    return IsSaved() ? m_entries : m_entries + QStringList{Str::CurrentSettings};
}

// Without a match this is m_files.size(), which is also the index of the "Current Settings" entry
// that Entries() then appends: with three files, 3.
int AsciiDefEditor::Position() const
{
    const auto isShown = [shown = FilePart(ShownFile())](const QString& name) { return SameText(name, shown); };
    return int(std::ranges::find_if(m_files, isShown) - m_files.begin());
}

void AsciiDefEditor::Load(int position)
{
    if (position >= m_files.size())
        return;
    ShownFile() = m_files.at(position);
    // Must come before the read: a text file may leave fields out, and these would otherwise keep
    // the values of the definition shown before.
    Reset();
    ReadAsciiDef(true, ShownFile(), Shown());
}

void AsciiDefEditor::SaveAs(const QString& prompt, int helpTopic)
{
    while (const std::optional<QString> path = InputFileName(prompt, FilePart(ShownFile()), "aff", helpTopic)) {
        const QString& typed = *path; // NOLINT(bugprone-unchecked-optional-access): the condition tests it
        // A failed write asks again and leaves the changed flag as it was.
        if (WriteAsciiDef(typed, Shown())) {
            ShownFile() = FilePart(typed);
            m_changed.at(m_direction) = false;
            return ListSaved();
        }
    }
}

void AsciiDefEditor::Remove()
{
    // Needs IsSaved(), since otherwise the position lies one past the end of m_files.
    const int position = Position();
    if (!ConfirmDelete(m_files.at(position)) || !KillFile(AsciiDefPath(m_files.at(position)), Recycle::IfWanted))
        return;
    ListSaved();
    // The old index now belongs to the next file, or to none if the last was deleted: removing
    // index 2 of three leaves two files, and min(2, 1) loads index 1.
    if (HasSaved())
        Load(std::min(position, int(m_files.size()) - 1));
    else
        ShownFile() = FilePart(DefFileName("aff"));
}

void AsciiDefEditor::Finish()
{
    FileTypes[FileTypeIndex(PatternFormat::ForeignAscii)].Mask = AsciiDefs[AsciiImport].FileMask;
    // The definition on the other tab was edited too, maybe; where both keep the default file, the shown one is
    // written last.
    const AsciiDirection shown = m_direction;
    for (const AsciiDirection direction : {shown == AsciiImport ? AsciiExport : AsciiImport, shown}) {
        // ShownFile() and Shown() go by m_direction, so it is switched for each write and put back
        // after the loop.
        m_direction = direction;
        if (m_changed.at(direction) && SameText(FilePart(ShownFile()), FilePart(DefFileName("aff"))))
            WriteAsciiDef(ShownFile(), Shown());
    }
    m_direction = shown;
}

std::optional<QString> MaskFromExtension(const QString& typed)
{
    const QString text = typed.trimmed().toLower();
    // "*.HTML" gives "html" here and "*.htm" in the end; "*.*" gives "*", which is refused.
    const QString extension = text.contains('.') ? text.section('.', 1) : text.right(LongestExtension);
    if (extension.isEmpty() || extension.contains('*') || !FolderPart(extension).isEmpty())
        return std::nullopt;
    return "*." + extension.left(LongestExtension);
}

} // namespace kelo
