/*
 * Searches the cards by author, year, journal and kind of reference. The fields write to
 * LitRefAuthor and LitRefOpts while the window is open, so a cancelled search leaves its criteria
 * behind for the next one. Author and journal lists are fetched on request; a new source, kind or
 * initial fetches the authors again if they were listed before. Find runs the search from the
 * window's OK button, and SearchLiterature then reads the source off the closed window to say how
 * the hits are to be presented.
 */
#include "engine/core/commands/workspace.h"
#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/retrieval/literature.h"
#include "gui/kit/controls/events.h"
#include "gui/refdb/filters/filterdialog.h"
#include "gui/refdb/filters/strings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int LiteraturePlace = 60;

QStringList Initials()
{
    // The asterisk takes position 0, so the letters stand at 1 to 26 and position 3 is C.
    QStringList initials{"*"};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        initials << QChar(letter);
    return initials;
}

NumberField& YearField(int index, int& year)
{
    const Bound<double> value{[&year] { return year; }, [&year](double typed) { year = ArticleYear(ToInt(typed)); }};
    auto& field = Number(Indexed("txtYear", index), value).Width(5).Format([](double stored) {
        return stored == 0 ? QString() : QString::number(stored);
    });
    field.Editor().setMaxLength(4);
    return field;
}

class xAuthor : public Dialog {
public:
    xAuthor();

    DataFileKind Source() const { return m_source; }

private:
    Item AuthorRow();
    Item JournalRow();
    void FillAuthors();
    void RefillAuthors();
    void FillJournals();
    void Clear();
    bool Find();

    // Takes back the context that Find sets, so it does not outlast the window.
    void Unloaded() override { SearchContext = CardListOwner::None; }

    DataFileKind m_source = DataFileKind::Powder;
    int m_initial = 0;
    /// Each list is empty until it is asked for, and then begins with an entry that stands for no choice.
    QStringList m_authors;
    // Position in m_authors, where 0 is the heading and not a name.
    int m_author = 0;
    QStringList m_journals;
    // Holds the number of the journal at the same position in m_journals; both must grow together.
    QList<int> m_journalNumbers;
    const QString m_journalFault = JournalListFault();
};

xAuthor::xAuthor()
    : Dialog(WindowId::xAuthor, FilterCaption(Str::LiteratureTitle, FilterMode::CardList), LiteraturePlace)
{
    // A journal kept from an earlier search can be shown only once the list holds its number.
    if (LitRefOpts.Journal != 0)
        FillJournals();
    const Bound<QString> author{[] { return LitRefAuthor; },
                                [](const QString& typed) { LitRefAuthor = typed.trimmed(); }};
    const auto refill = [this] { RefillAuthors(); };
    auto& sources = Options("optWho", {Str::PowderData, Str::NistCrystalData}, m_source).Across().OnChange(refill);
    sources[int(DataFileKind::Crystal)].setEnabled(FileExists(RefDbPaths.CrystalFile));

    SetLayout(Column{
        Row{Grow(Column{Str::Authors, TextBox("txtName", author).MaxLength(64)}),
            Column{Str::ArticleYears, Row{YearField(0, LitRefOpts.FirstYear), YearField(1, LitRefOpts.LastYear)}}},
        AuthorRow(),
        JournalRow(),
        Options("optRef", {Str::AllReferences, Str::PrimaryOnly, Str::StructureOnly}, LitRefOpts.Kind)
            .Across()
            .OnChange(refill),
        Row{Str::From, Grow(sources)},
        Row{HelpButton(), Button("ClearOK", Str::Clear, [this] { Clear(); }).Tip(Str::ClearTip),
            Button("EraseOK", Str::Erase, ClearPhaseList).Tip(Str::EraseExistingHits).EnabledIf([] {
                return !PhaseIdList.Empty();
            }),
            Stretch{}, OkButton("FindOK", [this] { return Find(); }), CancelButton("QuitOK")},
    });
}

Item xAuthor::AuthorRow()
{
    auto& list = Choice(
                     "dList", [this] { return m_authors; }, m_author)
                     .Width(24);
    // The heading alone leaves nothing to pick, hence more than one entry. Going back to the
    // heading clears the author.
    list.EnabledIf([this] { return m_authors.size() > 1; }).OnChange([this] {
        LitRefAuthor = m_author > 0 ? PrimaryAuthor(m_authors[m_author]).trimmed() : QString();
    });
    EchoHighlightedEntry(list);
    return Row{Button("NameOK", Str::AuthorListing, [this] { FillAuthors(); }).VisibleIf([this] {
                   return m_authors.isEmpty();
               }),
               Grow(list),
               Choice("gList", Initials(), m_initial).Tip(Str::InitialTip).OnChange([this] { RefillAuthors(); })};
}

Item xAuthor::JournalRow()
{
    // Turns a journal number into a list position and back: with the numbers 0, 12 and 40, journal
    // 40 is position 2. Before the list is fetched the position is -1.
    const Bound<int> position{[this] { return int(m_journalNumbers.indexOf(LitRefOpts.Journal)); },
                              [this](int picked) { LitRefOpts.Journal = m_journalNumbers.at(picked); }};
    auto& list = Choice(
                     "cList", [this] { return m_journals; }, position)
                     .Width(24);
    list.EnabledIf([this] { return m_journals.size() > 1; });
    EchoHighlightedEntry(list);
    return Row{Button("ListOK", Str::JournalListing, [this] { FillJournals(); })
                   .EnabledIf([this] { return m_journalFault.isEmpty(); })
                   .VisibleIf([this] { return m_journals.isEmpty(); }),
               Grow(list)};
}

void xAuthor::FillAuthors()
{
    Guarded("aus", [this] {
        const QChar initial = m_initial > 0 ? Initials()[m_initial][0] : QChar();
        // Without an answer the old list and choice stay. With one, the former author is dropped,
        // because the position now refers to other names.
        if (const auto names = ListAuthors(m_source, LitRefOpts.Kind, initial)) {
            m_authors = QStringList{" ------ " + ResTextNum(Str::NameCount, CountOf(*names)) + " ------"} + *names;
            m_author = 0;
            LitRefAuthor.clear();
        }
    });
}

void xAuthor::RefillAuthors()
{
    // Spares the user a listing that was not asked for yet.
    if (!m_authors.isEmpty())
        FillAuthors();
}

void xAuthor::FillJournals()
{
    m_journals = {m_journalFault.isEmpty() ? AddParen(Str::LiteratureTitle) : m_journalFault};
    // Number 0 stands for no journal and belongs to the first entry, be it the title or the fault.
    m_journalNumbers = {0};
    if (m_journalFault.isEmpty()) {
        Guarded("cdn", [this] {
            const BusyCursor busy;
            for (const Journal& journal : ListJournals()) {
                m_journals << journal.Name;
                m_journalNumbers << journal.Number;
            }
        });
    }
    // Drops a journal that is not listed; after a fault the list holds just 0, so whatever was
    // chosen is dropped.
    if (!m_journalNumbers.contains(LitRefOpts.Journal))
        LitRefOpts.Journal = 0;
}

void xAuthor::Clear()
{
    // The names listed depend on the kind of reference alone.
    const bool kindChanged = LitRefOpts.Kind != LitRefKind::All;
    LitRefAuthor.clear();
    // Overwrites the kind, which is why kindChanged is taken first.
    LitRefOpts = {};
    m_author = 0;
    if (kindChanged)
        RefillAuthors();
}

bool xAuthor::Find()
{
    SearchContext = CardListOwner::Literature;
    // Stays false if the search breaks off before it yields a result.
    bool found = false;
    Guarded("ref", [&] { found = FindByLiterature(m_source); });
    return found;
}

LiteratureResult SearchLiterature()
{
    xAuthor dialog;
    if (!dialog.Open())
        return LiteratureResult::None;
    return dialog.Source() == DataFileKind::Crystal ? LiteratureResult::ListCards : LiteratureResult::ShowCards;
}

const Registration registration{[] {
    RegisterWindow<xAuthor>(WindowId::xAuthor);
    Command::SearchLiterature.Handle(SearchLiterature);
}};

} // namespace
} // namespace kelo
