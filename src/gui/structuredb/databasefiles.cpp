#include "gui/structuredb/databasefiles.h"

#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structuresettings.h"
#include "engine/workspace/structures/cardstructure.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr int MostStartNumber = 900000;
constexpr std::size_t CardsForGauge = 100; // fewer are added without a gauge

enum class Added { Yes, No, Full };

/// Adds a structure just read from `source`, of the file `file`, to the current database as a member of the categories
/// of `categories`; a structure without a group, atoms or cell is logged instead, and one that the database has already
/// is skipped.
Added AddReadStructure(const Structure& s, const QString& source, const QString& file, int categories)
{
    const QString path = CurrentGcsd();
    const float volume = s.Cell.Lengths[0] * s.Cell.Lengths[1] * s.Cell.Lengths[2];
    if (s.Cell.SpaceGroup <= 0 || s.AtomCount() == 0 || volume <= 0) {
        const ResText missing = s.Cell.SpaceGroup <= 0 ? Str::UnknownSpaceGroup
                                : s.AtomCount() == 0   ? Str::AtomListMissing
                                                       : Str::LatticeConstantsMissing;
        AnnounceGcsdEvent(path, GetResText(missing) + SpInBrackets(s.Name) + InBrackets(source));
        return Added::No;
    }
    const QString label = AddedStructureLabel(s.Header, file);
    switch (
        AddCSDPhase(path, s, {s.Name, s.Formula, s.Reference, s.Notes}, std::nullopt, label, std::nullopt, categories)
            .Outcome) {
    case GcsdAddOutcome::Added:
    case GcsdAddOutcome::Replaced:
        return Added::Yes;
    case GcsdAddOutcome::Full:
        ShowMsg(ResTextSub(Str::GcsdFull, path), Msg::Exclamation);
        return Added::Full;
    default:
        return Added::No;
    }
}

/// Every entry of an ICSD text file in turn, counted in `added`; one that cannot be read is logged and ends the file.
/// False when the database is full.
bool AddIcsdTextFile(const QString& file, int categories, int& added)
{
    IcsdTextState state;
    IcsdTextMode mode = IcsdTextMode::First;
    do {
        std::optional<StructureRead> read;
        try {
            read = ReadIcsdText(file, CurrentStructure.Header, mode, state);
        } catch (const Error&) {
            read.reset();
        }
        if (!read) {
            AnnounceGcsdEvent(CurrentGcsd(), ResTextSub(Str::UnableToRead, file));
            return true;
        }
        const Added step = AddReadStructure(read->Value, file, file, categories);
        if (step == Added::Full)
            return false;
        added += step == Added::Yes;
        mode = IcsdTextMode::Next;
    } while (state.MoreToRead);
    return true;
}

} // namespace

bool MakeNamedDatabase()
{
    if (FilePart(RefDbPaths.GcsdFile) != RefDbPaths.GcsdFile || FileExists(CurrentGcsd()) ||
        IsSpecialCSD(CurrentGcsd()))
        return false;
    CreateGcsd(CurrentGcsd(), 1);
    MakeFolder(CSDStructFolder(CurrentGcsd()));
    return true;
}

std::vector<DatabaseFile> DatabaseFiles()
{
    std::vector<DatabaseFile> files;
    const QStringList names = QDir(CsdFile({})).entryList({"*.csd"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const CsdCount count = CsdCountText(name);
        if (count.Valid)
            files.push_back({name, count.Description, count.Count});
    }
    for (const QString& path : SharedGcsdFiles()) {
        const CsdCount count = CsdCountText(path);
        files.push_back({GcsdPathOf(path), count.Description + GetResText(Str::PowerUserGcsd), count.Count, true});
    }
    return files;
}

int AskStartNumber(int proposal)
{
    const std::optional<QString> answer = InputText(GetResText(Str::EnterStartNumber), QString::number(proposal), 7);
    if (!answer)
        return proposal;
    // Kept within the range before it is rounded: a number too large for a whole one has no rounding.
    return int(std::lround(std::clamp(Val(*answer) - 1, 0.0, double(MostStartNumber)))) + 1;
}

/// A name, with the extension "csd", that neither a file of the folder nor a built-in database has. `current` is the
/// proposal, and is no answer.
std::optional<QString> AskDatabaseName(const QString& current)
{
    for (;;) {
        const std::optional<QString> answer = InputText(GetResText(Str::EnterNewFilename), current, 64);
        if (!answer)
            return std::nullopt;
        const QString name = SetFileExt(CheckFileName(*answer), "csd");
        if (name.compare(FilePart(RefDbPaths.GcsdFile), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        // A name of dots alone would make the database's structure folder the folder of the databases.
        if (CheckFileName(BaseName(name)).isEmpty() || FileExists(CsdFile(name)) || IsSpecialCSD(name)) {
            ShowMsg(GetResText(Str::FilenameRefused), Msg::Exclamation);
            continue;
        }
        return name;
    }
}

int AskUserSetNumber()
{
    const int offered = FreeUserSet();
    for (;;) {
        const std::optional<QString> answer = InputText(GetResText(Str::EnterSetNumber), QString::number(offered), 2);
        if (!answer)
            return offered;
        const int set = int(std::lround(Val(*answer)));
        if (ValidUserSet(set))
            return set;
        ShowMsg(GetResText(Str::ValidSets), Msg::Information);
    }
}

void AddStructureFiles(const QStringList& paths, int categories)
{
    const QString path = CurrentGcsd();
    if (paths.isEmpty())
        return;
    // The folder of the files is the one to read structure files from next, and the log says where they came from.
    RememberStructureFile(paths[0]);
    LogGcsdEvent(path, "!!@" + SpInAngles(FolderPart(paths[0])));
    int added = 0;
    {
        Progress progress(WorkingText(EscHint::Shown));
        for (qsizetype i = 0; i < paths.size() && progress.Update(i, paths.size()); ++i) {
            ShowStatus(Status::Transient, ResTextSub(Str::Reading, paths[i]));
            if (StructureFileKindOf(paths[i]) == StructureFileKind::IcsdText) {
                if (!AddIcsdTextFile(paths[i], categories, added))
                    break;
                continue;
            }
            // The structure window keeps its own structure, with its file, pattern and lines.
            const std::optional<Structure> structure = FileStructure(paths[i]);
            if (!structure) {
                AnnounceGcsdEvent(path, ResTextSub(Str::UnableToRead, paths[i]));
                continue;
            }
            const Added step = AddReadStructure(*structure, paths[i], paths[i], categories);
            if (step == Added::Full)
                break;
            added += step == Added::Yes;
        }
    }
    // What could not be added is in the database's log; once anything was, the line is cleared.
    if (added > 0)
        ClearStatus();
}

bool RefusedAsBuiltIn()
{
    if (!IsReadOnlyGcsd(CurrentGcsd()))
        return false;
    ShowStatus(Status::Logged, Str::SpecialGcsd);
    return true;
}

bool IsStructureTypeList(const QStringList& paths)
{
    return paths.size() == 1 && paths[0].endsWith("typix.srt", Qt::CaseInsensitive);
}

void AddStructureTypeList(const QString& file, int categories)
{
    const QString path = CurrentGcsd();
    const QStringList lines = ReadLines(file);
    Progress progress(WorkingText(EscHint::Shown));
    for (qsizetype i = 0; i < lines.size() && progress.Update(i, lines.size()); ++i) {
        ShowStatus(Status::Transient, ResTextSub(Str::Reading, StructureRecordName(lines[i])));
        const std::optional<Structure> read = ImportStructureRecord(lines[i], CurrentStructure.Header);
        if (!read)
            AnnounceGcsdEvent(path, ResTextSub(Str::UnableToRead, file));
        else if (AddReadStructure(*read, file, {}, categories) == Added::Full)
            break;
    }
    ClearStatus();
}

int AddCardStructures(const std::vector<CardEntry>& cards, int categories)
{
    const QString path = CurrentGcsd();
    if (RefusedAsBuiltIn())
        return 0;
    // Only a long list shows a gauge; ESC stops a short one too.
    std::optional<Progress> progress;
    if (cards.size() >= CardsForGauge)
        progress.emplace(WorkingText(EscHint::Shown));
    int added = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (const CardId& id = cards[i].Id; id.HasStructure()) {
            const QString number = QString::number(id.Flags);
            ShowStatus(Status::Transient, ResTextSub(Str::Reading, "CSD#" + number));
            // The structure window keeps its own structure, with its file, pattern and lines.
            const std::optional<Structure> structure = CardStructure(cards[i]);
            if (!structure) {
                AnnounceGcsdEvent(path, ResTextSub(Str::UnableToRead, "CSD#=" + number));
            } else {
                const Added step = AddReadStructure(*structure, "CSD#=" + number, {}, categories);
                if (step == Added::Full)
                    break;
                added += step == Added::Yes;
            }
        }
        if (progress ? !progress->Update(qint64(i) + 1, qint64(cards.size())) : EscPressed())
            break;
    }
    if (added > 0)
        ClearStatus();
    return added;
}

} // namespace kelo
