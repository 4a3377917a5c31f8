/*
 * Builds the addresses of web pages, searches and mail, and passes them to the desktop. WebSearch
 * asks for keywords, SearchAddress puts them into the site's address, and OpenWebPage opens the
 * result. LastKeywords carries the last answer over to the next search, unless a short clipboard
 * text replaces it.
 */
#include "engine/core/shell/web.h"

#include "engine/core/clipboard.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/shell/strings.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/prefs.h"
#include "platform/programs.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <QUrl>

namespace kelo {
namespace {

constexpr int LongestKeywords = 32;
constexpr int FirstKeywordPlace = 12; // A "*" before this belongs to the name of the site.

/// What the input box offers when the clipboard holds no short text to search for.
QString LastKeywords;
const WorkData resetKeywords{LastKeywords};

QString Escaped(const QString& text, const QByteArray& kept = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kept));
}

} // namespace

void OpenWebPage(const QString& address)
{
    ShowWorking();
    // fromUserInput adds a scheme to an address that lacks one.
    if (!OpenWithDesktop(QUrl::fromUserInput(address).toString(QUrl::FullyEncoded)))
        MsgNote(Str::BrowserNotFound);
    ShowIdle();
}

void WebSearch(const QString& searchAddress, const QString& name)
{
    if (const QString copied = ClipboardText(); copied.size() <= LongestKeywords)
        LastKeywords = copied;
    const QString prompt = name + " - " + GetResText(Str::EnterKeywords);
    if (const auto keywords = InputText(prompt, LastKeywords, LongestKeywords)) {
        LastKeywords = *keywords;
        OpenWebPage(SearchAddress(searchAddress, *keywords));
    }
}

QString SearchAddress(QString searchAddress, QString keywords)
{
    // Takes off the quotes that the user typed before QuoteText is applied. The closing one may be
    // missing: of the 4 characters "ab" the middle 2 are kept, of the 3 in "ab the last 2.
    if (keywords.startsWith('"') && keywords.size() > 2)
        keywords = QuoteText(keywords.mid(1, keywords.size() - (keywords.endsWith('"') ? 2 : 1)));
    else if (keywords.contains(' '))
        keywords = QuoteText(keywords);
    // Blanks are left out of the escaping and become "+" afterwards. A "+" that the user typed is
    // by then "%2B", so the two stay apart.
    const QString query = Escaped(keywords, " ").replace(' ', '+');

    const qsizetype place = searchAddress.indexOf('*');
    return place >= FirstKeywordPlace ? searchAddress.replace(place, 1, query) : searchAddress + query;
}

QString SupportAddress()
{
    return RegRead("User", "Support", MachineValue("Support", "support@qlv.example"));
}

void SendSupportMail(const QString& subject, const QString& body)
{
    // Subject and body are escaped in full, so that an "&" in them cannot end the field early.
    QString link = "mailto:" + Escaped(SupportAddress(), "@") +
                   "?subject=" + Escaped(ProgramTitle + ": " + subject + AddParen(Prefs.SiteName));
    if (!body.isEmpty())
        link += "&body=" + Escaped(body);
    if (!OpenWithDesktop(link))
        ShowStatus(Status::Logged, Str::UnableToOpenMail);
}

} // namespace kelo
