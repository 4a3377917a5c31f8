// The window in which the user's own reference files are put together.

#include "engine/core/activitylog.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/commands/searchmatch.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/refdb/userfiles/userfilelist.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/services/files/outputfiles.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/carddrag.h"
#include "gui/refdb/userfiles/strings.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QMimeData>

namespace kelo {
namespace {

constexpr int UserfilePlace = 37;

/// What FieldCodeIndex knows the columns by.
constexpr std::array ColumnCodes{"id", "cf", "c#", "qm", "ds", "nl", "rr", "sg", "aa", "bb", "cc", "zz", "dx"};

// Builds the whole table anew from the list. The columns, the cells of a row and ColumnCodes run
// in parallel, thirteen of each, so a column added or moved in one has to be added or moved in the
// other two. The first heading depends on the entry count and the sort key, which is why it can't
// be a fixed text.
Table TableOf(const UserfileList& list)
{
    using enum Align;
    Table table{.Columns = {{SortKeyCaption(list.Entries().Count(), list.SortKey()), Left},
                            {Str::ChemicalFormula, Left},
                            {Str::PdfNumber, Centre},
                            {"K"},
                            {"D"},
                            {Str::LineCount},
                            {"RIR"},
                            {Str::SpaceGroup, Left},
                            {"a "},
                            {"b "},
                            {"c "},
                            {"Z"},
                            {Str::Density}}};
    for (const CardEntry& card : list.Entries()) {
        const CardSummary& s = card.Summary;
        table.AddRow({card.Name, card.Formula, CardPDFNum(card), QualityMarkText(card), SumSource(s),
                      QString::number(card.LineCount), SumRIR(s), SumSGroup(s), SumCellEdge(s, 0), SumCellEdge(s, 1),
                      SumCellEdge(s, 2), SumZ(s), SumDensity(s)});
    }
    return table;
}

// The descriptions keep the order of UserFileTargets, because ChooseUserfile takes the position of
// the chosen one as an index into that same sequence.
QStringList UserfileDescriptions()
{
    QStringList descriptions;
    for (const int db : UserFileTargets())
        descriptions << DBDescription(DbDetail::Plain, db);
    return descriptions;
}

// A URL that is not a local file yields an empty string and still takes its place in the list, so
// the result is as long as the list of URLs.
QStringList LocalFilesIn(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls())
        paths << url.toLocalFile();
    return paths;
}

/// The retrieval window refers to databases by number, so while it is open none may come or go.
bool NotRetrieving()
{
    return !FormOpen(WindowId::xICDD);
}

// The window edits one userfile at a time, held in m_file, and shows it in m_list. Handlers that
// change the entries end in FillList, which brings the selection back into range and redraws the
// table. A search is not run from here: the window leaves a request in SMState and closes, and
// ManageUserfiles acts on it.
class xData : public Dialog {
public:
    xData();

    void AddHits();

protected:
    void Loaded() override;
    // Closing asks the same question as changing to another userfile, and passes on the answer.
    bool QueryUnload(bool) override { return m_file.AskSaveChanges(); }
    void Unloaded() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ListContent Content();
    Item Buttons();
    /// A handler that changes the list, and then shows it anew.
    std::function<void()> Changing(std::function<void()> change);

    bool HasEntries() const { return !m_file.Entries().Empty(); }
    // Needs a list with entries; the buttons and the Space key check HasEntries before they lead
    // here.
    const CardEntry& Selected() const { return m_file.Entries()[m_selected]; }
    void SelectEntry(int entry);
    void FillList(int selected = 1);

    void ChooseUserfile(int position);
    void AddTypedCard();
    void Erase(const QList<int>& entries);
    void Import();
    void Retrieve();
    void AddOverlays();
    void ShowCard() const { Command::ShowCard(Selected()); }
    void Drag(int entry, const QList<int>& rows);
    void SearchMatch();

    UserfileList m_file;
    // Counts from 1, and is 0 while the list is empty.
    int m_selected = 0;
    QString m_typedNumber;
    QString m_importFolder = IndexFolder();
    // Position of the file type chosen last, counted from 0; Import derives the version from it.
    int m_importFilter = 0;
    /// The entry editor, if it has opened this window, has an entry of its own to finish.
    const bool m_mayEdit = !FormOpen(WindowId::xFile);
    // Takes over SearchContext as the window is built and keeps the former owner, whom Unloaded
    // puts back.
    const CardListOwner m_formerOwner = std::exchange(SearchContext, CardListOwner::UserFiles);
    TableView& m_list = ListView("pList", Content());
};

xData::xData() : Dialog(WindowId::xData, Str::UserfileManager, UserfilePlace)
{
    CloseWindow(WindowId::xSM8L);
    // ManageUserfiles looks at this field after the window has closed, so a request from an
    // earlier run must not still stand there.
    SMState.SMRunRequest = SMRequest::None;
    // The retrieval window has had the user choose the file that its cards go to.
    m_file.LoadUserfile(NotRetrieving() || !IsLocalPDF(CurrentUserDB) ? 0 : CurrentUserDB);
    // With the retrieval window open, its hits join the userfile loaded just before. Otherwise the
    // window starts with database 0 and takes no hits.
    if (!NotRetrieving())
        m_file.AddHits();

    SetLayout(Column{Buttons(), Grow(m_list)});
    Sizable(1040, 420);
    // Without this Qt would deliver neither the drag nor the drop event handled below.
    setAcceptDrops(true);
    FillList();
}

void xData::Loaded()
{
    // The row of buttons is long: in a narrow window they give up most of their margins, never a letter.
    for (auto* button : findChildren<PushButton*>()) {
        const QFontMetrics& metrics = button->fontMetrics();
        // The text is measured with its mnemonic resolved, so the ampersand adds no width. A
        // caption 40 pixels wide in a font 16 pixels high gives a minimum of 40 + 8 = 48.
        button->setMinimumWidth(metrics.size(Qt::TextShowMnemonic, button->text()).width() + metrics.height() / 2);
    }
}

// Connects the list to the window. CurrentRow reports m_selected, so that member has to be up to
// date before the table is filled.
ListContent xData::Content()
{
    // Double-click and Space add overlays, but show the card while the retrieval window is open,
    // when the Add button is disabled too. Enter shows the card in both cases.
    const auto activate = [this](int) { NotRetrieving() ? AddOverlays() : ShowCard(); };
    return {.Fill = [this] { return TableOf(m_file); },
            .CurrentRow = [this] { return m_selected; },
            .MultiSelect = true,
            .OnSelect = [this](int row) { SelectEntry(row); },
            .OnDoubleClick = activate,
            .OnEnter = [this](int) { ShowCard(); },
            .OnDrag = [this](int row, const QList<int>& rows) { Drag(row, rows); },
            .OnDelete = [this](const QList<int>& rows) { Erase(rows); },
            .OnHeaderClick =
                [this](int column) {
                    // Columns count from 0 here, as ColumnCodes does; column 2, for example, gives
                    // "c#". The present sort key goes along, so the result may depend on it.
                    m_file.SortBy(FieldCodeIndex(ColumnCodes.at(column), m_file.SortKey()));
                    // After sorting, the old row number would stand for some other entry, so the
                    // selection goes to the first.
                    FillList();
                },
            .OnKey =
                [this, activate](TableView&, const QKeyEvent& key) {
                    // With an empty list the key counts as not taken, since activate would read an
                    // entry that isn't there.
                    const bool taken = key.key() == Qt::Key_Space && HasEntries();
                    if (taken)
                        activate(m_selected);
                    return taken;
                }};
}

Item xData::Buttons()
{
    const Predicate hasEntries = [this] { return HasEntries(); };
    // The chooser works with positions and m_file with database numbers: reading turns the number
    // into a position, and writing goes through ChooseUserfile, which turns it back.
    const Bound<int> chosen{[this] { return UserFileChoice(m_file.Db()); },
                            [this](int position) { ChooseUserfile(position); }};
    const auto save = [this] { m_file.SaveUserfile(UserfileList::Target::Ask); };

    return Tight(
        Row{
            CloseButton("DataQuit"),
            Button("DataName", Str::Rename, Changing([this] { m_file.Rename(); }))
                .Tip(Str::RenameTip)
                .EnabledIf([this] { return RefDB[m_file.Db()].Count > 0 && NotRetrieving(); }),
            // The name of the userfile, whole, whatever the width of the window; the list and the buttons give way.
            Grow(Choice("uList", UserfileDescriptions, chosen).Tip(Str::CurrentUserfile)),
            Button("EraseOK", Str::DeleteUserfile, Changing([this] { m_file.Delete(); })).EnabledIf([this] {
                // Database 0 can be chosen and filled but not deleted.
                return m_file.Db() > 0 && NotRetrieving();
            }),
            TextBox("DataCard", m_typedNumber)
                .Width(8)
                .Tip(Str::AddOneTip)
                .OnEnter([this] { AddTypedCard(); })
                .EnabledIf([this] { return m_file.HasRoom(); }),
            Button("DataICDD", Str::Retrieve, [this] { Retrieve(); }).Tip(Str::RetrieveTip).EnabledIf([this] {
                return m_file.HasRoom() && NotRetrieving() && HasWindow(WindowId::xICDD);
            }),
            Button("DataEdit", Str::EditEntry, Changing([this] { m_file.EditEntry(m_selected); }))
                .Tip(Str::EditTip)
                .EnabledIf([this] { return HasEntries() && m_mayEdit && Command::EditUserEntry.Enabled(); }),
            Button("DataAdd", Str::Add, [this] { AddOverlays(); }).EnabledIf([this] {
                return HasEntries() && NotRetrieving();
            }),
            Button("DataSM", Str::SearchMatch, [this] { SearchMatch(); }).EnabledIf(hasEntries),
            Button("DataView", Str::Card, [this] { ShowCard(); }).Tip(Str::CardTip).EnabledIf(hasEntries),
            Button("DataKill", Str::Erase, [this] { Erase(m_list.SelectedRows()); })
                .OnRightClick(Changing([this] { m_file.Clear(); }))
                .Tip(Str::EraseTip)
                .EnabledIf(hasEntries),
            Button("DataSave", Str::Save, Changing(save)).Tip(Str::SaveTip).EnabledIf(hasEntries),
            HelpButton(),
            Button("Import", Str::Import, Changing([this] { Import(); })).EnabledIf([this] {
                // Import is offered only while database 0 is the one shown and its stored count is
                // zero, and not when the entry editor was open as this window was built.
                return m_mayEdit && m_file.Db() == 0 && RefDB[0].Count == 0;
            }),
        },
        2);
}

// The returned handler owns the change and reads m_selected only after running it. The list is
// shown anew even if the change was cancelled, which does no harm as the selection stays. If entry
// 5 of 5 goes, FillList moves the selection to 4.
std::function<void()> xData::Changing(std::function<void()> change)
{
    return [this, change = std::move(change)] {
        change();
        FillList(m_selected);
    };
}

void xData::AddHits()
{
    m_file.AddHits();
    FillList();
}

void xData::Unloaded()
{
    // The reference lines follow the selection of this window, so they go with it.
    Command::ClearHitLines();
    SearchContext = m_formerOwner;
}

// The first file alone decides whether the drag is accepted, and a full list accepts none. For a
// drag without URLs value(0) gives an empty string, where indexing would read past the end.
void xData::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_file.HasRoom() && FileExt(LocalFilesIn(*event->mimeData()).value(0)) == "dsp")
        event->acceptProposedAction();
}

void xData::dropEvent(QDropEvent* event)
{
    // The paths are read out of the event at once and kept in the handler, so it holds nothing
    // that belongs to the event.
    Handler(Changing([this, paths = LocalFilesIn(*event->mimeData())] { m_file.AddDIFiles(paths); })).Run();
}

// Keeps the reference lines in step with the selection: a valid entry has its lines calculated,
// and 0, as in an empty list, clears them.
void xData::SelectEntry(int entry)
{
    m_selected = entry;
    if (m_file.Entries().Has(entry))
        Command::CalcRefLines(Selected());
    else
        Command::ClearHitLines();
}

void xData::FillList(int selected)
{
    // The lower bound is applied first, so that the count wins when the list is empty. With 4
    // entries 0 becomes 1 and 7 becomes 4; with none, each value becomes 0. std::clamp would be
    // undefined there, its lower bound lying above the upper.
    SelectEntry(std::min(std::max(selected, 1), m_file.Entries().Count()));
    m_list.FillpList();
}

void xData::ChooseUserfile(int position)
{
    const QString name = DBName(UserFileTargets().at(position)); // saving may renumber the databases
    if (!m_file.AskSaveChanges()) {
        FillList(m_selected); // the chooser goes back to the list that is still shown
        return;
    }
    // The number is looked up afresh by name, and a name that is no longer found leads to database
    // 0.
    m_file.LoadUserfile(FindDB(name).value_or(0));
    FillList();
}

void xData::AddTypedCard()
{
    // The result is the entry to select; 0 leaves the list and its selection as they are.
    if (const int entry = m_file.AddCardByNumber(m_typedNumber))
        FillList(entry);
    // The text is selected whether or not a card was added, so the next number typed replaces it.
    // The name has to match that of the text box made in Buttons.
    findChild<QLineEdit*>("DataCard")->selectAll();
}

void xData::Erase(const QList<int>& entries)
{
    // The rows are handed on as a pointer and a length, so the list behind them has to live until
    // the call returns.
    m_file.Erase({entries.data(), std::size_t(entries.size())});
    FillList(m_selected);
}

void xData::Import()
{
    // Added to the position of the chosen filter: 0, 1 and 2 become versions 3, 4 and 5. The
    // filters below must therefore stay in order of version, without gaps.
    constexpr int FirstVersion = 3;
    const FileChoice choice =
        ChooseFiles({.Folder = m_importFolder,
                     .FileName = Str::UserfileName,
                     .Title = Str::ImportTitle,
                     .Filters = {MakeFilter(Str::Kelo3Userfile, "*.idx"), MakeFilter(Str::Kelo4Userfile, "*.idx"),
                                 MakeFilter(Str::Kelo5Userfile, "*.xid")},
                     .FilterIndex = m_importFilter});
    // The question about unsaved changes comes only after a file has been chosen, so cancelling
    // the file dialog asks nothing.
    if (choice.Paths.isEmpty() || !m_file.AskSaveChanges())
        return;
    const QString& path = choice.Paths.first();
    // Folder and file type are remembered before the import is tried, so the next attempt starts
    // there even if this one fails.
    m_importFolder = FolderPart(path);
    m_importFilter = choice.FilterIndex;
    if (m_file.Import(path, FirstVersion + m_importFilter))
        WriteLog(Str::ImportTitle, SpInBrackets(FilePart(path)));
}

void xData::Retrieve()
{
    ShowWindow(WindowId::xICDD);
    // The constructor reads this number when a manager is opened beside the retrieval window, and
    // loads that userfile.
    CurrentUserDB = m_file.Db();
}

// With at most one row selected, the current entry goes straight to the overlays. With more, the
// entries replace the global hit list, the selected rows are marked in it, and the marked cards
// are overlaid together.
void xData::AddOverlays()
{
    const QList<int> rows = m_list.SelectedRows();
    if (rows.size() <= 1) {
        LoadOverlayCard(Selected());
        return;
    }
    PhaseIdList = m_file.Entries();
    // An index into the former hit list would mean nothing in the new one.
    PhaseIdIndex = 0;
    for (const int row : rows)
        PhaseIdList[row].Mark = true;
    // Listeners hear of the replaced hit list before the overlays are drawn from it.
    Notify(Changed::Hits);
    OverlayCardList(ListedCards::Marked);
}

void xData::Drag(int entry, const QList<int>& rows)
{
    DragCard(m_file.Entries()[entry], {}, ListedCards(m_file.Entries(), rows));
}

// Prepares a search of this userfile alone. Unsaved changes must be saved first; if that is
// refused, the window stays open and no search setting has been touched.
void xData::SearchMatch()
{
    if (m_file.Changed() && !m_file.SaveUserfile(UserfileList::Target::Ask))
        return;
    for (RefDBRec& database : RefDB)
        database.Search = false;
    // Read after the save, which may have renumbered the databases.
    RefDbOptions.SMMainDb = m_file.Db();
    SMState.SMEraseHits = true;
    SMState.SMRunRequest = SMRequest::Search;
    // Comes last, because closing lets ManageUserfiles go on, and it needs the request already
    // set.
    accept();
}

// Returns false without building the window when WarnCDIndexing reports true.
bool OpenManager()
{
    return !WarnCDIndexing() && OpenWindow<xData>();
}

/// The manager may ask for a search, and so may a retrieval window that it has opened.
void ManageUserfiles()
{
    // The constructor clears the request too, but it doesn't run when OpenManager stops early; an
    // old request would then start a search.
    SMState.SMRunRequest = SMRequest::None;
    OpenManager();
    if (SMState.SMRunRequest == SMRequest::Search) {
        PickSMInput();
        Command::RunQuickSM();
    }
}

// A manager that is already open takes the hits directly. A newly opened one takes them in its
// constructor, provided that the retrieval window is open.
void AddHitsToUserfile()
{
    if (xData* manager = FindWindow<xData>())
        manager->AddHits();
    else
        OpenManager();
}

// Being a constant at namespace scope, it is set up with the program's other static objects, and
// no other code here has to call it. Opening by window id goes to OpenManager alone; the command
// adds the search that may follow.
const Registration registration{[] {
    RegisterWindow(WindowId::xData, OpenManager);
    Command::ManageUserfiles.Handle(ManageUserfiles);
    Command::AddHitsToUserfile.Handle(AddHitsToUserfile);
}};

} // namespace
} // namespace kelo
