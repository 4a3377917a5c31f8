/*
 * Turns a path, an XML element or a clipboard text into the current structure, and writes the
 * current structure back to a file. The extension picks the reader, and the openers catch an Error
 * that it throws. CommitStructure is the last step of the three ways in: it tests the result,
 * settles multiplicities and occupancies, hands the structure to ShowNewStructure, then logs the
 * warnings and may calculate the pattern. Until that hand-over CurrentStructure only lends its
 * header to the readers as options. The last folder and the last kind share one registry value.
 */
#include "engine/structures/structurefiles.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/services/files/datacolumns.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/cifwriter.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/files/pwdreader.h"
#include "engine/structures/files/webpagereader.h"
#include "engine/structures/files/xmlreader.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/strings.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/safesave.h"

#include <optional>

namespace kelo {

namespace {

// One value holds both facts: the first character is the number of the kind, the rest is the
// folder. LastStructureFolder, LastStructureKind and RememberStructureFile rely on this layout and
// must change together.
const QString RegSection = QStringLiteral("CSFile");
const QString RegValue = QStringLiteral("Data");

} // namespace

std::optional<StructureRead> ReadByKind(StructureFileKind kind, const QString& path, const StructRec& options)
{
    switch (kind) {
    case StructureFileKind::Xml:
        return ReadXmlStructure(path, options, {}, false);
    case StructureFileKind::Pwd:
        return ReadPwd(path, options);
    case StructureFileKind::Cif:
        return ReadCif(path, options);
    case StructureFileKind::Csf:
        return ReadCsf(path, options);
    case StructureFileKind::IcsdText: {
        IcsdTextState state;
        return ReadIcsdText(path, options, IcsdTextMode::Choose, state);
    }
    case StructureFileKind::Html:
        return ReadWebPage(path, options);
    default:
        return std::nullopt;
    }
}

StructureFileKind StructureFileKindOf(const QString& path)
{
    // Three characters are compared and no dot is looked for, so "a.CIF" gives "cif", while
    // ".html" has to be recognised by "tml".
    const QString ext = path.right(3).toLower();
    if (ext == "xml")
        return StructureFileKind::Xml;
    if (ext == "pwd")
        return StructureFileKind::Pwd;
    if (ext == "cif")
        return StructureFileKind::Cif;
    if (ext == "txt")
        return StructureFileKind::IcsdText;
    if (ext == "csf")
        return StructureFileKind::Csf;
    if (ext == "htm" || ext == "tml")
        return StructureFileKind::Html;
    return StructureFileKind::Other;
}

QString StructureFileMask(StructureFileKind kind)
{
    switch (kind) {
    case StructureFileKind::Xml:
        return "*.xml";
    case StructureFileKind::Pwd:
        return "*.pwd";
    case StructureFileKind::Cif:
        return "*.cif";
    case StructureFileKind::IcsdText:
        return "*.txt";
    case StructureFileKind::Csf:
        return "*.csf";
    case StructureFileKind::Html:
        return "*.htm;*.html";
    case StructureFileKind::All:
        return "*.xml;*.pwd;*.cif;*.txt;*.csf;*.htm;*.html";
    default:
        return "*.*";
    }
}

QStringList StructureFileFilters()
{
    using enum StructureFileKind;
    const std::pair<ResText, StructureFileKind> kinds[] = {
        {Str::XmlDocument, Xml},      {Str::PwdStructure, Pwd},
        {Str::KindCif, Cif},          {Str::IcsdTextStructure, IcsdText},
        {Str::KindOwnStructure, Csf}, {Str::HtmlStructure, Html},
        {Str::AllStructure, All}};
    QStringList filters{MakeFilter(Str::AllFiles, "*.*")};
    for (const auto& [text, kind] : kinds)
        filters << MakeFilter(text, StructureFileMask(kind));
    return filters;
}

QString LastStructureFolder()
{
    // Until a structure file has been read or written, the structure-database folder.
    const QString folder = RegRead(RegSection, RegValue).mid(1).trimmed();
    return folder.isEmpty() ? RefDbPaths.CsdFolder : folder;
}

StructureFileKind LastStructureKind()
{
    // An empty or damaged value converts to 0, which lies outside 1 to 7 and so gives Cif. All (8)
    // is a choice of the open dialog, not a kind that a file can have.
    const int kind = RegRead(RegSection, RegValue).left(1).toInt();
    return kind >= int(StructureFileKind::Other) && kind <= int(StructureFileKind::Html) ? StructureFileKind(kind)
                                                                                         : StructureFileKind::Cif;
}

void RememberStructureFile(const QString& path)
{
    // The kind must stay a single digit: the readers of this value cut off exactly one character
    // before the folder.
    RegWrite(RegSection, RegValue, QString::number(int(StructureFileKindOf(path))) + FolderPart(path));
}

void FixUpReadSites(StructureRead& read)
{
    Structure& structure = read.Value;
    // The operators are loaded once for the whole atom list; without a group the loop runs with an
    // empty set.
    const SymmetryOps ops = structure.Cell.SpaceGroup > 0 ? ReadSymmetryOps(structure.Cell.SpaceGroup) : SymmetryOps{};
    for (int row = 1; row <= structure.AtomCount(); ++row) {
        // The multiplicity is settled before the occupancy is looked at, because the conversion
        // below relates a number of atoms in the cell to it.
        UpdateMultiplicity(structure, ops, row);
        AtomRec& atom = structure.Atoms[row];
        if (OccupancyIsSiteCount(read.State, atom, row))
            SiteCountToOccupancy(atom);
    }
}

void ShowReadWarnings(const QStringList& warnings, const Structure& structure)
{
    for (const QString& warning : warnings)
        ShowStatus(Status::Logged, warning);
    // The check comes after the reader's warnings, so the log ends with what the structure still
    // lacks.
    if (const ResText missing = StructureErrorId(structure); missing.Id != 0)
        ShowStatus(Status::Logged, missing);
}

namespace {

/// Whether a structure that was read can be shown: it has atoms and, without a user, lacks nothing.
bool IsWhole(const StructureRead& read)
{
    // With a user present, atoms are enough, as the window lets the missing items be filled in.
    return read.Value.AtomCount() > 0 && (IsInteractive() || StructureErrorId(read.Value).Id == 0);
}

/// Commits a structure that was read, or says why it cannot; `path` names where it came from.
bool CommitStructure(std::optional<StructureRead>& read, bool readable, const QString& path, bool calculate)
{
    // What a user can complete may lack an item; without a user, the structure must be whole.
    if (!readable || !read || !IsWhole(*read)) {
        // Only a read that ended without a fault gets this message here; with `readable` false the
        // function just returns.
        if (readable)
            ShowStatus(Status::Held, ResTextSub(Str::UnableToRead, path));
        return false;
    }
    // StructureLabel prefers these numbers to the file name. Cleared, they let the structure go
    // under the name of the file it was read from.
    read->Value.Header.GcsNumber = 0;
    read->Value.Header.IcsdCode = 0;
    FixUpReadSites(*read);
    // This moves the structure out of `read`. From here on the structure is CurrentStructure,
    // while read->State is still intact for the symbol and the warnings.
    ShowNewStructure(std::move(read->Value), path);
    if (StructureFileKindOf(path) == StructureFileKind::Cif) {
        // The symbol is set after ShowNewStructure has sent its notice, so a second notice is
        // needed for views to pick it up.
        StructureFileSymbol = read->State.OriginalSGText.trimmed();
        Notify(Changed::Structure);
    }
    ShowReadWarnings(read->State.Warnings, CurrentStructure);
    // A structure that a user still has to complete is shown without a pattern. The outcome of the
    // calculation does not change the result: the structure counts as opened either way.
    if (calculate && StructureErrorId(CurrentStructure).Id == 0)
        CalcStructurePattern(CalcPurpose::Interactive);
    return true;
}

/// Shows a structure text that could not be read in the file viewer, from a file of its own that goes when the
/// viewer closes.
void ShowClipboardText(const QString& text)
{
    // The text is shown to a user or not at all, so a run without one leaves no file behind.
    if (!IsInteractive())
        return;
    const QString path = RefDbPaths.CsdFolder + ClipboardFileName("csf");
    if (!Guarded("csc", [&] { SaveBytes(path, text.toUtf8()); }))
        return;
    ViewFile(path);
    KillFile(path);
}

constexpr qsizetype ShortestClipStructure = 150;
constexpr qsizetype LongestClipStructure = 51200;

} // namespace

bool OpenStructureFile(const QString& path, bool calculate)
{
    const StructureFileKind kind = StructureFileKindOf(path);
    ShowBusy(Status::Plain, ResTextSub(Str::Reading, path));
    std::optional<StructureRead> read;
    // The readers take the header of the current structure as options; they build a structure of
    // their own, so a fault here leaves the current one as it was.
    const std::optional<Error> fault = ErrorOf([&] { read = ReadByKind(kind, path, CurrentStructure.Header); });
    ShowIdle();
    // Must stay ahead of the general test below, which would report an empty result as an
    // unreadable file.
    if (!fault && !read && kind == StructureFileKind::IcsdText)
        return false; // the user chose no entry
    // Wholeness is tested here as well as in CommitStructure, because a failure at this point also
    // opens the file in the viewer.
    if (fault || !read || !IsWhole(*read)) {
        // The reader's own reason goes to the log; the user sees the file as it is.
        if (fault)
            ShowStatus(Status::Logged, ErrDescText(*fault));
        ShowStatus(Status::Held, ResTextSub(Str::UnableToRead, path));
        if (IsInteractive())
            ViewFile(path);
        return false;
    }
    const bool committed = CommitStructure(read, true, path, calculate);
    // The folder and kind are stored after success only, so a failed attempt does not change where
    // the next dialog starts.
    if (committed)
        RememberStructureFile(path);
    return committed;
}

bool OpenXmlStructure(const XmlNode& crystal, const QString& phaseId, const QString& source, bool calculate)
{
    // The reader takes a document whose phases hold their structures.
    XmlNode document{.Name = QStringLiteral("QLV")};
    // `phase` refers to an element held by `document`; adding another child to the document while
    // it is in use could leave it dangling.
    XmlNode& phase = document.Add(QStringLiteral("Phase"));
    if (!phaseId.isEmpty())
        phase.SetAttr(QStringLiteral("id"), phaseId);
    phase.Children.push_back(crystal);
    // The rename is made on the copy just added, so the caller's element keeps its name, whatever
    // that was.
    phase.Children.back().Name = QStringLiteral("CrystalStructure");
    std::optional<StructureRead> read;
    const bool readable =
        Guarded("csc", [&] { read = ReadXmlStructure(document, source, CurrentStructure.Header, phaseId, false); });
    return CommitStructure(read, readable, source, calculate);
}

bool IsStructureClipText(const QString& text)
{
    return text.size() > ShortestClipStructure && text.size() < LongestClipStructure && text.startsWith("KELO:");
}

bool ReadClipboardStructure(const QString& text, bool calculate)
{
    if (!IsStructureClipText(text)) {
        // An empty clipboard is refused without a word; other text that does not qualify is
        // logged.
        if (!text.isEmpty())
            ShowStatus(Status::Logged, Str::InvalidClipboard);
        return false;
    }
    // The question comes after the cheap test of the text, so nobody is asked to give up a
    // structure for a clipboard that cannot hold one. The structure itself is not replaced before
    // the commit.
    if (!MayReplaceStructure())
        return false;
    std::optional<StructureRead> read;
    const std::optional<Error> fault = ErrorOf([&] { read = ReadCsfText(text, CurrentStructure.Header); });
    // Only a missing atom list is caught here, with the viewer as help. A structure with atoms
    // that lacks something else goes on to CommitStructure, which refuses it when there is no
    // user.
    if (fault || !read || read->Value.AtomCount() == 0) {
        if (fault)
            ShowStatus(Status::Logged, ErrDescText(*fault));
        ShowStatus(Status::Held, Str::InvalidClipboard);
        ShowClipboardText(text);
        return false;
    }
    return CommitStructure(read, true, Str::Clipboard, calculate);
}

bool SaveStructureFile(const QString& path)
{
    const bool saved = Guarded("csw", [&path] {
        if (StructureFileKindOf(path) == StructureFileKind::Cif)
            WriteCif(path, CurrentStructure);
        else
            WriteCsf(path, CurrentStructure);
    });
    if (saved) {
        // Both steps wait for a successful write: a failed one neither moves the remembered folder
        // nor claims that values were written.
        RememberStructureFile(path);
        NoteNegativeBWritten(CurrentStructure);
    }
    return saved;
}

void NoteNegativeBWritten(const Structure& structure)
{
    if (const QString negative = NegativeBLabels(structure); !negative.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::NegativeBWritten, negative));
}

} // namespace kelo
