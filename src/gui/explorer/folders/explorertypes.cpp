// The explorer's file types and places: the lists to choose them from, the programs of the types, the scan that
// writes the folder cache, the folder tree built from it, and the search of the cache for a file by name.

#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/explorer/explorersettings.h"
#include "engine/explorer/folderscan.h"
#include "engine/model/openoptions.h"
#include "gui/explorer/folders/explorerwindow.h"
#include "gui/explorer/folders/strings.h"
#include "platform/paths.h"
#include "platform/programs.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/volumes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace kelo {

namespace {

/// An empty choice takes the program away.
QString ChooseProgram(const QString& program, const QString& title)
{
    const QString folder = FolderPart(program).isEmpty() ? AddSlash(QDir::currentPath()) : FolderPart(program);
    return FileDialog({.Folder = folder, .FileName = FilePart(program), .Title = title}).value_or(QString());
}

/// "lab (data, scans)": a comment of more than 16 characters ends at its first blank.
QString ShortComment(const QString& comment)
{
    constexpr int LongComment = 16;
    if (comment.size() <= LongComment || !comment.contains(' '))
        return " (" + comment + ')';
    return " (" + comment.section(' ', 0, 0) + "...)";
}

} // namespace

ListContent xFolder::TypeList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    // Once the folders have been scanned, every type tells how many of its files they hold.
                    const bool counted = QFileInfo::exists(CachePath());
                    for (int i = 0; i < m_rows.size(); ++i) {
                        const qint32 count = m_counts.size() > std::size_t(i) ? m_counts[std::size_t(i)] : 0;
                        const QString label = m_rows[i].section('\t', 1).section('(', 0, 0).trimmed();
                        TableRow& row = table.AddRow({m_rows[i].section('\t', 0, 0) + "  " + label +
                                                      (counted ? " (" + QString::number(count) + ')' : QString())});
                        row.Checked = m_chosen[std::size_t(i)];
                        row.Bold = count > 0;
                    }
                    return table;
                },
            .CurrentRow = [] { return OpenOptions.LastFileType + 1; },
            .OnSelect =
                [this](int row) {
                    if (row - 1 == OpenOptions.LastFileType)
                        return;
                    OpenOptions.LastFileType = row - 1;
                    ShowTypeFields();
                    LoadFolderTree();
                    ShowStatus(Status::Logged, QString());
                },
            .OnCheck = [this](int row, bool checked) { m_chosen[std::size_t(row - 1)] = checked; },
            .OnKey =
                [this](TableView&, const QKeyEvent& key) {
                    if (key.key() != Qt::Key_Delete)
                        return false;
                    RemoveType();
                    return true;
                }};
}

ListContent xFolder::PlaceList()
{
    return {.Fill =
                [this] {
                    Table table{.Columns = {{QString(), Align::Left}}};
                    for (int i = 0; i < m_places.size(); ++i)
                        table.AddRow({ScanPlaceText(m_places[i])}).Checked = m_placeChosen[std::size_t(i)];
                    for (int i = 0; i < m_servers.size(); ++i)
                        table.AddRow({m_servers[i] + m_serverComments[i]}).Checked = m_serverChosen[std::size_t(i)];
                    return table;
                },
            .OnCheck =
                [this](int row, bool checked) {
                    if (row <= m_places.size())
                        m_placeChosen[std::size_t(row - 1)] = checked;
                    else
                        m_serverChosen.at(std::size_t(row - 1 - m_places.size())) = checked;
                },
            .OnKey =
                [this](TableView& list, const QKeyEvent& key) {
                    const int row = list.SelectedRow();
                    if (key.key() != Qt::Key_Delete || row < 1)
                        return false;
                    // The drives and the servers stay; a folder that the user added goes.
                    if (row > m_places.size() || DriveRoots().contains(m_places[row - 1]))
                        return Beep(), true;
                    m_places.removeAt(row - 1);
                    m_placeChosen.erase(m_placeChosen.begin() + row - 1);
                    list.FillpList();
                    return true;
                }};
}

void xFolder::Scan()
{
    const QString mask = TypeMask(m_rows, m_chosen);
    if (NoTypeChosen(mask))
        return ShowStatus(Status::Logged, Str::NoFileTypeSelected);
    QStringList folders;
    const std::vector<NetworkShare> shares = m_servers.isEmpty() ? std::vector<NetworkShare>() : MountedNetworkShares();
    for (int i = 0; i < m_servers.size(); ++i) {
        for (const NetworkShare& share : shares) {
            if (m_serverChosen[std::size_t(i)] && SameText(share.Server, m_servers[i]))
                folders << share.Folder;
        }
    }
    for (int i = 0; i < m_places.size(); ++i) {
        if (m_placeChosen[std::size_t(i)])
            folders << m_places[i];
    }
    folders.removeDuplicates(); // a mounted share may also be a drive
    m_scanning = true;
    m_skipAsked = false;
    m_files = {};
    m_ids.clear();
    m_tree.clear();
    FillFileList();
    QElapsedTimer shown;
    shown.start();
    ScanTotals totals;
    bool written = false;
    {
        Progress progress(WorkingText(EscHint::Shown));
        const ScanHooks hooks{[&](const QString& folder) {
                                  if (shown.elapsed() > 200) {
                                      shown.restart();
                                      m_panel = ResTextSub(Str::SearchingIndex, folder);
                                      RefreshControls(this);
                                  }
                                  // The share of the folders met so far: the walk does not know how many lie ahead.
                                  return progress.Update(1.0 - 1.0 / (1.0 + double(totals.Folders++) / 200.0));
                              },
                              [this] { return std::exchange(m_skipAsked, false); }};
        // A cache that cannot be written leaves the one before, which the tree and the counts then show.
        written = Guarded("ftv", [&] { totals = ScanForTypes(folders, mask, int(m_rows.size()), CachePath(), hooks); });
        progress.End();
    }
    m_scanning = false;
    m_panel.clear();
    m_counts = written ? totals.TypeCounts : CountCachedFiles(ReadCache(), int(m_rows.size()));
    m_placesShown = false;
    if (written)
        ShowStatus(Status::Logged, ScanTotalsText(totals));
    m_types.FillpList();
    LoadFolderTree();
}

void xFolder::LoadFolderTree()
{
    m_files = {};
    m_ids.clear();
    m_folder.clear();
    m_panel.clear();
    FillFileList();
    const int type = OpenOptions.LastFileType;
    // A mounted share is a root of its own, as a drive is.
    QStringList roots = DriveRoots();
    for (const NetworkShare& share : MountedNetworkShares())
        roots << share.Folder;
    const CachedFolderTree tree = BuildFolderTree(ReadCache(), type, roots, Range());
    m_tree.Show(tree);
    m_treeFolders = tree.Folders;
    // With the date filter on, the folders are those that it leaves in the tree, while the files are all those of the
    // type in the cache, as the type's row counts them.
    m_treeTotals = TreeTotalsText(tree.Folders, m_counts.size() > std::size_t(type) ? m_counts[std::size_t(type)] : 0,
                                  m_rows.value(type));
    if (!tree.Nodes.empty())
        ListFolder(m_tree.CurrentKey());
}

void xFolder::ChooseTypeProgram()
{
    const int type = OpenOptions.LastFileType;
    if (!IsPickedType(type))
        return;
    const QString extension = m_rows[type].left(5).trimmed();
    QString& program = m_programs.at(std::size_t(type));
    program = CtrlDown() ? DesktopProgramFor(extension.mid(2))
                         : ChooseProgram(program, ResTextSub(Str::ChooseOpenProgram, extension));
    ShowTypeFields();
}

void xFolder::ChooseBrowseProgram()
{
    m_browseProgram = ChooseProgram(m_browseProgram, Str::ChooseBrowseProgram);
}

void xFolder::ShowTypeFields()
{
    const int type = OpenOptions.LastFileType;
    if (!IsPickedType(type) || type >= m_rows.size()) {
        m_typeExt.clear();
        m_typeLabel.clear();
        return;
    }
    const QString& row = m_rows[type];
    const QString& program = m_programs.at(std::size_t(type));
    m_typeExt = row.mid(2).section('\t', 0, 0).trimmed();
    m_typeLabel =
        row.section('\t', 1).section('(', 0, 0).trimmed() + " <" + (program.isEmpty() ? "kelo" : program) + '>';
}

void xFolder::AddType()
{
    const QString row = UserTypeRow(m_typeExt, m_typeLabel);
    if (row.isEmpty())
        return ShowStatus(Status::Logged, Str::TypeFieldsRequired);
    m_rows << row;
    m_programs.push_back(DesktopProgramFor(m_typeExt.trimmed()));
    m_counts.resize(std::size_t(m_rows.size()), 0);
    m_chosen.push_back(true);
    OpenOptions.LastFileType = int(m_rows.size()) - 1;
    m_types.FillpList();
    m_types.SelectRow(OpenOptions.LastFileType + 1);
    ShowTypeFields();
    LoadFolderTree();
}

void xFolder::RemoveType()
{
    const int type = OpenOptions.LastFileType;
    if (type < BuiltInTypes)
        return Beep();
    const bool cached = std::any_of(m_counts.begin() + type, m_counts.end(), [](qint32 count) { return count > 0; });
    m_rows.removeAt(type);
    m_programs.erase(m_programs.begin() + type);
    m_chosen.erase(m_chosen.begin() + type);
    m_counts.erase(m_counts.begin() + type);
    // The lines of the type go, and those of the types after it move down, so that no other type counts them.
    if (cached)
        Guarded("xpx", [&] { SaveBytes(CachePath(), RenumberCache(ReadCache(), type)); });
    OpenOptions.LastFileType = std::min(type, int(m_rows.size()) - 1);
    ShowStatus(Status::Logged, QString());
    m_types.FillpList();
    ShowTypeFields();
    LoadFolderTree();
}

void xFolder::FlipAllTypes()
{
    // The opposite of the first type's check, for all types or, with Ctrl, the pattern files only.
    const std::size_t last = CtrlDown() ? std::size_t(PatternTypes) : m_chosen.size();
    const bool on = !m_chosen.front();
    for (std::size_t i = 0; i < last; ++i)
        m_chosen[i] = on;
    m_placesShown = false;
    m_types.FillpList();
}

void xFolder::AddFolder()
{
    const auto folder = FileDialog({.Mode = FileDialogMode::Folder, .Folder = m_folder, .Title = Str::AddFolderTip});
    if (!folder ||
        std::ranges::any_of(m_places, [&](const QString& place) { return SameText(place, AddSlash(*folder)); }))
        return;
    m_places << AddSlash(*folder);
    m_placeChosen.push_back(true);
    m_placeList.FillpList();
    m_placeList.SelectRow(int(m_places.size()));
}

void xFolder::ListServers()
{
    m_servers.clear();
    m_serverChosen.clear();
    m_serverComments.clear();
    // The computers whose folders are mounted here stand for the network: others cannot be scanned.
    const std::vector<NetworkShare> shares = MountedNetworkShares();
    for (const NetworkShare& share : shares) {
        if (std::ranges::any_of(m_servers, [&](const QString& server) { return SameText(server, share.Server); }))
            continue;
        QStringList names;
        for (const NetworkShare& other : shares) {
            if (SameText(other.Server, share.Server))
                names << other.Share;
        }
        m_servers << share.Server;
        m_serverChosen.push_back(false);
        m_serverComments << ShortComment(names.join(", "));
    }
    m_placeList.FillpList();
    if (m_servers.isEmpty())
        ShowMsg(Str::NetworkNotAccessible, Msg::Information);
}

void xFolder::FindFile(bool ask)
{
    if (ask && !CtrlDown()) {
        const std::optional<QString> typed = InputText(Str::EnterFilenameToFind, {}, 64);
        if (!typed)
            return;
        m_findText = typed->section('.', 0, 0).trimmed();
        m_findPos = 0;
    }
    if (!m_findText.isEmpty())
        FindNextFile();
}

void xFolder::FindNextFile()
{
    if (!QFileInfo::exists(CachePath()))
        return ShowStatus(Status::Logged, ResTextSub(Str::CantFind, m_findText));
    const bool fromStart = m_findPos == 0;
    const CacheFind hit = FindInCache(ReadCache(), OpenOptions.LastFileType, m_findText, m_findPos);
    if (hit.Folder.isEmpty()) {
        m_findPos = 0;
        return ShowStatus(Status::Logged,
                          fromStart ? ResTextSub(Str::NotFoundInTree, m_findText) : QString(Str::EndOfTreeSearch));
    }
    m_findPos = hit.Next;
    m_tree.setFocus();
    if (!m_tree.Select(hit.Folder, false))
        return;
    if (ListFolder(hit.Folder, m_findText))
        return;
    // The cache may name a file that has gone since the scan: the list then shows others, none of them the one found.
    if (!m_files.Files.empty() && QFileInfo::exists(hit.Folder + hit.File))
        ShowStatus(Status::Logged, Str::FindNextTip);
    else if (AskYesNo(Str::OutdatedTree) == Answer::Yes)
        Scan();
}

} // namespace kelo
