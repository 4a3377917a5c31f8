/*
 * Checks how the program reaches outside itself: web searches, support mail, started programs,
 * menu lists and the handover of files to a copy already running. User() stands in for the person
 * and the desktop: a test scripts answers, runs an engine call, then reads the commands, prompts
 * and messages recorded there. The handover tests use real listeners instead, and StartedCopy
 * forks real processes that are stepped through pipes. There the order start, report, end has to
 * be kept, since a read on a pipe blocks until its byte comes.
 */
#include "engine/core/clipboard.h"
#include "engine/core/folders.h"
#include "engine/core/shell/handover.h"
#include "engine/core/shell/launch.h"
#include "engine/core/shell/menulists.h"
#include "engine/core/shell/web.h"
#include "engine/model/prefs.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/programs.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QTest>
#include <QThread>
#include <gmock/gmock.h>

#include <array>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

using testing::ElementsAre;

TEST(Web, KeywordsCannotChangeTheAddress)
{
    // The keywords take the place of the star and must not add a parameter or a fragment:
    // "a&n=2#Å+" becomes a%26n%3D2%23%C3%85%2B, so n stays 1. Words with a blank between them are
    // put in quotes unless they have them already. A star in the host is no place for keywords, so
    // there they go at the end.
    const QString site = "https://a.org/?q=*&n=1";
    const std::array<QString, 3> cases[] = {
        {site, "quartz", "https://a.org/?q=quartz&n=1"},
        {site, "iron oxide", "https://a.org/?q=%22iron+oxide%22&n=1"},
        {site, "\"iron oxide\"", "https://a.org/?q=%22iron+oxide%22&n=1"},
        {site, "a&n=2#Å+", "https://a.org/?q=a%26n%3D2%23%C3%85%2B&n=1"},
        {"http://*.a.org/?q=", "x", "http://*.a.org/?q=x"},
    };
    for (const auto& [address, keywords, expected] : cases)
        EXPECT_EQ(SearchAddress(address, keywords), expected);

    User().Texts = {"a&b c"};
    RunMenuListEntry(MenuList::WebSrchs, {"&Site", site});
    EXPECT_EQ(User().TextRequests.at(0).Prompt, "Site - Enter Search Keywords for Query");
    EXPECT_EQ(User().Launched.value(0).value(1), "https://a.org/?q=%22a%26b+c%22&n=1");
}

TEST(Web, TheInputBoxOffersShortClipboardTextElseTheLastKeywords)
{
    const MenuListEntry site{"Site", "https://a.org/?q=*"};
    ClipText("quartz");
    User().Texts = {"zinc oxide"};
    RunMenuListEntry(MenuList::WebSrchs, site);
    // At 33 characters the clipboard text is too long to offer, so the box falls back on "zinc
    // oxide", the answer given before; 32 characters are still offered.
    ClipText(QString(33, u'x'));
    User().Texts = {"rutile"};
    RunMenuListEntry(MenuList::WebSrchs, site);
    ClipText(QString(32, u'y'));
    RunMenuListEntry(MenuList::WebSrchs, site);

    ASSERT_EQ(User().TextRequests.size(), 3U);
    EXPECT_EQ(User().TextRequests[0].Text, "quartz");
    EXPECT_EQ(User().TextRequests[1].Text, "zinc oxide");
    EXPECT_EQ(User().TextRequests[2].Text, QString(32, u'y'));
}

TEST(Web, MailTextsAreEscaped)
{
    Prefs.SiteName = "R&D";
    SendSupportMail("Error Log", "a&bcc=x\r\n");
    EXPECT_TRUE(User().Launched.value(0).value(1).endsWith(
        "?subject=Kelo%206%3A%20Error%20Log%20%28R%26D%29&body=a%26bcc%3Dx%0D%0A"));
}

TEST(Launch, ArgumentsStayWhole)
{
    const QString folder = Scratch("a b; c");
    MakeFolder(folder);
    ExploreFolder(folder);
    StartNewCopy("/data/a b.raw");
    // The line is split into arguments rather than given to a shell: quotes keep "a b" together,
    // ";" is a plain argument that starts no second command, and "<4" is not passed on.
    EXPECT_TRUE(RunMacroShell("tool \"a b\" ; rm <4"));

    EXPECT_EQ(User().Launched.value(0).mid(1), QStringList{folder});
    EXPECT_THAT(User().Launched.value(1), ElementsAre(ProgramFile(), "/data/a b.raw", "/yes"));
    EXPECT_THAT(User().Launched.value(2), ElementsAre("tool", "a b", ";", "rm"));
}

TEST(Launch, FailuresAreReported)
{
    const ScopedLauncher failing([](auto...) { return false; });
    RunMenuListEntry(MenuList::Programs, {"Tool", "tool -x"});
    OpenWebPage("https://a.org");
    EXPECT_THAT(User().Messages, ElementsAre("Unable to Run [tool -x]", "Internet Browser Not Found on Your PC!"));
    EXPECT_FALSE(RunMacroShell("tool"));
}

TEST(Launch, AProgramIsFoundOnThePathOrAsAFileThatMayBeRun)
{
    const QString script = Scratch("my tool");
    SaveLines(script, {"#!/bin/sh"});
    const QString plain = Scratch("plain");
    SaveLines(plain, {"text"});
    // Without the run permission the script would be refused just as the plain file is. Its name
    // has a blank, so the unquoted case shows that the whole line is tried as a path too.
    QFile(script).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    const std::pair<QString, bool> cases[] = {
        {"sh -c true", true}, {"no-such-tool-anywhere --calc", false},
        {script, true},       {'"' + script + "\" -x", true},
        {plain, false},       {"", false},
    };
    for (const auto& [commandLine, found] : cases)
        EXPECT_EQ(ProgramFound(commandLine), found) << commandLine.toStdString();
    EXPECT_EQ(ProgramOf("libreoffice --calc"), "libreoffice");
}

TEST(MenuLists, SkipWhatMakesNoSense)
{
    using Entry = MenuListEntry;
    // A label and a bracketed command are both needed. A missing closing bracket takes the rest of
    // the line, and text after a closing one is dropped.
    EXPECT_THAT(ParseMenuList(MenuList::Programs, {"", " [first]", "none", " A [a -x] note", "B[ b"}),
                ElementsAre(Entry{"A", "a -x"}, Entry{"B", " b"}));
    // Names and addresses take turns on lines here. "Dropped" has an empty address, and the blank
    // line after it is skipped instead of being taken for a name, which keeps B with b.org.
    EXPECT_THAT(ParseMenuList(MenuList::WebSites, {"Dropped", "", "", " B ", "b.org", "Odd"}),
                ElementsAre(Entry{"B", "b.org"}));
    EXPECT_EQ(ParseMenuList(MenuList::WebSrchs, QStringList(40, "A [a]")).size(), 32U);
}

TEST(MenuLists, EditingWorksOnTheUsersCopy)
{
    const auto shipped = ReadMenuList(MenuList::WebSites);
    ASSERT_FALSE(shipped.empty());

    EditMenuList(MenuList::WebSites);
    AppendLines(ProgFileName("lru"), {"Mine", "mine.org"});

    EXPECT_EQ(ReadMenuList(MenuList::WebSites).size(), shipped.size() + 1);
}

TEST(HandOver, ReachesTheFirstCopyOnly)
{
    EXPECT_FALSE(AnotherCopyRuns());
    EXPECT_FALSE(HandOver({}));

    QList<QStringList> received;
    const HandOverListener first([&](const QStringList& files) { received << files; });
    {
        // The second listener comes and goes while the first is alive; its end must not cut off
        // the first.
        const HandOverListener second([](const QStringList&) { ADD_FAILURE(); });
    }
    const QStringList files{"/a b/Å.raw", "/c.raw"};
    EXPECT_TRUE(HandOver(files));
    EXPECT_TRUE(HandOver({}));

    // qWaitFor keeps the event loop running while the deliveries come in; their order is not
    // relied on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }));
    EXPECT_THAT(received, testing::UnorderedElementsAre(files, QStringList()));
}

/// A copy of this program in a process of its own, which starts when told, says whether it listens, and ends when told.
class StartedCopy {
public:
    StartedCopy()
    {
        for (auto* channel : {&m_go, &m_told, &m_end})
            EXPECT_EQ(pipe(channel->data()), 0);
        m_pid = fork();
        if (m_pid != 0)
            return;
        // Each looks for a running copy, then dawdles before it listens, as a busy machine may make it.
        HandOverStepWatcher = [] { QThread::msleep(300); };
        char sign = 0;
        if (read(m_go[0], &sign, 1) == 1) {
            // The listener lives to the end of this block, so its destructor runs before _exit(),
            // which would skip it.
            const HandOverListener copy([](const QStringList&) {});
            sign = copy.Listening() ? 'L' : '-';
            if (write(m_told[1], &sign, 1) == 1)
                (void)read(m_end[0], &sign, 1);
        }
        _exit(0);
    }

    void Start() { EXPECT_EQ(write(m_go[1], "x", 1), 1); }

    // Blocks until the copy has reported, so Start() must come first.
    bool Listens()
    {
        char sign = 0;
        EXPECT_EQ(read(m_told[0], &sign, 1), 1);
        return sign == 'L';
    }

    void End()
    {
        EXPECT_EQ(write(m_end[1], "x", 1), 1);
        int status = 0;
        waitpid(m_pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

private:
    pid_t m_pid = -1;
    std::array<int, 2> m_go{};
    std::array<int, 2> m_told{};
    std::array<int, 2> m_end{};
};

TEST(HandOver, OfTwoCopiesStartedAtOnceOneRunsAndLaterStartsReachIt)
{
    std::array<StartedCopy, 2> copies;
    // Both are told to start before either is asked. Taken in turn, the second would start when
    // the first already listens, and there would be no race.
    for (StartedCopy& copy : copies)
        copy.Start();
    std::array<bool, 2> listens{};
    for (size_t i = 0; i < copies.size(); ++i)
        listens[i] = copies[i].Listens();
    EXPECT_EQ(std::count(listens.begin(), listens.end(), true), 1);

    // The copy that found the other ends as a handed-over start does; the running copy still takes later starts.
    for (size_t i = 0; i < copies.size(); ++i) {
        if (!listens[i])
            copies[i].End();
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        if (listens[i]) {
            // The running copy's main thread is waiting in read() now, so the handover has to be
            // accepted without it.
            EXPECT_TRUE(HandOver({"/a.raw"})) << "copy " << i;
            copies[i].End();
        }
    }
    EXPECT_FALSE(AnotherCopyRuns());
}

} // namespace
} // namespace kelo
