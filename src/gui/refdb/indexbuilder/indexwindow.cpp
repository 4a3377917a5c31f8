// The window that makes the index files of a licensed reference database.

#include "engine/core/closing.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/folders.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/sources/relational.h"
#include "engine/services/files/outputfiles.h"
#include "engine/structures/atomdata.h"
#include "gui/core/inputgate.h"
#include "gui/core/statuswidgets.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/indexbuilder/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

constexpr int IndexPlace = 48;
constexpr int SubfileColumns = 4;
// The cast comes before the shift because 4 << 30 is 4294967296, too much for a 32-bit int.
constexpr qint64 LongJobBytes = qint64(4) << 30; // minutes of work, after which the computer may be shut down

// Works at once, without a build: the index is loaded again as soon as the folder is stored.
void SetIndexFolder(const QString& folder)
{
    RefDbPaths.IndexFolder = AddSlash(folder);
    LoadPDFIndex();
}

void BrowseIndexFolder()
{
    if (const auto folder = FileDialog({.Mode = FileDialogMode::Folder, .Folder = IndexFolder()}))
        SetIndexFolder(*folder);
}

// Gathers a source, its path and the subfiles to index, and builds the index from them. The kind
// of source selects one of three stored paths, so switching back and forth keeps what was entered
// for each. Job() is worked out from the current fields at each call, and both the build button's
// state and Build rely on it.
class xIndex : public ToolWindow {
public:
    xIndex();

protected:
    // Build still uses the window's members after BuildIndex returns, so the window must stay
    // until then.
    bool QueryUnload(bool) override { return !IndexingBusy; }

private:
    Item SourceFields();
    Item SubfileBoxes();

    bool IsRelational() const { return m_source == IndexSource::Relational; }
    QString& Path() { return m_paths.at(std::size_t(m_source)); }
    bool IsOffered(Subfile subfile) const { return std::ranges::count(SubfilesOf(m_source), subfile) > 0; }
    IndexJob Job();

    void TickInstalledSubfiles();
    void BrowseSource();
    void Build();

    // A relational name in PdfSource starts the window with that kind of source, anything else
    // with a PDF data file.
    IndexSource m_source = IsRDBName(RefDbPaths.PdfSource) ? IndexSource::Relational : IndexSource::PdfDataFile;
    std::array<QString, 3> m_paths{"", "", "RDB-"}; // by IndexSource
    std::array<bool, SubfileCount + 1> m_ticked{};  // by Subfile
    QString m_result;
};

xIndex::xIndex() : ToolWindow(WindowId::xIndex, Str::IndexBuilder, IndexPlace)
{
    // A relational source is a name and not a file, so it is taken without looking on disk; a file
    // path is taken only if the file exists.
    if (IsRelational() || FileExists(RefDbPaths.PdfSource))
        Path() = RefDbPaths.PdfSource;
    if (FileExists(RefDbPaths.CrystalFile))
        m_paths[std::size_t(IndexSource::CrystalData)] = RefDbPaths.CrystalFile;
    TickInstalledSubfiles();

    // Job() trims the path and drops unticked subfiles, so blanks alone or no tick keep the button
    // disabled.
    auto& build = Button("BuildOK", Str::Build, [this] { Build(); }).Default().EnabledIf([this] {
        return !IndexingBusy && !Job().Path.isEmpty() && !Job().Subfiles.empty();
    });
    auto& stop = Button("StopOK", Str::Stop, RequestStop).EnabledIf([] { return IndexingBusy; });
    // The build runs inside the click handler, so Stop has to accept clicks during it.
    KeepUsableWhileBusy(stop);

    SetLayout(Column{
        Group{Str::SourceGroup, SourceFields()},
        Group{Str::SubfilesGroup, SubfileBoxes()},
        Row{Grow(Label("Result", [this] { return m_result; })), build, stop, CloseButton(), HelpButton()},
        new StatusBox,
    });
}

Item xIndex::SourceFields()
{
    const Bound<QString> path{[this] { return Path(); }, [this](const QString& text) { Path() = text; }};
    // For display: typed text is dropped, and the folder changes through BrowseIndexFolder.
    const Bound<QString> folder{IndexFolder, [](const QString&) {}};
    return Grid{
        {Options("optSource", {Str::PdfDataFile, Str::CrystalDataFile, Str::RelationalSource}, m_source)
             .Across()
             .OnChange([this] { TickInstalledSubfiles(); })},
        {Label("SourceLabel",
               [this] { return GetResText(IsRelational() ? Str::DataSourceLabel : Str::DataFileLabel); }),
         TextBox("SourceFile", path).Width(48).Tip([this] {
             return IsRelational() ? GetResText(Str::DataSourceTip) : Path();
         }),
         Button("SourceOK", Str::Browse, [this] { BrowseSource(); }).EnabledIf([this] { return !IsRelational(); })},
        {Str::IndexFolderLabel, TextBox("IndexFolder", folder).ReadOnly(),
         Button("FolderOK", Str::Browse, BrowseIndexFolder)},
        {{}, Label("FreeSpace", [] { return FreeSpaceText(IndexFolder()).trimmed(); })},
    };
}

Item xIndex::SubfileBoxes()
{
    std::vector<Item> boxes;
    for (int number = 0; number <= SubfileCount; ++number) {
        const auto subfile = Subfile(number);
        const QString name = subfile == Subfile::None ? GetResText(Str::AllCards) : SubfileName(subfile);
        boxes.push_back(Check(Indexed("Subfile", number), name, m_ticked[number]).EnabledIf([this, subfile] {
            return IsOffered(subfile);
        }));
    }
    return Grid(SubfileColumns, boxes);
}

IndexJob xIndex::Job()
{
    // Starts from what the source offers and removes what is not ticked, so a tick on a subfile
    // the source lacks has no effect.
    IndexJob job{m_source, Path().trimmed(), SubfilesOf(m_source)};
    std::erase_if(job.Subfiles, [this](Subfile subfile) { return !m_ticked[std::size_t(subfile)]; });
    return job;
}

/// Those that a new edition would replace; the first time, the general ones.
void xIndex::TickInstalledSubfiles()
{
    m_ticked = {};
    for (const Subfile subfile : SubfilesOf(m_source))
        m_ticked[std::size_t(subfile)] = FindDB(SubfileDBName(m_source, subfile)).has_value();
    // Nothing ticked means that no database of this source was found. The default goes by the
    // number order of Subfile, up to and including Minerals.
    if (Job().Subfiles.empty())
        for (const Subfile subfile : SubfilesOf(m_source))
            m_ticked[std::size_t(subfile)] = subfile <= Subfile::Minerals;
}

void xIndex::BrowseSource()
{
    if (const auto path = FileDialog({.Folder = FolderPart(Path()), .Extension = "*.dat", .Filter = Str::DataFileKind}))
        Path() = *path;
}

void xIndex::Build()
{
    // Asked in advance, as nobody may be there at the end. A file of exactly 4 GiB does not count
    // as long.
    if (SafeFileLen(Job().Path) > LongJobBytes)
        AskShutdown();
    // Replaces the result of an earlier build and stays if this one does not finish.
    m_result = Str::NotIndexed;
    const IndexOutcome outcome = BuildIndex(Job());
    if (outcome.Done)
        m_result = ResTextSub(Str::CardsIndexed, QString::number(outcome.Cards), QString::number(outcome.Rejected));
    ShowStatus(Status::Logged, m_result);
    // Quits only after a finished build with a shutdown chosen; otherwise the choice is withdrawn
    // and does not carry over to a later build.
    if (outcome.Done && ShutdownMode != Shutdown::None)
        Command::QuitProgram();
    else
        CancelShutdown();
}

bool ShowIndexer()
{
    // Without atom data no window opens and the answer is false.
    return LoadAtomData() && OpenWindow<xIndex>();
}

const Registration registration{[] {
    RegisterWindow(WindowId::xIndex, ShowIndexer);
    Command::ShowIndexer.Handle(ShowIndexer);
}};

} // namespace
} // namespace kelo
