// What the structure database window does to the database as a whole and to its structures: new, renamed and deleted
// databases, structures added, replaced, marked deleted and renumbered, compaction, merging and the notice.

#include "engine/core/messages.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/structuresettings.h"
#include "gui/structuredb/databasefiles.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structuredb/xcdata.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>

namespace kelo {

void xCData::NewDatabase()
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName({});
    if (!name)
        return;
    const int first = AskStartNumber(1000);
    CreateGcsd(CsdFile(*name), first);
    MakeFolder(CSDStructFolder(CsdFile(*name)));
    ChooseNamed(*name);
}

void xCData::RenameDatabase()
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName(FilePart(RefDbPaths.GcsdFile));
    if (!name)
        return;
    RenameGcsd(CurrentGcsd(), CsdFile(*name));
    ChooseNamed(*name);
}

void xCData::DeleteDatabase()
{
    const int count = DatabaseCount();
    if (count < 0 || CurrentFile()->Shared || (m_files.size() == 1 && count == 0))
        return;
    if (count != 0 && (IsSpecialCSD(CurrentGcsd()) || !ConfirmDelete(RefDbPaths.GcsdFile)))
        return;
    m_noticeChanged = false;
    // An empty database goes at once; one that holds structures, or structure files, to the trash when the
    // preferences say so.
    const bool holdsFiles = !ListFiles(CSDStructFolder(CurrentGcsd()), "*").isEmpty();
    DeleteGcsd(CurrentGcsd(), (count != 0 || holdsFiles) && Prefs.UseRecycleBin);
    RefDbPaths.GcsdFile = "user.csd";
    MakeNamedDatabase();
    ChooseNamed(RefDbPaths.GcsdFile);
}

void xCData::AddStructure(bool replace)
{
    const Structure& s = CurrentStructure;
    std::optional<int> record;
    std::optional<int> listedNumber;
    if (replace && SelectedEntry()) {
        // The number that enables Update may name another structure since it was read: only its own is replaced.
        if (!ShownStructureCameFrom(CurrentGcsd(), *SelectedEntry())) {
            ShowMsg(ResTextSub(Str::NotReadFromEntry, CSDNumberLabel(CurrentGcsd(), SelectedEntry()->Entry.Number),
                               CurrentGcsd()),
                    Msg::Exclamation);
            return;
        }
        record = SelectedEntry()->RecNo;
        listedNumber = SelectedEntry()->Entry.Number;
    }
    const GcsdAddResult result =
        AddCSDPhase(CurrentGcsd(), s, {s.Name, s.Formula, s.Reference, s.Notes}, record,
                    AddedStructureLabel(s.Header, StructureFilePath), listedNumber, TickedCategories());
    switch (result.Outcome) {
    case GcsdAddOutcome::Duplicate: // said and logged as it was found
        break;
    case GcsdAddOutcome::NoPhaseId:
        ShowMsg(GetResText(Str::PhaseIdRequired), Msg::Exclamation);
        break;
    case GcsdAddOutcome::Full:
        ShowMsg(ResTextSub(Str::GcsdFull, CurrentGcsd()), Msg::Exclamation);
        break;
    case GcsdAddOutcome::Unkept: // logged, and said again, since nothing was stored
        ShowMsg(result.Told, Msg::Exclamation);
        break;
    case GcsdAddOutcome::Added:
    case GcsdAddOutcome::Replaced:
        ShowStatus(Status::Plain, CSDNumberLabel(CurrentGcsd(), result.Number));
        break;
    }
}

void xCData::FlipDeleted()
{
    if (RefusedAsBuiltIn())
        return;
    if (const CSDListEntry* item = SelectedEntry())
        MarkGcsdDeleted(CurrentGcsd(), item->RecNo, !item->Entry.Deleted, item->Entry.Number);
}

void xCData::RenumberListed()
{
    if (!AskOkCancel(GetResText(Str::ResequenceNumbers)))
        return;
    const int base = Listing.Entries.front().Entry.Number;
    int proposal = 1;
    if (base >= 1000) {
        const auto lead = int(std::pow(10, std::floor(std::log10(base))));
        proposal = base / lead * lead;
    }
    const int first = AskStartNumber(proposal);
    std::vector<int> records;
    std::vector<int> numbers;
    for (const CSDListEntry& item : Listing.Entries) {
        records.push_back(item.RecNo);
        numbers.push_back(item.Entry.Number);
    }
    RenumberGcsd(CurrentGcsd(), records, first, numbers);
}

void xCData::CompactDatabase()
{
    // The drive is seen to have room for the copy before anything is asked.
    if (GcsdDiskTooFull(CurrentGcsd(), 1) || !AskOkCancel(ResTextSub(Str::CompactProceed, FilePart(CurrentGcsd()))))
        return;
    // A compaction that fails leaves the database as it was, and says why.
    try {
        CompactGcsd(CurrentGcsd());
    } catch (const Error& error) {
        ShowMsg(ResTextSub(Str::UnableToRead, CurrentGcsd()) + u'\n' + error.Description(), Msg::Information);
    }
}

void xCData::MergeWith(const QString& other)
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName({});
    if (!name)
        return;
    // The records of the database with the higher last number are copied, which needs room for twice its size.
    const std::optional<GcsdCounts> own = ReadGcsdCounts(CurrentGcsd());
    const QString otherPath = CSDPartPath(other, 1);
    const std::optional<GcsdCounts> theirs = ReadGcsdCounts(otherPath);
    const bool theirsAppended = own && theirs && theirs->LastNumber > own->LastNumber;
    if (GcsdDiskTooFull(theirsAppended ? otherPath : CurrentGcsd(), 2))
        return;
    try {
        MergeGcsd(CurrentGcsd(), otherPath, CsdFile(*name));
    } catch (const Error& error) {
        ShowMsg(error.Description(), Msg::Information);
        return;
    }
    ChooseNamed(*name);
}

/// Shows or hides the database's notice; a notice that was changed is stored when it is hidden.
void xCData::FlipNotice()
{
    const bool show = !m_noticeBox.isVisible();
    if (!show)
        SaveNotice();
    m_noticeBox.setVisible(show);
    m_noticeButton.setVisible(show);
}

void xCData::SaveNotice()
{
    if (!m_noticeChanged)
        return;
    m_noticeChanged = false;
    if (m_database.isEmpty() || IsReadOnlyGcsd(m_database))
        return;
    SaveGcsdNotice(m_database, m_notice);
    // The file list gives the date of the file, which the notice has just changed.
    if (const DatabaseFile* file = FileOf(m_database))
        if (const CsdCount count = CsdCountText(file->Path); count.Valid)
            m_files[std::size_t(file - m_files.data())].Description = count.Description;
}

} // namespace kelo
