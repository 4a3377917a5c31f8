/*
 * Takes file announcements from the control program's local socket and loads them later, when the
 * program is free. Each line read becomes a piece of work in a queue, and a timer runs the pieces
 * one at a time, in order of arrival. The news of a broken connection goes through the same queue.
 * One link object, made on first use, holds the socket, the queue and the open state that the free
 * functions ask for or switch.
 */
#include "engine/workspace/link/talvernlink.h"

#include "engine/core/changes.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/workspace/link/announcement.h"
#include "engine/workspace/strings.h"
#include "platform/encoding.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTimer>

#include <deque>

namespace kelo {
namespace {

using namespace std::chrono_literals;

constexpr qint64 LongestLine = 4096; // bytes
constexpr int ConnectPatienceMs = 1000;
constexpr auto PollInterval = 100ms;
// Counts the pauses alone: 50 of 100 ms. Each attempt to connect may add up to ConnectPatienceMs.
constexpr auto StartPatience = 5s;

/// What arrives waits its turn, so that nothing replaces the pattern under a macro, a long job or a dialog.
class TalvernLink : public QObject {
public:
    TalvernLink() : QObject(QCoreApplication::instance())
    {
        // A line that never ends can thus fill no more than this; ReadLines takes a full buffer
        // without a line break as an error.
        m_socket.setReadBufferSize(LongestLine);
        connect(&m_socket, &QLocalSocket::readyRead, this, &TalvernLink::ReadLines);
        connect(&m_poll, &QTimer::timeout, this, &TalvernLink::RunWaiting);
        m_poll.setInterval(PollInterval);
    }

    // The members go before the QObject base, so a signal from the closing socket would otherwise
    // reach a half-destroyed link.
    ~TalvernLink() override { m_socket.disconnect(this); }

    bool IsOpen() const { return m_open; }

    bool Open()
    {
        // After reopening, the first file is loaded even if it was the last one announced before.
        m_previous.clear();
        m_socket.abort(); // A broken connection may not have been dropped yet.
        m_socket.connectToServer(TalvernSocketPath(), QIODevice::ReadOnly);
        m_open = m_socket.waitForConnected(ConnectPatienceMs);
        // Connected only after success, so that a first failed attempt is not reported as a break.
        // The connection outlives Close, hence UniqueConnection.
        if (m_open)
            connect(&m_socket, &QLocalSocket::errorOccurred, this, &TalvernLink::Broken, Qt::UniqueConnection);
        return m_open;
    }

    void Close()
    {
        // Cleared before the abort, so that Broken ignores an error that this may raise.
        // Announcements still waiting are dropped.
        m_open = false;
        m_socket.abort();
        m_waiting.clear();
    }

private:
    void ReadLines()
    {
        while (m_socket.canReadLine()) {
            const QString text = DecodeText(m_socket.readLine()).trimmed();
            // m_previous is exchanged when the work runs, not on arrival, so each text is compared
            // with the one handled just before it. Lines that arrive during a requested stop are
            // read and dropped.
            if (!StopRequested())
                Enqueue([this, text] { LoadDDEFile(text, std::exchange(m_previous, text)); });
        }
        if (m_socket.bytesAvailable() >= LongestLine)
            Broken(QLocalSocket::DatagramTooLargeError);
    }

    void Broken(QLocalSocket::LocalSocketError error)
    {
        // Only the first error of an open link counts.
        if (!std::exchange(m_open, false))
            return;
        // The abort waits until the socket has finished emitting its signal. The link may have
        // been reopened by then, and must then be left alone.
        QTimer::singleShot(0, this, [this] {
            if (!m_open)
                m_socket.abort();
        });
        Notify(Changed::Activity);
        Enqueue([error] {
            if (error == QLocalSocket::PeerClosedError)
                ShowStatus(Status::Logged, Str::LinkClosedByPeer);
            else
                ShowMsg(GetResText(Str::LinkError) + AddParen(NumText(int(error))), Msg::Information);
        });
    }

    void Enqueue(std::function<void()> work)
    {
        m_waiting.push_back(std::move(work));
        if (!m_poll.isActive())
            m_poll.start();
    }

    void RunWaiting()
    {
        if (m_waiting.empty())
            return m_poll.stop();
        if (m_working || !IsInteractive() || Command::WindowsBusy())
            return;
        // Work may run an event loop of its own, in which the timer fires again; the flag keeps a
        // second piece from starting inside the first.
        const QScopedValueRollback working(m_working, true);
        const std::function<void()> work = std::move(m_waiting.front());
        // Removed before it runs, as Close may clear the queue meanwhile.
        m_waiting.pop_front();
        Guarded("dde", work);
    }

    QLocalSocket m_socket;
    QTimer m_poll;
    std::deque<std::function<void()>> m_waiting;
    QString m_previous;
    bool m_open = false;
    bool m_working = false;
};

TalvernLink& Link()
{
    // The application owns the link and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<TalvernLink> link;
    if (!link)
        link = new TalvernLink;
    return *link;
}

bool OpenAfterStarting()
{
    if (!StartTalvern())
        return false;
    for (auto waited = 0ms; waited < StartPatience; waited += PollInterval) {
        Pause(PollInterval);
        if (Link().Open())
            return true;
    }
    return false;
}

} // namespace

QString TalvernSocketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/Talvern.DataFile.FileOK";
}

bool IsTalvernLinked()
{
    return Link().IsOpen();
}

void ToggleTalvernLink()
{
    if (IsTalvernLinked()) {
        Link().Close();
        ShowIdle();
    } else {
        const BusyCursor busy;
        const bool open = Link().Open() || OpenAfterStarting();
        ShowStatus(Status::Held, open ? Str::LinkEstablished : Str::LinkNotEstablished);
    }
    Notify(Changed::Activity);
}

} // namespace kelo
