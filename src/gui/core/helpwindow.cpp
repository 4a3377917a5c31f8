// The help window. Command::OpenHelpTopic shows a topic, and ShowWindow the contents.

#include "engine/core/helppages.h"
#include "engine/core/registration.h"
#include "engine/core/shell/web.h"
#include "gui/core/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "platform/paths.h"

#include <QApplication>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>

namespace kelo {
namespace {

// Works on the finished document, since Markdown has no way to state margins. A top heading gets
// no space above it, as the document's own margin is there already.
void SpaceHeadings(QTextDocument& page)
{
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (QTextBlockFormat format = block.blockFormat(); format.headingLevel() > 0) {
            format.setTopMargin(format.headingLevel() > 1 ? 14 : 0);
            format.setBottomMargin(6);
            // The format read above is a copy, so it has to be set again through a cursor on the
            // block.
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

void RuleTables(QTextDocument& page, const QColor& color)
{
    // These are the tables that stand directly in the page; one nested in another frame is not
    // visited.
    for (QTextFrame* frame : page.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorderCollapse(true);
            format.setBorderBrush(color);
            format.setCellPadding(4);
            format.setTopMargin(6);
            format.setBottomMargin(6);
            table->setFormat(format);
        }
    }
}

class xHelp : public ToolWindow {
public:
    xHelp();

    /// A topic without a page gives the contents.
    void ShowTopic(int topic);

private:
    std::vector<const HelpPage*> Matches() const;
    QStringList MatchingTitles() const;
    int ShownMatch() const;
    void ShowPage(int topic);
    void GoBack();
    void Follow(const QUrl& link);

    // Matches returns pointers into this list, which therefore must not change while the window
    // lives.
    const std::vector<HelpPage> m_pages = ReadHelpPages();
    // Neighbouring entries differ, because ShowTopic does not add the topic that is already shown.
    std::vector<int> m_visited; // The last one is shown.
    QString m_words;
    QTextBrowser* m_browser = new QTextBrowser;
};

xHelp::xHelp() : ToolWindow(WindowId::xHelp, Str::HelpTitle, NoPlace)
{
    // Ties the list's selected row to the page shown. Rows are counted among the current matches,
    // so the same topic has another row, or none (-1), once the search words change.
    const Bound<int> chosen([this] { return ShownMatch(); },
                            [this](int match) {
                                if (match >= 0)
                                    ShowTopic(Matches().at(std::size_t(match))->Topic);
                            });
    // Enter opens the first match. Without a match it passes -1, which the setter above ignores.
    auto& Words = TextBox("Words", m_words).OnEnter([chosen, this] { chosen.Set(Matches().empty() ? -1 : 0); });
    Words.setPlaceholderText(Str::SearchHelp);
    Words.setClearButtonEnabled(true);
    auto& Topics = ChoiceList(
        "Topics", [this] { return MatchingTitles(); }, chosen);
    Topics.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int widestTitle = 0;
    for (const HelpPage& page : m_pages)
        widestTitle = std::max(widestTitle, Topics.fontMetrics().horizontalAdvance(page.Title));
    // Room for the longest title beside the scroll bar, so that no title is cut.
    Topics.setMinimumWidth(widestTitle + 2 * (Topics.frameWidth() + Topics.fontMetrics().averageCharWidth()) +
                           Topics.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // GoBack relies on this condition: it removes the last entry and then reads the one before it.
    auto& Back = Button("Back", Str::GoBack, [this] { GoBack(); }).EnabledIf([this] { return m_visited.size() > 1; });

    m_browser->setObjectName("Page");
    // The browser must not load links itself, for the pages come from m_pages; Follow decides what
    // a click does.
    m_browser->setOpenLinks(false);
    m_browser->document()->setDocumentMargin(14);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &xHelp::Follow);

    SetLayout(Row{Grow(Column{Words, Grow(Topics), Row{Back, Stretch{}, CloseButton()}}, 1), Grow(m_browser, 3)});
    Sizable(940, 620);
}

void xHelp::ShowTopic(int topic)
{
    // The fallback comes before the history is touched, so an unknown topic is never recorded
    // there.
    if (std::ranges::count(m_pages, topic, &HelpPage::Topic) == 0)
        topic = ContentsTopic;
    if (m_visited.empty() || m_visited.back() != topic)
        m_visited.push_back(topic);
    ShowPage(topic);
    // The selected row and the state of Back both depend on m_visited, which may have changed.
    RefreshControls(this);
}

// A page matches if its Markdown contains every word, in any order and regardless of case. With no
// words all pages match, so an empty search box lists the whole help.
std::vector<const HelpPage*> xHelp::Matches() const
{
    const QStringList words = m_words.split(' ', Qt::SkipEmptyParts);
    std::vector<const HelpPage*> matches;
    for (const HelpPage& page : m_pages) {
        if (std::ranges::all_of(words,
                                [&](const QString& word) { return page.Markdown.contains(word, Qt::CaseInsensitive); }))
            matches.push_back(&page);
    }
    return matches;
}

QStringList xHelp::MatchingTitles() const
{
    // Keeps the order of Matches, since a row number chosen in this list is used as an index
    // there.
    QStringList titles;
    for (const HelpPage* page : Matches())
        titles << page->Title;
    return titles;
}

int xHelp::ShownMatch() const
{
    const auto matches = Matches();
    // Before the first topic is shown the search is for topic 0.
    const auto shown = std::ranges::find(matches, m_visited.empty() ? 0 : m_visited.back(), &HelpPage::Topic);
    return shown == matches.end() ? -1 : int(shown - matches.begin());
}

// Leaves m_visited alone, so that GoBack can use it without adding to the history.
void xHelp::ShowPage(int topic)
{
    const auto page = std::ranges::find(m_pages, topic, &HelpPage::Topic);
    m_browser->setMarkdown(page == m_pages.end() ? QString() : page->Markdown);
    // setMarkdown builds the content anew, so the spacing and the table rules have to be applied
    // after each call.
    SpaceHeadings(*m_browser->document());
    RuleTables(*m_browser->document(), palette().color(QPalette::Mid));
}

void xHelp::GoBack()
{
    m_visited.pop_back();
    ShowPage(m_visited.back());
}

void xHelp::Follow(const QUrl& link)
{
    // A relative link such as "12.md" names topic 12. A path that is no number gives 0, and
    // ShowTopic falls back to the contents if no page has that topic.
    if (link.isRelative())
        ShowTopic(StripExt(link.path()).toInt());
    else
        OpenWebPage(link.toString());
}

bool OpenHelpTopic(int topic)
{
    // One that was opened earlier would be locked out by a modal window.
    const QWidget* modal = QApplication::activeModalWidget();
    // A help window that belongs to the modal window itself stays usable and is kept.
    if (xHelp* open = FindWindow<xHelp>(); open && modal && open->parent() != modal)
        open->reject();
    OpenWindow<xHelp>();
    FindWindow<xHelp>()->ShowTopic(topic);
    return true;
}

const Registration registration{[] {
    Command::OpenHelpTopic.Handle(OpenHelpTopic);
    RegisterWindow(WindowId::xHelp, [] { return OpenHelpTopic(ContentsTopic); });
}};

} // namespace
} // namespace kelo
