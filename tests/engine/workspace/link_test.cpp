/*
 * Drives the Talvern link over a real local socket with the test as the listening peer, and calls
 * LoadDDEFile directly to try single announcements. What the peer sends is cut into lines and
 * loaded from the event loop, so results show only after a QTest wait has let events run. A
 * leading '!' asks for a macro to run and a trailing '^' with a number names which one.
 */
#include "engine/core/commands/startup.h"
#include "engine/model/macros.h"
#include "engine/workspace/link/announcement.h"
#include "engine/workspace/link/talvernlink.h"
#include "patternfiles.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

namespace kelo {
namespace {

/// Stands in for the control program.
class Link : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen(TalvernSocketPath()));
        Connect();
    }

    // The server has to be listening already, since toggling with nobody there leaves the link
    // closed. Called again after a link has ended, it opens a new one and points Peer at the new
    // socket.
    void Connect()
    {
        ToggleTalvernLink();
        ASSERT_TRUE(m_server.waitForNewConnection(1000));
        Peer = m_server.nextPendingConnection();
    }

    void TearDown() override
    {
        // Toggling a link that the peer or an error has closed would try to open another, so only
        // a live one is toggled.
        if (IsTalvernLinked())
            ToggleTalvernLink();
    }

    void Send(const QString& text)
    {
        Peer->write(text.toUtf8());
        Peer->flush();
    }

    // Belongs to m_server, as its pending connections are its children, so the tests do not delete
    // it.
    QLocalSocket* Peer = nullptr;

private:
    QLocalServer m_server;
};

TEST_F(Link, AnnouncementsWaitForARunningMacroAndKeepTheirOrder)
{
    EXPECT_EQ(User().LastStatus(), "DDE Link Established to Talvern!");
    QStringList processed;
    const ScopedHandler macro(Command::RunTaskMacro, [&] {
        QTest::qWait(250); // Long enough for the next announcement to have its turn.
        processed << CurrentScan.FileName;
    });
    MacroRunning = 1;

    // Leaves off the final "qlv" of the second path, so that line arrives in two pieces. The first
    // line ends in CR LF, the second in LF alone.
    Send('!' + WriteScans("a.qlv") + "\r\n!" + WriteScans("é b.qlv").chopped(3));
    QTest::qWait(250);
    Send("qlv\n");
    // The first line was complete long before, but nothing loads while MacroRunning is set.
    EXPECT_EQ(ScanCount(), 0);

    MacroRunning = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return processed.size() == 2; }));
    EXPECT_EQ(processed, QStringList({"a.qlv", "é b.qlv"}));
}

TEST_F(Link, WhatWasSentBeforeThePeerLeftIsStillLoaded)
{
    Send(WriteScans("a.qlv") + '\n');
    Peer->close();

    ASSERT_TRUE(QTest::qWaitFor([] { return User().LastStatus() == "DDE Link Closed by Talvern!"; }));
    EXPECT_EQ(LoadedNames(), QStringList{"a.qlv"});
    EXPECT_FALSE(IsTalvernLinked());

    LoadSilicon();
    Connect();
    Send(Scratch("a.qlv") + '\n');
    EXPECT_TRUE(QTest::qWaitFor([] { return CurrentScan.FileName == "a.qlv"; })) << "a new link knows no last file";
}

TEST_F(Link, AnEndlessLineClosesIt)
{
    // Without a line break the text never becomes an announcement; the link is given up instead of
    // collecting it for ever.
    Send(QString(10000, 'x'));

    ASSERT_TRUE(QTest::qWaitFor([] { return User().LastMessage().startsWith("DDE Link Error ("); }));
    EXPECT_FALSE(IsTalvernLinked());
}

TEST(ToggleTalvernLink, StaysClosedWhenNobodyListens)
{
    ToggleTalvernLink();

    EXPECT_FALSE(IsTalvernLinked());
    EXPECT_EQ(User().LastStatus(), "Unable to Establish DDE Link to Talvern!");
}

TEST(Announcement, SaysWhatIsLoadedAndWhichMacroRuns)
{
    constexpr int none = -1;
    constexpr int current = 3;
    const QString file = WriteScans("a.qlv");
    // Previous is the last announcement: the same file is not loaded twice, but with "^7" added it
    // is. A number such as 100, -1 or 1e99 names no macro, yet the file still loads. With '!' in
    // front, the current macro 3 runs even where "^7" follows.
    const struct {
        QString Text;
        QString Previous;
        bool Loads;
        int Macro;
    } cases[] = {
        {file, "", true, none},
        {file, file, false, none},
        {"a", "", true, none},
        {'!' + file, "", true, current},
        {file + "^7", file + "^7", true, 7},
        {'!' + file + "^7", "", true, current},
        {file + "^100", "", true, none},
        {file + "^-1", "", true, none},
        {file + "^1e99", "", true, none},
        {'@' + file, "", false, none},
        {'!' + Scratch("missing.qlv"), "", false, none},
        {'!' + WriteScratch("damaged.qlv", "no data\n"), "", false, none},
    };
    for (const auto& announced : cases) {
        // Puts another pattern in view and the macro index back to 3, so neither outcome carries
        // over from the case before.
        LoadSilicon();
        MacroIndex = current;
        int ran = none;
        const ScopedHandler macro(Command::RunTaskMacro, [&] { ran = MacroIndex; });

        LoadDDEFile(announced.Text, announced.Previous);

        EXPECT_EQ(CurrentScan.FileName == "a.qlv", announced.Loads) << announced.Text.toStdString();
        EXPECT_EQ(ran, announced.Macro) << announced.Text.toStdString();
    }

    // The macro named becomes the current one even when its file cannot be read, and does not run.
    bool ran = false;
    const ScopedHandler macro(Command::RunTaskMacro, [&] { ran = true; });
    LoadDDEFile(Scratch("missing.qlv") + "^7", "");
    EXPECT_EQ(MacroIndex, 7);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace kelo
