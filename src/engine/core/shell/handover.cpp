#include "engine/core/shell/handover.h"

#include "platform/error.h"
#include "platform/places.h"
#include "platform/setlock.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kelo {
namespace {

constexpr int PatienceMs = 3000;

QString SocketPath()
{
    const QByteArray profile = QCryptographicHash::hash(ProfileFolder().toUtf8(), QCryptographicHash::Sha1);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/kelo6-" + profile.toHex().left(8);
}

/// One copy at a time looks for the running copy and becomes it, or ends being it. A copy that finds the lock held
/// longer than a look can take goes on without it, as it would alone.
std::unique_ptr<SetLock> OneCopyAtATime()
{
    try {
        return std::make_unique<SetLock>(SocketPath());
    } catch (const Error&) {
        return nullptr;
    }
}

bool Connect(QLocalSocket& socket)
{
    socket.connectToServer(SocketPath());
    return socket.waitForConnected(PatienceMs);
}

} // namespace

bool AnotherCopyRuns()
{
    QLocalSocket socket;
    return Connect(socket);
}

bool HandOver(const QStringList& files)
{
    QLocalSocket socket;
    if (!Connect(socket))
        return false;
    QDataStream stream(&socket);
    stream << files;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(PatienceMs))
            return false;
    }
    return true;
}

HandOverListener::HandOverListener(std::function<void(const QStringList&)> receive)
    : m_receive(std::move(receive)), m_server(std::make_unique<QLocalServer>())
{
    const auto lock = OneCopyAtATime();
    if (AnotherCopyRuns())
        return;
    if (HandOverStepWatcher)
        HandOverStepWatcher();
    QLocalServer::removeServer(SocketPath()); // What a copy that crashed has left behind.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_server.get(), &QLocalServer::newConnection, [this] { Accept(); });
    m_server->listen(SocketPath());
}

HandOverListener::~HandOverListener()
{
    if (!Listening())
        return;
    // Closing removes the socket's name, which must not by then be that of a copy that has started since.
    const auto lock = OneCopyAtATime();
    m_server->close();
}

bool HandOverListener::Listening() const
{
    return m_server->isListening();
}

void HandOverListener::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] {
            QDataStream stream(socket);
            QStringList files;
            stream.startTransaction();
            stream >> files;
            if (stream.commitTransaction())
                m_receive(files);
        });
    }
}

} // namespace kelo
