#include "engine/core/shell/handover.h"

#include "platform/places.h"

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
    if (AnotherCopyRuns())
        return;
    QLocalServer::removeServer(SocketPath()); // What a copy that crashed has left behind.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_server.get(), &QLocalServer::newConnection, [this] { Accept(); });
    m_server->listen(SocketPath());
}

HandOverListener::~HandOverListener() = default;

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
