/*
 * Reads the Markdown help pages from the shipped help folder and can join them into a single HTML
 * document for the browser. ReadHelpPages supplies the sorted list; OpenHtmlHelp converts it,
 * saves it as a temporary file and opens that.
 */
#include "engine/core/helppages.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/programs.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace kelo {
namespace {

QString HelpFolder()
{
    return ShippedFile("help/");
}

QString BodyOf(const HelpPage& page)
{
    static const QRegularExpression body("<body[^>]*>(.*)</body>", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression link(R"(href="(\d+)\.md")");
    QTextDocument document;
    document.setMarkdown(page.Markdown);
    // Qt writes a complete HTML document for each page, so only what lies inside its body is kept.
    // A link to "24.md" becomes "#24", the id that AsOneDocument gives that page's section.
    return body.match(document.toHtml()).captured(1).replace(link, R"(href="#\1")");
}

QString AsOneDocument(const std::vector<HelpPage>& pages)
{
    QString contents, sections;
    for (const HelpPage& page : pages) {
        const QString topic = QString::number(page.Topic);
        contents += QString(R"(<li><a href="#%1">%2</a></li>)").arg(topic, page.Title.toHtmlEscaped());
        sections += QString(R"(<hr><section id="%1">%2</section>)").arg(topic, BodyOf(page));
    }
    // The texts go into one arg call, which fills all places in a single pass: a "%1" within a
    // page is left alone.
    return QString(R"(<!DOCTYPE html><meta charset="utf-8"><title>%1</title>)"
                   R"(<body style="font-family: sans-serif; max-width: 50em; margin: auto"><ul>%2</ul>%3</body>)")
        .arg(ProgramTitle, contents, sections);
}

} // namespace

std::vector<HelpPage> ReadHelpPages()
{
    std::vector<HelpPage> pages;
    for (const QString& name : ListFiles(HelpFolder(), "*.md")) {
        const QString text = ReadText(HelpFolder() + name);
        pages.push_back({StripExt(name).toInt(), text.section('\n', 0, 0).mid(1).trimmed(), text});
    }
    // False sorts before true, so the contents page comes first whatever its title.
    std::ranges::sort(
        pages, {}, [](const HelpPage& page) { return std::pair(page.Topic != ContentsTopic, page.Title.toLower()); });
    return pages;
}

void OpenHtmlHelp()
{
    const std::vector<HelpPage> pages = ReadHelpPages();
    if (pages.empty())
        return ShowMsg(ResTextSub(Str::CantFind, HelpFolder()), Msg::Information);
    const QString path = TempFileName("html");
    // The bytes must be UTF-8, as the document's meta tag declares.
    SaveBytes(path, AsOneDocument(pages).toUtf8());
    if (!OpenWithProgramOfItsType(path))
        ShowMsg(ResTextSub(Str::CantFind, path), Msg::Information);
}

} // namespace kelo
