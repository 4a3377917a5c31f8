// The d-I list editor: the list files of a folder above, and the lines of one list below.

#include "gui/refdb/editors/listeditor.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/viewfile.h"
#include "engine/model/peaks.h"
#include "engine/refdb/editors/dilistfiles.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/resultfiles.h"
#include "engine/xmlfiles/linecontent.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/editors/linegrid.h"
#include "gui/refdb/editors/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <QSplitter>

namespace kelo {
namespace {

constexpr int EditorPlace = 44;

// The values are also the positions in FileFilters, since Save passes SaveKind as the filter index
// and compares the returned index with XmlFile. Both must keep the same order.
enum FileKind { DspFile, XmlFile };
int SaveKind = DspFile; ///< As last chosen.

QStringList FileFilters()
{
    return {MakeFilter(Str::DListTitle, "*.dsp"), MakeFilter(Str::DListTitle, "*.xml")};
}

// Keeps two things side by side: the files of m_folder with the selected one, and the list being
// edited in m_list. Selecting a file in the table also reads it, but the two can differ, as after
// a deletion or a failed reading. Whatever would replace the list goes through LoadSelected, which
// asks AskSaveChanges first. With an entry there is no such question, because QueryUnload hands
// the lines back to the entry.
class xEdit : public Dialog {
public:
    /// On its own, or for the lines of `entry`, which takes them back when the window closes.
    explicit xEdit(ReferencePattern* entry = nullptr);

protected:
    bool QueryUnload(bool accepted) override;

private:
    Item FileButtons();
    Item ListItems();
    ListContent FileListContent();
    Table FileTable() const;
    void LoadFirstList();

    bool Standalone() const { return !m_entry; }
    bool HasLines() const { return m_list.LineCount() > 0; }
    bool HasSelectedFile() const { return m_selected > 0; }
    // Needs HasSelectedFile, as file numbers count from 1 and 0 stands for no selection.
    DIFile& SelectedFile() { return m_files.at(m_selected - 1); }
    QString SelectedPath() { return m_folder + SelectedFile().Name; }

    void ListFolderOf(const QString& path);
    void SortFiles(const QString& selectedName);
    void SortByColumn(int column);
    void SelectFile(int file);
    void DeleteSelectedFile();
    void ViewSelectedFile();
    void Browse();

    void LoadSelected();
    void ShowNewList(const QString& name, float rir, std::vector<LineRec> lines);
    bool AskSaveChanges();
    bool Save();

    // Null when the window stands on its own. Otherwise the entry must outlive the window, which
    // writes to it on closing.
    ReferencePattern* const m_entry;
    EditedList m_list;
    PositionUnit m_unit = PositionUnit::DSpacing;
    bool m_overlaid = false; ///< Since the last change, so that one click adds the list once.

    QString m_folder = OutputFolder();
    std::vector<DIFile> m_files;
    int m_selected = 0;
    DIFileKey m_sortKey = DIFileKey::Name;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    /// The lists of the document that was read last, while it is the selected file.
    std::vector<XmlLineList> m_xmlLists;
    // The document that m_xmlLists was read from. Emptying it makes LoadSelected read the document
    // again.
    QString m_xmlPath;
    int m_xmlChoice = 0;

    TableView& m_fileList = ListView("fList", FileListContent());
    // Members are initialised in the order of declaration, so the list and the unit exist before
    // the grid that refers to them.
    LineGrid& m_grid = (new LineGrid(m_list, m_unit))->OnChange([this] { m_overlaid = false; });
};

xEdit::xEdit(ReferencePattern* entry) : Dialog(WindowId::xEdit, Str::ListEditorTitle, EditorPlace), m_entry(entry)
{
    SetLayout(Column{FileButtons(), Grow(Split(Qt::Vertical, m_fileList, ListItems()))});
    // The splitter can be found only after SetLayout has put it into the window.
    findChild<QSplitter*>()->setSizes({160, 400});
    Sizable(520, 600);
    m_fileList.setEditTriggers(QTableView::SelectedClicked | QTableView::EditKeyPressed);
    // The files must be listed before LoadFirstList, which may read the selected one.
    ListFolderOf(m_folder);
    LoadFirstList();
}

Item xEdit::FileButtons()
{
    // The list goes to the user file only if CleanUpList accepts it.
    const auto addToUserFile = [this] {
        if (m_list.CleanUpList())
            m_list.AddToUserFile();
    };
    return Row{
        CloseButton("EditNO"),
        Button("ViewOK", Str::Browse, [this] { Browse(); })
            .OnRightClick([this] { ViewSelectedFile(); })
            .Tip(Str::BrowseTip),
        Button("EditOK", Str::Read, [this] { LoadSelected(); }).EnabledIf([this] { return HasSelectedFile(); }),
        Button("EditSV", Str::Save, [this] { Save(); }).EnabledIf([this] { return HasLines(); }),
        Stretch{},
        Button("EditSM", Str::AddToUserfile, addToUserFile).EnabledIf([this] { return HasLines() && Standalone(); }),
    };
}

Item xEdit::ListItems()
{
    const auto xmlLists = [this] {
        QStringList texts;
        std::ranges::transform(m_xmlLists, std::back_inserter(texts), ListChoiceText);
        return texts;
    };
    // Stays false when either step fails, so the button remains enabled for another try. A change
    // in the grid or a newly loaded list enables it again.
    const auto overlay = [this] { m_overlaid = m_list.CleanUpList() && m_list.AddAsOverlay(); };
    return Column{
        Choice("sList", xmlLists, m_xmlChoice)
            .OnChange([this] { LoadSelected(); })
            .Width(20)
            .Tip(Str::XmlListsTip)
            .EnabledIf([this] { return !m_xmlLists.empty(); }),
        Row{Button("Overlay", Str::Add, overlay).Tip(Str::AddOverlayTip).EnabledIf([this] {
                return HasLines() && !m_overlaid;
            }),
            Button("EraseOK", Str::Erase, [this] { m_grid.EraseSelectedLines(); })
                .Tip(Str::EraseLinesTip)
                .EnabledIf([this] { return HasLines(); }),
            Stretch{}, Str::ListingIn, Options("EditDT", {Str::DSpacing, Str::TwoTheta}, m_unit).Across()},
        Row{Grow(TextBox("EditID", m_list.Name).Tip(Str::ListId)), Str::RirLabel,
            Number("EditRR", m_list.RIR).Range(0, 1000).Decimals(2)},
        Grow(m_grid),
    };
}

ListContent xEdit::FileListContent()
{
    return {.Fill = [this] { return FileTable(); },
            .CurrentRow = [this] { return m_selected; },
            .OnSelect =
                [this](int file) {
                    SelectFile(file);
                    LoadSelected();
                },
            .OnDelete = [this](const QList<int>&) { DeleteSelectedFile(); },
            .OnRightClick = [this](int, int) { ViewSelectedFile(); },
            .OnEdit =
                [this](int file, int, const QString& name) {
                    // Compared before renaming, which changes the name. If a.xml was read and
                    // becomes b.xml, m_xmlPath follows, and SelectFile does not discard its lists
                    // as those of another file.
                    const bool read = m_xmlPath == m_folder + m_files.at(file - 1).Name;
                    if (RenameDIFile(m_folder, m_files.at(file - 1), name) && read)
                        m_xmlPath = m_folder + m_files.at(file - 1).Name;
                },
            .OnHeaderClick = [this](int column) { SortByColumn(column); }};
}

/// The columns are in the order of DIFileKey.
Table xEdit::FileTable() const
{
    // The sort key picks the caption, so these must stay in the order of DIFileKey as well. With
    // 12 files and DIFileKey(2), the second column is headed "12 Files Sorted on List Size".
    const std::array captions{Str::SortedOnName, Str::SortedOnListId, Str::SortedOnSize, Str::SortedOnDate};
    Table table{.Columns = {{.Caption = Str::FileName, .Alignment = Align::Left, .Editable = true},
                            {ResTextNum(captions.at(int(m_sortKey)), CountOf(m_files)), Align::Left},
                            {"#d/I"},
                            {Str::Date, Align::Left}}};
    for (const DIFile& file : m_files)
        table.AddRow({file.Name, file.ListId, NumText(file.LineCount), DateTimeText(file.Date)});
    return table;
}

// An entry comes first, then the peaks of the pattern, then the selected file. The file is read
// only if there are no peaks at all: when there are some but PeakDList gives no list, the editor
// opens empty.
void xEdit::LoadFirstList()
{
    if (m_entry)
        ShowNewList(m_entry->Name, m_entry->Summary.RIR, m_entry->Lines);
    else if (const auto peaks = PeakList.Empty() ? std::nullopt : PeakDList())
        ShowNewList(peaks->Name, 0, peaks->Lines);
    else if (HasSelectedFile() && PeakList.Empty())
        LoadSelected();
    else
        ShowNewList(Str::ListEditorTitle, 0, {});
}

/// Lists the folder anew, and selects the file if `path` names one. It reads none.
void xEdit::ListFolderOf(const QString& path)
{
    m_folder = FolderPart(path);
    m_files = ScanDIFiles(m_folder);
    SortFiles(FilePart(path));
}

void xEdit::SortFiles(const QString& selectedName)
{
    SortDIFiles(m_files, m_sortKey, m_sortOrder);
    const auto found = std::ranges::find(m_files, selectedName, &DIFile::Name);
    // Sorting moves the files, so the selection is found again by name. A name that is not there,
    // or an empty one, selects the first file, which SelectFile turns into 0 if the folder has
    // none.
    SelectFile(found != m_files.end() ? int(found - m_files.begin()) + 1 : 1);
    m_fileList.FillpList();
}

void xEdit::SortByColumn(int column)
{
    const bool again = m_sortKey == DIFileKey(column);
    m_sortKey = DIFileKey(column);
    // A second click on the same column reverses the order, and another column starts ascending.
    m_sortOrder = again && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The name is passed as a copy, because sorting moves the elements of m_files.
    SortFiles(HasSelectedFile() ? QString(SelectedFile().Name) : QString());
}

/// The choice among the lists of a document is offered once the document is read.
void xEdit::SelectFile(int file)
{
    // Keeps the number within the list: after the last of 5 files is deleted, 5 becomes 4, and in
    // an empty list it becomes 0.
    m_selected = std::min(file, CountOf(m_files));
    if (!HasSelectedFile() || SelectedPath() != m_xmlPath) {
        m_xmlLists.clear();
        m_xmlPath.clear();
        m_xmlChoice = 0;
    }
}

void xEdit::DeleteSelectedFile()
{
    // The steps run from left to right, so the file is deleted only after the user has agreed, and
    // leaves the table only once it is gone from the disk.
    if (!HasSelectedFile() || !ConfirmDelete(SelectedFile().Name) || !KillFile(SelectedPath(), Recycle::IfWanted))
        return;
    m_files.erase(m_files.begin() + m_selected - 1);
    SelectFile(m_selected);
    m_fileList.FillpList();
}

void xEdit::ViewSelectedFile()
{
    if (HasSelectedFile())
        ViewFile(SelectedPath());
}

void xEdit::Browse()
{
    // Noted now, because ListFolderOf replaces both the folder and the selection.
    const QString selected = HasSelectedFile() ? SelectedPath() : QString();
    if (const auto path = FileDialog({.Folder = m_folder, .Title = Str::SelectFileToRead, .Filters = FileFilters()})) {
        ListFolderOf(*path);
        if (HasSelectedFile() && SelectedFile().Name == FilePart(*path))
            return LoadSelected();
        // A file that holds no list is not listed. The first listed file is then neither read in its place nor
        // selected, where Read and Save would take it for the file of the list shown.
        InvalidFileMessage(*path);
        const auto found = std::ranges::find(m_files, FilePart(selected), &DIFile::Name);
        // The earlier selection can return only if the folder is still the same. Otherwise nothing
        // is selected.
        SelectFile(FolderPart(selected) == m_folder && found != m_files.end() ? int(found - m_files.begin()) + 1 : 0);
        m_fileList.FillpList();
    }
}

void xEdit::LoadSelected()
{
    if (!HasSelectedFile())
        return;
    // The path and the choice are copied before the question, since saving may list another
    // folder, select another file and clear the lists of the document.
    const QString path = SelectedPath();
    int choice = m_xmlChoice;
    // Saving into the document may replace a list of it and so move the others.
    const std::optional<XmlLineList> chosen =
        path == m_xmlPath && choice < CountOf(m_xmlLists) ? std::optional(m_xmlLists[choice]) : std::nullopt;
    if (!AskSaveChanges())
        return;
    if (path != (HasSelectedFile() ? SelectedPath() : QString())) // Saving has selected its own file.
        ListFolderOf(path);

    // Also true for the same document after something was saved into it, because Save empties
    // m_xmlPath.
    if (IsXmlFile(path) && path != m_xmlPath) {
        m_xmlLists = ListXmlLists(path);
        m_xmlPath = path;
        m_xmlChoice = 0;
        // Finds the list chosen before by its content, as its number may have changed. If it was
        // the second and is now the third, the choice moves from 1 to 2. Without a match the old
        // number is kept.
        const auto same = [&](const XmlLineList& list) {
            return list.Element == chosen->Element && list.Label == chosen->Label && list.Lines == chosen->Lines;
        };
        if (const auto found = chosen ? std::ranges::find_if(m_xmlLists, same) : m_xmlLists.end();
            found != m_xmlLists.end())
            choice = int(found - m_xmlLists.begin());
    }
    if (IsXmlFile(path)) {
        // Limits the choice to the lists there are: 3 becomes 1 if the document has two. With no
        // lists it becomes -1, and the list shown before stays.
        if (m_xmlChoice = std::min(choice, CountOf(m_xmlLists) - 1); m_xmlChoice >= 0) {
            const XmlLineList& list = m_xmlLists[m_xmlChoice];
            ShowNewList(list.Label, list.RIR, list.Lines);
            TellLinesNotRead(list);
        }
    } else if (const auto list = ReadDIFile(path)) {
        ShowNewList(list->Name, list->RIR, list->Lines);
    }
}

void xEdit::ShowNewList(const QString& name, float rir, std::vector<LineRec> lines)
{
    m_list.Load(name, rir, std::move(lines));
    m_overlaid = false;
    m_grid.Restart();
}

/// Whether the list may be replaced.
bool xEdit::AskSaveChanges()
{
    // An empty or unchanged list is given up without a question.
    if (!Standalone() || !HasLines() || !m_list.Dirty())
        return true;
    const Answer answer = AskYesNo(Str::SaveListQuestion, Msg::YesNoCancel | Msg::Question);
    // Yes counts only if the saving succeeds, so a cancelled file dialog keeps the list just as
    // Cancel does.
    return answer == Answer::No || (answer == Answer::Yes && Save());
}

// Returns true only if a file was written. A list that CleanUpList rejects, a cancelled dialog or
// a refused overwriting gives false, and AskSaveChanges then keeps the list.
bool xEdit::Save()
{
    if (!m_list.CleanUpList())
        return false;
    // Proposes the selected file, and without one a name that depends on whether there are peaks.
    // The extension is stripped, as the filter stands for the type.
    const QString proposal = HasSelectedFile()  ? SelectedFile().Name
                             : PeakList.Empty() ? ProgBaseName
                                                : PatternFileName();
    const FileChoice choice = ChooseFiles({.Mode = FileDialogMode::Save,
                                           .Folder = m_folder,
                                           .FileName = StripExt(proposal),
                                           .Filters = FileFilters(),
                                           .FilterIndex = SaveKind});
    if (choice.Paths.isEmpty())
        return false;

    SaveKind = choice.FilterIndex;
    const QString& path = choice.Paths.first();
    // The dialog does not ask about an XML document, which it expects to be added to.
    const bool saved = SaveKind == XmlFile
                           ? m_list.DI2XML(path)
                           : (FileExt(path) != "xml" || ConfirmOverwrite(path)) && m_list.SaveEditList(path);
    // This has to come before ListFolderOf, whose SelectFile then sees a different path and drops
    // the outdated lists.
    if (saved && path == m_xmlPath)
        m_xmlPath.clear(); // Its lists are read anew when it is chosen.
    if (saved)
        ListFolderOf(path);
    return saved;
}

// On its own, the window stays open if the user cancels or the saving fails. For an entry it
// always closes, and the name, RIR and lines are written back whichever way it was closed.
bool xEdit::QueryUnload(bool)
{
    if (Standalone())
        return AskSaveChanges();
    m_list.CleanUpList();
    m_entry->Name = m_list.Name.trimmed();
    m_entry->Summary.RIR = m_list.RIR;
    m_entry->Lines = m_list.Lines();
    return true;
}

const Registration registration{[] { RegisterWindow<xEdit>(WindowId::xEdit); }};

} // namespace

void EditEntryLines(ReferencePattern& entry)
{
    // The window exists only for this statement, so its pointer to the entry does not outlast the
    // call.
    xEdit(&entry).Open();
}

} // namespace kelo
