#include "gui/refdb/retrieval/retrievalwindow.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/commands/panes.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/cardfilters.h"
#include "engine/model/mainlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/retrieval/groupnames.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/surface/twips.h"
#include "engine/workspace/cardentry.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/retrievals.h"
#include "gui/core/statuswidgets.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/refdb/databasebox.h"
#include "gui/refdb/retrieval/cardlistcontent.h"
#include "gui/refdb/retrieval/strings.h"
#include "platform/paths.h"

#include <QMimeData>
#include <QTimer>

namespace kelo {
namespace {

constexpr int RetrievalPlace = 9;
constexpr int Gap = 3;

bool HasCards()
{
    return !PhaseIdList.Empty();
}

bool IsListOwned()
{
    return SearchContext != CardListOwner::None;
}

/// Runs `handler` in place of what the control does at one of these keys.
void OnKeys(QWidget& control, QList<int> keys, Handler handler)
{
    WatchEvents(control, QEvent::KeyPress, [=](QEvent& event) {
        const bool taken = keys.contains(static_cast<QKeyEvent&>(event).key());
        if (taken)
            handler.Run();
        return taken;
    });
}

/// The box says what it takes, whole, however narrow the window.
void SetHint(QComboBox& box, const QString& hint)
{
    constexpr int TextMargins = 2 * 2; // of a line edit, beside its frame
    QLineEdit& entry = *box.lineEdit();
    entry.setPlaceholderText(hint);
    box.setMinimumContentsLength(1);
    const int beside = box.minimumSizeHint().width() - box.fontMetrics().horizontalAdvance(u'x');
    box.setMinimumWidth(beside + TextMargins + entry.fontMetrics().horizontalAdvance(hint));
}

/// Empty unless a hit file is being dragged.
QString DraggedHitFile(const QDropEvent& event)
{
    const QString path = event.mimeData()->urls().value(0).toLocalFile();
    return PhaseListKind(path) == ListKind::Hits ? path : QString();
}

/// Ticked, the filters keep the listed cards that pass. Greyed, by a click with Ctrl that ticks it, they remove those.
class TrimBox : public ControlOf<TrimBox, QCheckBox> {
public:
    explicit TrimBox(TrimMode& mode) : ControlOf("TrimOK"), m_mode(mode)
    {
        setText(Str::Trim);
        Tip(Str::TrimList).EnabledIf(CanTrimList);
    }

protected:
    void nextCheckState() override
    {
        const TrimMode ticked = CtrlDown() ? TrimMode::RemovePassing : TrimMode::KeepPassing;
        Edit([&] { m_mode = m_mode == TrimMode::Off ? ticked : TrimMode::Off; });
    }

    void ShowValue() override
    {
        setCheckState(std::array{Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}[int(m_mode)]);
    }

private:
    TrimMode& m_mode;
};

/// The formula, Z and marker scale of the selected card.
Item CardFields()
{
    const Predicate selected = [] { return SelectedCard() != nullptr; };
    const Bound<QString> formula{[] { return SelectedCard() ? SelectedCard()->Formula.trimmed() : QString(); },
                                 [](const QString& typed) { SelectedCard()->Formula = typed.trimmed(); }};
    const Bound<double> z{[] { return SelectedCard() ? SelectedCard()->Summary.Z : 0; },
                          [](double typed) { SelectedCard()->Summary.Z = ToFloat(typed); }};
    const Bound<double> scale{LineMarkerPercent, [](double typed) { SetLineMarkerPercent(ToInt(typed)); }};
    const auto stepScale = [](int step) {
        CtrlDown() ? ResetLineMarkerPercent() : SetLineMarkerPercent(std::max(LineMarkerPercent() + step, 1));
    };
    return Tight(Row{Grow(TextBox("txtCHM", formula)
                              .MaxLength(64)
                              .Width(12)
                              .Tip(Str::ChemicalFormula)
                              .EnabledIf(selected)
                              .Notifies(Changed::Hits)),
                     Number("txtZZZ", z)
                         .LeastChange(0.01)
                         .Format([](double value) { return SumZ({.Z = float(value)}).trimmed(); })
                         .Width(4)
                         .Tip(Str::ZTip)
                         .EnabledIf(selected)
                         .Notifies(Changed::Hits),
                     Number("txtSCI", scale)
                         .Range(1, 9999)
                         .OnSpin(stepScale)
                         .Format([](double value) { return SelectedCard() ? QString::number(value) : QString(); })
                         .Width(4)
                         .Tip(Str::MarkerScaleTip)
                         .EnabledIf(selected)},
                 Gap);
}

void SettleOptions()
{
    RefDbOptions.OwnNames = false; // They serve interfaces in other scripts than the Western one.
    RefDbOptions.CurrentRefDB = ValidateDbIndex(RefDbOptions.CurrentRefDB);
    if (!HasNameSource(RefDbOptions.NameMode))
        RefDbOptions.NameMode = NameSource::Pdf;
    if (!HasCards()) {
        ResetScoreSort();
        HitSortColumn = SortBy::Name;
    }
    SMState.SMRunRequest = SMRequest::None;
}

bool OpenRetrievalWindow()
{
    if (HasCards())
        ShowHits();
    if (IsListOwned() && !FindWindow<xICDD>())
        return xICDD().Open();
    return OpenWindow<xICDD>();
}

const Registration registration{[] { RegisterWindow(WindowId::xICDD, OpenRetrievalWindow); }};

} // namespace

bool CanTrimList()
{
    constexpr int Fewest = 6;
    return PhaseIdList.Count() >= Fewest;
}

xICDD::xICDD()
    : Window(IsListOwned() ? Kind::Modal : Kind::Tool, WindowId::xICDD, PDFSourceTitle, RetrievalPlace),
      m_owned(IsListOwned()), m_cardEntry(CurrentCard.Id.Key() > 0 ? CardPDFNum(CurrentCard) : QString()),
      m_listFiles(UserListFiles()), m_list(ListView("pList", CardListContent(CardListPlace::Window)))
{
    SettleOptions();
    const Row lists{ColumnChooser(m_columnsShown), Grow(m_list), Grow(m_names.View()), m_groups.View()};
    auto& body = Panel("Body", Tight(lists, Gap));
    SetLayout(Tight(Column{RetrievalBar(body), ListBar(), Grow(body)}, Gap), Gap + 1);
    Sizable(1040, 420);
    setAcceptDrops(true);

    Key("Ctrl+A", [this] { SelectAll(); });
    Key("Ctrl+G", ToggleResultOption);
    Key("Menu", [this] { findChild<QAbstractButton*>("FlipMenu")->click(); }); // drops down at the button
    WatchEvents(*this, QEvent::WindowActivate, [](QEvent&) {
        Command::HideCardHitList();
        return false;
    });
    On(Changed::Hits, [this] {
        if (!CanTrimList())
            m_trim = TrimMode::Off;
    });
}

Item xICDD::RetrievalBar(QWidget& body)
{
    const auto nextNameSource = [this] {
        CycleNameMode();
        m_names.RefreshNameList();
    };
    return Tight(Row{Grow(CardEntryBox(), 2), IconButton("MinWho", "mineral", nextNameSource).Tip(NameModeText),
                     Grow(NameEntryBox(), 3), Divider(), SubfileBox(), FilterButtons(), *new TrimBox(m_trim), Divider(),
                     ListFileBox(), FlipButton(body)},
                 Gap);
}

Item xICDD::CardEntryBox()
{
    const auto retrieve = [this] {
        if (!CtrlDown()) // With Ctrl an entry is picked to be edited.
            Retrieve([this] { return RetrieveEntry(m_cardEntry); });
    };
    auto& box = TextChoice(
                    "minName", [] { return CardHistory; }, m_cardEntry)
                    .OnEnter(retrieve)
                    .Tip(Str::CardEntryTip);
    SetHint(box, Str::CardEntryHint);
    EchoHighlightedEntry(box);
    return box;
}

Item xICDD::NameEntryBox()
{
    auto& box = TextChoice("HitName", ChemGroupNames(), m_nameEntry).Tip(Str::NameEntryTip);
    box.setMaxVisibleItems(ChemGroupCount);
    SetHint(box, PDFReady() ? Str::NameEntryHint : Str::IndexMissing);
    connect(&box, &QComboBox::activated, this,
            [](int picked) { Handler([=] { RetrieveChemGroup(picked + 1); }).Run(); });
    OnKeys(box, {Qt::Key_Return, Qt::Key_Enter}, [this] {
        if (PDFReady())
            ApplyCardName(m_nameEntry, m_trim);
    });
    return box;
}

Item xICDD::SubfileBox()
{
    const Bound<int> db{[] { return RefDbOptions.CurrentRefDB; }, SelectSubfile};
    constexpr int Fewest = 8; // characters
    return DatabaseBox("pSubfs", DbOffer::All, db).ShrinksTo(Fewest).Tip(Str::SubfileTip).OnChange([this] {
        m_groups.Hide();
    });
}

Item xICDD::FilterButtons()
{
    const auto button = [this](const char* name, const char* icon, ResText tip, RetrievalFilter filter) -> Item {
        return IconButton(name, icon, [this, filter] { ApplyCardFilter(filter, m_trim); })
            .OnRightClick([filter] { RepeatRetrieval(filter); })
            .Tip(tip);
    };
    using enum RetrievalFilter;
    return Tight(Row{button("pTable", "periodic-table", Str::ChemistryTip, Chemistry),
                     button("pFormula", "formula", Str::StoichiometryTip, Stoichiometry),
                     button("pMisc(1)", "unit-cell", Str::UnitCellTip, UnitCell),
                     button("pMisc(0)", "filter", Str::MiscellaneousTip, Miscellaneous),
                     button("pColor", "palette", Str::ColorsTip, Color)});
}

Item xICDD::ListFileBox()
{
    auto& box = Choice(
                    "fList", [this] { return m_listFiles; }, m_listFile)
                    .Width(6, 1)
                    .Tip(Str::ListFileTip);
    box.EnabledIf([this] { return !m_listFiles.isEmpty(); });
    box.OnChange([this] { ReadListFile(UserFolder + m_listFiles.at(m_listFile)); });
    OnKeys(box, {Qt::Key_Delete}, [this] { DeleteListFile(); });
    return box;
}

Item xICDD::FlipButton(QWidget& body)
{
    ToolButton& flip = RollUpButton(body);
    if (m_owned)
        return flip.OnRightClick(Beep);

    const Handler toSideList = [this] {
        if (GiveListAway()) {
            ShowInSideList(SideList::Cards);
            ShowHits();
        }
    };
    WatchEvents(flip, QEvent::MouseButtonPress, [toSideList](QEvent& event) {
        const auto& press = static_cast<QMouseEvent&>(event);
        const bool sends = press.button() == Qt::LeftButton && press.modifiers().testFlag(Qt::ControlModifier);
        if (sends)
            toSideList.Run();
        return sends;
    });
    return flip.Tip(Str::SendListTip).OnRightClick([this] {
        if (GiveListAway()) {
            ShowHitCard(std::max(PhaseIdIndex, 1));
            Command::ShowCardHitList();
        }
    });
}

Item xICDD::ListBar()
{
    const auto listButton = [](const char* name, const char* icon, ResText tip, Handler handler) -> ToolButton& {
        return IconButton(name, icon, std::move(handler)).Tip(tip).EnabledIf(HasCards);
    };
    const auto print = [this](PrinterDialog dialog) {
        return [this, dialog] {
            SaveColWidths();
            PrintCardList(dialog);
        };
    };
    const auto copy = [this] { CopyListToClipboard(m_list.Shown(), {.Pattern = PatternLines::Without}); };
    const auto load = [] {
        if (const auto path = AskReadListName(ListOf::Cards))
            ReadListFile(*path);
    };
    const Row buttons{
        listButton("pdfPlot", "overlay-cards", Str::OverlayTip, [this] { HandOverCards(m_list.SelectedRows()); })
            .EnabledIf([] { return SelectedCard() && SelectedCard()->LineCount > 0; }),
        listButton("pdf2SM", "search-match", Str::SearchListTip, [this] { SearchList(); }).EnabledIf([] {
            return PhaseIdList.Count() > 1 && PhaseIdList.Count() <= ShortListLimit && ScanCount() > 0;
        }),
        listButton("pdfCard", "stick-card", Str::HitCardTip, [] { ShowHitCard(std::max(PhaseIdIndex, 1)); }),
        listButton("EraseHit", "erase", Str::EraseTip, [this] { EraseListedCards(m_list.SelectedRows()); })
            .OnRightClick(ClearList),
        listButton("CopyList", "copy", Str::CopyListTip, copy),
        IconButton("LoadList", "open", load).Tip(Str::ReadListTip),
        listButton("SaveList", "save", Str::SaveListTip, [this] { SaveList(); }),
        listButton("PrintList", "print", Str::PrintListTip, print(PrinterDialog::Skipped))
            .OnRightClick(print(PrinterDialog::Shown)),
        IconButton("FlipMenu", "options").DropsDown(std::bind_front(&xICDD::FillMenu, this)).Tip(Str::MoreOptionsTip),
    };
    return Tight(Row{Tight(buttons), Divider(), Grow(CardFields()), Grow(*new StatusLabel), HelpButton(),
                     CloseButton().Tip(Str::CloseTip)},
                 Gap);
}

void xICDD::Unloaded()
{
    SaveColWidths();
    PhaseIdList.Count() > ShortListLimit ? ClearList() : ClearHitLines();
}

void xICDD::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedHitFile(*event).isEmpty())
        event->acceptProposedAction();
}

void xICDD::dropEvent(QDropEvent* event)
{
    const Handler read = [path = DraggedHitFile(*event)] { ReadListFile(path); };
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QTimer::singleShot(0, this, [read] { read.Run(); }); // The source of the drag waits until this returns.
}

void xICDD::SelectAll()
{
    m_list.selectAll();
    m_list.setFocus();
}

void xICDD::SaveList()
{
    if (const auto path = AskSaveListName(ListOf::Cards))
        SaveListFile(*path);
    m_listFiles = UserListFiles();
    m_listFile = 0;
}

void xICDD::SaveColWidths() const
{
    RefDbOptions.CardPaneWidths[0] = ToInt(ToTwips(m_list.columnWidth(0)));
    RefDbOptions.CardPaneWidths[2] = ToInt(ToTwips(m_list.columnWidth(1)));
}

void xICDD::DeleteListFile()
{
    if (!KillFile(UserFolder + m_listFiles.at(m_listFile), Recycle::IfWanted))
        return;
    m_listFiles.removeAt(m_listFile);
    m_listFile = std::min(m_listFile, CountOf(m_listFiles) - 1);
}

void xICDD::SearchList()
{
    const bool owned = m_owned;
    accept();
    if (owned)
        SMState.SMRunRequest = SMRequest::Search;
    else
        SearchListedCards();
}

bool xICDD::GiveListAway()
{
    const bool tooLong = PhaseIdList.Count() > ShortListLimit;
    if (tooLong)
        ShowStatus(Status::Logged, ResTextNum(Str::TooManyHits, ShortListLimit));
    if (tooLong || !HasCards())
        return false;
    reject();
    return true;
}

} // namespace kelo
