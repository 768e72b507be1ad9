#include "services/SingleInstanceListener.h"

#include "core/Logger.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The user id of the process at the other end of a local socket, or -1 when it cannot be told.
qint64 peerUid(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return qint64(credentials.uid);
}

} // namespace

struct SingleInstanceListener::Peer
{
    QPointer<QLocalSocket> socket;
    QByteArray bytes;
    bool handled = false;
};

SingleInstanceListener::SingleInstanceListener(const QString& socketPath, Admission admission)
    : m_socketPath(socketPath)
    , m_admission(std::move(admission))
{
}

SingleInstanceListener::~SingleInstanceListener()
{
    if (m_server)
        m_server->close();
}

void SingleInstanceListener::listen()
{
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        LOG_WARN("Protocol",
                 QStringLiteral("Server listen failed (%1), retrying after force remove").arg(m_server->errorString()));
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath))
            LOG_ERROR("Protocol", QStringLiteral("Server listen failed on retry: %1").arg(m_server->errorString()));
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            acceptConnection(socket);
    });
}

bool SingleInstanceListener::finish(Peer& peer)
{
    if (peer.handled)
        return false;
    peer.handled = true;
    m_unfinished.removeIf([&peer](const std::shared_ptr<Peer>& other) { return other.get() == &peer; });
    return true;
}

void SingleInstanceListener::acceptConnection(QLocalSocket* socket)
{
    const qint64 uid = peerUid(socket);
    if (uid != qint64(getuid())) {
        LOG_WARN("Protocol", QStringLiteral("Refused a connection from another user (uid %1)").arg(uid));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A newcomer makes room by dropping the peer that has waited longest without finishing:
    // a later launch writes its message at once, so the oldest is the least likely to be one.
    if (m_unfinished.size() >= kMaxUnfinishedPeers) {
        const std::shared_ptr<Peer> oldest = m_unfinished.first();
        finish(*oldest);
        LOG_WARN("Protocol", QStringLiteral("Dropped the oldest of %1 unfinished hand-overs to make room for another")
                                 .arg(kMaxUnfinishedPeers));
        if (oldest->socket) {
            oldest->socket->abort();
            oldest->socket->deleteLater();
        }
    }
    auto peer = std::make_shared<Peer>();
    peer->socket = socket;
    m_unfinished.append(peer);
    connect(socket, &QLocalSocket::readyRead, this, [this, peer] { readMessage(peer); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, peer] {
        if (finish(*peer)) {
            if (peer->bytes.isEmpty())
                emit messageReceived(QString());
            else
                LOG_WARN("Protocol",
                         QStringLiteral("Second instance left after %1 bytes of an unfinished hand-over; ignored")
                             .arg(peer->bytes.size()));
        }
        socket->deleteLater();
    });
    QTimer::singleShot(kSilentPeerTimeoutMs, socket, [this, socket, peer] {
        if (!finish(*peer))
            return;
        LOG_WARN("Protocol", QStringLiteral("Dropped a connection that sent no complete hand-over within %1 ms")
                                 .arg(kSilentPeerTimeoutMs));
        socket->abort();
        socket->deleteLater();
    });
    // A later launch writes its whole message at once: what is there already is read now, so
    // that a burst of launches is not taken for unfinished peers.
    if (!socket->waitForReadyRead(0) && socket->bytesAvailable() > 0)
        readMessage(peer);
}

void SingleInstanceListener::readMessage(const std::shared_ptr<Peer>& peer)
{
    QLocalSocket* socket = peer->socket;
    if (!socket)
        return;
    if (peer->handled) {
        socket->readAll();
        return;
    }
    peer->bytes += socket->readAll();
    if (peer->bytes.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(peer->bytes.constData());
    if (length > quint32(kMaxMessageBytes)) {
        finish(*peer);
        LOG_WARN("Protocol",
                 QStringLiteral("Refused a hand-over of %1 bytes (at most %2)").arg(length).arg(kMaxMessageBytes));
        socket->abort();
        return;
    }
    if (quint64(peer->bytes.size()) < 4 + quint64(length))
        return;
    finish(*peer);
    const QString text = QString::fromUtf8(peer->bytes.mid(4, qsizetype(length))).trimmed();
    const bool taken = !m_admission || m_admission(text);
    // Answered and let go at once, before the message is handled, which may make a window and
    // take a while: a peer that stays connected holds nothing of ours.
    socket->write(QByteArray(1, taken ? kAcknowledgement : kRefusal));
    socket->flush();
    socket->disconnectFromServer();
    if (taken)
        emit messageReceived(text);
    else
        emit messageRefused(text);
}
