/*
 * Checks the help pages and their window, the start banner, the about box and the printing of a
 * dialog. Some tests work on page texts or a plain function; the others open real windows, act on
 * their controls by name and then read from User() which messages came and what was launched. The
 * application font and the printer are shared by the whole program, so the tests that change them
 * reset them at their end.
 */
#include "engine/core/helppages.h"
#include "engine/surface/pdfprinter.h"
#include "gui/core/banner.h"
#include "gui/core/dialogprint.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Help, EveryPageHasATitleAndEveryLinkAPage)
{
    const auto pages = ReadHelpPages();
    ASSERT_FALSE(pages.empty());
    for (const HelpPage& page : pages) {
        EXPECT_TRUE(page.Topic > 0 && page.Markdown.startsWith("# ")) << page.Title;
        // A link such as ](24.md) names its page by topic number. Exactly one page must have that
        // number: 0 would be a dead link, 2 an ambiguous one.
        for (const auto& link : QRegularExpression(R"(\]\((\d+)\.md\))").globalMatch(page.Markdown))
            EXPECT_EQ(std::ranges::count(pages, link.captured(1).toInt(), &HelpPage::Topic), 1) << link.captured();
    }
}

TEST(Help, TitlesAndWordsReadAsInTheWindows)
{
    // The titles stand in one list, in the title case of the windows' own titles; the small words and the d of a
    // d-spacing keep their lower case.
    const QStringList small{"a", "and", "as", "by", "for", "from", "in", "of", "on", "or", "the", "to", "with"};
    // The windows write "Color", "Search/Match" and "K-alpha2".
    const QRegularExpression otherSpellings(R"(\b[Cc]olour|\bSearch/match\b|K-alpha-2)");
    for (const HelpPage& page : ReadHelpPages()) {
        const QStringList words = page.Title.split(' ');
        for (qsizetype i = 0; i < words.size(); ++i) {
            // Just a lower-case first letter is turned down, so digits and signs may begin a word.
            // "Peaks of a Phase" passes, while "of Peaks" does not, because a small word needs its
            // capital in first place.
            EXPECT_TRUE(!words[i][0].isLower() || (i > 0 && small.contains(words[i])) || words[i].startsWith("d-"))
                << page.Title << ": " << words[i];
        }
        EXPECT_FALSE(page.Markdown.contains(otherSpellings)) << page.Topic;
    }
}

TEST(Help, OpensTopicsSearchesAndGoesBack)
{
    // This topic number brings up the Contents page, to which Back must return at the end.
    Command::OpenHelpTopic(99999);
    EXPECT_TRUE(TextOf("Page").startsWith("Contents"));
    Shoot("help");

    Type("Words", "OOPS re-initialize");
    EXPECT_EQ(Find<QListWidget>("Topics").count(), 1);
    Pick("Topics", "Errors");
    EXPECT_TRUE(TextOf("Page").startsWith("Errors"));

    Click("Back");
    EXPECT_TRUE(TextOf("Page").startsWith("Contents"));
}

TEST(Help, TheListShowsEveryTitleWhole)
{
    Command::OpenHelpTopic(99999);
    Settle();
    const auto& topics = Find<QListWidget>("Topics");
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GT(topics.count(), 10);
    for (int row = 0; row < topics.count(); ++row) {
        const QListWidgetItem& item = *topics.item(row);
        EXPECT_LE(topics.fontMetrics().horizontalAdvance(item.text()), topics.viewport()->width()) << item.text();
    }
}

TEST(Help, GoesToTheBrowserAsOneDocumentAndSaysSoWhenThereIsNone)
{
    // At first no program is found for text/html, so a message appears and nothing is launched.
    // Once one is associated, it is started with the path of a file as its argument. The pages are
    // sections of that one file, so links to 24.md must no longer occur in it.
    ScopedDesktop desktop;
    OpenHtmlHelp();
    EXPECT_TRUE(User().Launched.isEmpty());
    EXPECT_TRUE(User().LastMessage().startsWith("Can't Find [")) << User().LastMessage();

    desktop.Associate("text/html", "/bin/sh");
    OpenHtmlHelp();
    ASSERT_EQ(User().Launched.value(0).value(0), "/bin/sh");
    const QString html = ReadText(User().Launched.value(0).value(1));
    EXPECT_TRUE(html.contains("<section id=\"24\">") && !html.contains("24.md"));
}

TEST(Banner, AStepWithoutANameKeepsTheLastOne)
{
    OpenWindow<xBanner>(xBanner::Role::Start);
    EXPECT_EQ(TextOf("InfoLine(4)"), " Initializing...00");
    FindWindow<xBanner>()->InitStatus(6);
    FindWindow<xBanner>()->InitStatus(7);
    // Step 6 brings a name and step 7 has none, so the name stays while the number moves on to 07.
    EXPECT_EQ(TextOf("InfoLine(4)"), "(Recent Files)  Initializing...07");
}

TEST(Banner, GrowsWithALargeFontAndShowsItsTitleWhole)
{
    const QFont usual = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(font);
        OpenWindow<xBanner>(xBanner::Role::Start);
        Settle();
        const auto& title = Find<QLabel>("Scroll");
        EXPECT_GE(title.contentsRect().width(), title.fontMetrics().horizontalAdvance(title.text())) << scale;
        FindWindow<xBanner>()->close();
        Settle();
    }
    QApplication::setFont(usual);
}

TEST(Banner, ThePictureFollowsTheWindowsFont)
{
    const auto shown = [](const QFont* font) {
        OpenWindow<xBanner>(xBanner::Role::Start);
        auto* banner = FindWindow<xBanner>();
        Settle();
        QImage before = banner->grab().toImage();
        if (font)
            banner->setFont(*font);
        Shoot(font ? "banner-italic" : "banner");
        std::pair pictures{before, banner->grab().toImage()};
        banner->close();
        Settle();
        return pictures;
    };
    const QFont upright = QApplication::font();
    QFont italic = upright;
    italic.setItalic(true);
    // The first call gives the picture before and after the banner's font turns italic. The second
    // repaints without a change and must match the first picture, so the difference comes from the
    // font. In the third the application's font is italic from the start.
    const auto [usual, changed] = shown(&italic);
    EXPECT_EQ(shown(nullptr).second, usual) << "painted anew, the same";
    EXPECT_NE(changed, usual) << "the title is drawn in the window's font";
    QApplication::setFont(italic);
    EXPECT_EQ(shown(nullptr).first, changed) << "as a banner opened with that font";
    QApplication::setFont(upright);
}

TEST(Banner, TheAboutBoxShowsTheUsageAndSendsFeedback)
{
    RegWrite("User", "Elapse", "90061(7)");
    InNextDialog([] {
        EXPECT_TRUE(TextOf("InfoLine(5)").startsWith("1:01:01 (")) << TextOf("InfoLine(5)");
        Shoot("about");
        Click("Scroll");
        EXPECT_TRUE(TextOf("Scroll").contains("Thank you for using Kelo"));
        Click("InfoLine(7)");
        Click("ExitOK");
    });
    ShowWindow(WindowId::xBanner);
    // The subject is percent-encoded, with %20 for a space and %3A for a colon: "Kelo 6:
    // Feedback".
    EXPECT_TRUE(User().Launched.value(0).value(1).contains("subject=Kelo%206%3A%20Feedback"));
}

TEST(DialogPrint, CentresAndShrinks)
{
    const QSizeF page(11800, 16800);
    // Centred across the page at (11800 - 3000) / 2 = 4400, and 900 from the top. The next image
    // may be 16800 - 2 x 900 = 15000 high, so its 30000 is halved and its width with it, to 2000,
    // which puts it at (11800 - 2000) / 2 = 4900.
    EXPECT_EQ(DialogImagePlace({3000, 2000}, page), QRectF(4400, 900, 3000, 2000));
    EXPECT_EQ(DialogImagePlace({4000, 30000}, page), QRectF(4900, 900, 2000, 15000));
}

TEST(DialogPrint, AWideWindowLeavesThePrinterUpright)
{
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("dialog.pdf")));
    ShowWindow(WindowId::xHelp);
    Press("Words", "Ctrl+Shift+P");

    EXPECT_EQ(User().LastStatus(), "Dialog [Kelo Help] printed!");
    // 842 points is the long side of A4, so the page was printed on its side. The printer itself
    // must be upright again afterwards, or later printouts would come out turned.
    EXPECT_TRUE(BytesOf(Scratch("dialog.pdf")).contains("/MediaBox [0 0 842"));
    EXPECT_EQ(CurrentPrinter()->Orientation(), QPageLayout::Portrait);
    UsePrinter(nullptr);
}

} // namespace
} // namespace kelo
