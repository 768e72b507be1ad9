#include "services/SingleInstanceProtocolHandler.h"

#include "core/FilePaths.h"
#include "core/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
// The running instance answers from its event loop, which may still be finishing its start-up.
constexpr int kAcknowledgeTimeoutMs = 5000;
constexpr char kAcknowledgement = 0x06;
// Hand-overs are one short message each: more unfinished at once than this is a flood, and a peer
// that has not finished its message in this long is not a later launch of ours.
constexpr int kMaxUnfinishedPeers = 8;
constexpr int kSilentPeerTimeoutMs = 5000;

// The user id of the process at the other end of a local socket, or -1 when it cannot be told.
qint64 peerUid(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return qint64(credentials.uid);
}

struct IncomingMessage
{
    QByteArray bytes;
    bool handled = false;
};

} // namespace

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& scheme,
                                                             QObject* parent)
    : QObject(parent), m_serverName(serverName), m_scheme(scheme)
{
    qRegisterMetaType<ProtocolCommand>();

    QString urlCandidate;
    QString fileCandidate;
    const QStringList arguments = QCoreApplication::arguments();
    const QString urlPrefix = m_scheme + QStringLiteral("://");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        // The desktop entry takes URLs (%U): a launcher names a local file as a file: URL.
        if (argument.startsWith(QStringLiteral("file:"))) {
            const QUrl url(argument);
            if (url.isLocalFile())
                argument = url.toLocalFile();
        }
        if (argument.startsWith(urlPrefix))
            urlCandidate = argument;
        else if (isFilePath(argument) && QFileInfo::exists(argument) && !isRegularFile(argument))
            // A FIFO or a device would block the reader for ever.
            LOG_WARN("Protocol", QStringLiteral("Ignoring %1: it is no regular file").arg(argument));
        else if (isFilePath(argument))
            // The running instance has another working folder: hand over the absolute path.
            fileCandidate = normalizeFilePath(argument);
    }
    if (!fileCandidate.isEmpty())
        LOG_DEBUG("Protocol", QStringLiteral("File path from argv: %1").arg(fileCandidate));

    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        // Without a private folder there is no safe place for the socket: run alone.
        LOG_ERROR("Protocol", QStringLiteral("No private folder for the single-instance socket; "
                                             "running without hand-over"));
        m_primary = true;
        return;
    }
    m_socketPath = folder + QLatin1Char('/') + m_serverName;

    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::ReadWrite);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        const QString message = urlCandidate.isEmpty() ? fileCandidate : urlCandidate;
        const QByteArray payload = message.toUtf8();
        QByteArray frame(4, '\0');
        qToBigEndian<quint32>(quint32(payload.size()), frame.data());
        frame += payload;
        socket.write(frame);
        socket.flush();
        bool delivered = true;
        while (delivered && socket.bytesToWrite() > 0)
            delivered = socket.waitForBytesWritten(kWriteTimeoutMs);
        if (delivered)
            delivered = socket.waitForReadyRead(kAcknowledgeTimeoutMs) && socket.read(1) == QByteArray(1, kAcknowledgement);
        m_primary = false;
        if (delivered) {
            LOG_INFO("Protocol", QStringLiteral("Forwarded to running instance and exiting"));
        } else {
            m_handOverFailed = true;
            LOG_ERROR("Protocol", QStringLiteral("Hand-over to the running instance failed (%1); \"%2\" was not opened")
                                      .arg(socket.errorString(), message));
        }
        socket.abort();
        return;
    }

    m_primary = true;
    listen();
    if (!urlCandidate.isEmpty()) {
        const ProtocolCommand command = parseUrl(urlCandidate);
        if (!command.action.isEmpty())
            m_pendingCommands.append(command);
    }
    if (!fileCandidate.isEmpty())
        m_pendingFiles.append(fileCandidate);
    LOG_INFO("Protocol", QStringLiteral("Primary instance started"));
}

SingleInstanceProtocolHandler::~SingleInstanceProtocolHandler()
{
    if (m_server)
        m_server->close();
}

QString SingleInstanceProtocolHandler::socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return ensurePrivateFolder(runtime + QStringLiteral("/quillora"));
    // Without a runtime folder the shared temporary folder comes first. Another local user can
    // create our name there before us; a folder that is not ours sends us to one under our own
    // cache folder, which nobody else can take.
    const QString shared = ensurePrivateFolder(QDir::tempPath() + QStringLiteral("/quillora-%1").arg(getuid()));
    if (!shared.isEmpty())
        return shared;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    const QString fallback = ensurePrivateFolder(cache + QStringLiteral("/quillora-socket"));
    if (!fallback.isEmpty())
        LOG_WARN("Protocol", QStringLiteral("%1/quillora-%2 is not ours; the single-instance socket lives in %3")
                                 .arg(QDir::tempPath()).arg(getuid()).arg(fallback));
    return fallback;
}

void SingleInstanceProtocolHandler::listen()
{
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        LOG_WARN("Protocol", QStringLiteral("Server listen failed (%1), retrying after force remove")
                                 .arg(m_server->errorString()));
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath))
            LOG_ERROR("Protocol", QStringLiteral("Server listen failed on retry: %1").arg(m_server->errorString()));
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceProtocolHandler::handleIncomingConnection);
}

void SingleInstanceProtocolHandler::handleIncomingConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection())
        acceptConnection(socket);
}

void SingleInstanceProtocolHandler::acceptConnection(QLocalSocket* socket)
{
    const qint64 uid = peerUid(socket);
    if (uid != qint64(getuid())) {
        LOG_WARN("Protocol", QStringLiteral("Refused a connection from another user (uid %1)").arg(uid));
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (m_unfinishedPeers >= kMaxUnfinishedPeers) {
        LOG_WARN("Protocol", QStringLiteral("Refused a connection: %1 hand-overs are still unfinished").arg(m_unfinishedPeers));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A peer counts against the limit until its hand-over is finished, whichever way it ends.
    ++m_unfinishedPeers;
    auto message = std::make_shared<IncomingMessage>();
    const auto finish = [this, message] {
        if (message->handled)
            return false;
        message->handled = true;
        --m_unfinishedPeers;
        return true;
    };
    connect(socket, &QObject::destroyed, this, [finish] { finish(); });

    const auto readMore = [this, socket, message, finish] {
        if (message->handled) {
            socket->readAll();
            return;
        }
        message->bytes += socket->readAll();
        if (message->bytes.size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(message->bytes.constData());
        if (length > quint32(kMaxMessageBytes)) {
            finish();
            LOG_WARN("Protocol", QStringLiteral("Refused a hand-over of %1 bytes (at most %2)")
                                     .arg(length).arg(kMaxMessageBytes));
            socket->abort();
            return;
        }
        if (quint64(message->bytes.size()) < 4 + quint64(length))
            return;
        finish();
        const QString text = QString::fromUtf8(message->bytes.mid(4, qsizetype(length))).trimmed();
        // Answered and let go: a peer that stays connected holds nothing of ours.
        // Sent before the message is handled, which may make a window and take a while.
        socket->write(QByteArray(1, kAcknowledgement));
        socket->flush();
        socket->disconnectFromServer();
        handleMessage(text);
    };
    connect(socket, &QLocalSocket::readyRead, this, readMore);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, message, finish] {
        if (finish()) {
            if (message->bytes.isEmpty()) {
                LOG_INFO("Protocol", QStringLiteral("Second instance connected with no command, raising"));
                emit raiseRequested();
            } else {
                LOG_WARN("Protocol", QStringLiteral("Second instance left after %1 bytes of an unfinished hand-over; ignored")
                                         .arg(message->bytes.size()));
            }
        }
        socket->deleteLater();
    });
    QTimer::singleShot(kSilentPeerTimeoutMs, socket, [socket, finish] {
        if (!finish())
            return;
        LOG_WARN("Protocol", QStringLiteral("Dropped a connection that sent no complete hand-over within %1 ms")
                                 .arg(kSilentPeerTimeoutMs));
        socket->abort();
        socket->deleteLater();
    });
    // A later launch writes its whole message at once: what is there already is read now, so
    // that a burst of launches is not taken for unfinished peers.
    if (!socket->waitForReadyRead(0) && socket->bytesAvailable() > 0)
        readMore();
}

void SingleInstanceProtocolHandler::handleMessage(const QString& text)
{
    if (text.isEmpty()) {
        LOG_INFO("Protocol", QStringLiteral("Second instance connected with no command, raising"));
        emit raiseRequested();
        return;
    }
    if (isFilePath(text)) {
        const QFileInfo info(text);
        if (!info.isAbsolute() || !isRegularFile(text)) {
            LOG_WARN("Protocol", QStringLiteral("Second instance sent a path that is no existing file: %1; raising").arg(text));
            emit raiseRequested();
            return;
        }
        LOG_INFO("Protocol", QStringLiteral("Received file path via IPC: %1").arg(text));
        emit fileOpenRequested(text);
        return;
    }
    const ProtocolCommand command = parseUrl(text);
    if (command.action.isEmpty()) {
        LOG_INFO("Protocol", QStringLiteral("Second instance sent an unrecognized payload, raising"));
        emit raiseRequested();
        return;
    }
    LOG_INFO("Protocol", QStringLiteral("Received URL via IPC: %1").arg(command.action));
    if (m_ready)
        emit commandReceived(command);
    else
        m_pendingCommands.append(command);
}

bool SingleInstanceProtocolHandler::isFilePath(const QString& text) const
{
    return isDocumentFile(text) || isSupportedImageFile(text);
}

ProtocolCommand SingleInstanceProtocolHandler::parseUrl(const QString& text) const
{
    ProtocolCommand command;
    command.raw = text;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != m_scheme)
        return command;
    command.action = url.host(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto& item : query.queryItems(QUrl::PrettyDecoded))
        command.params.insert(item.first, item.second);
    return command;
}

bool SingleInstanceProtocolHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FileOpen)
        return QObject::eventFilter(watched, event);
    auto* openEvent = static_cast<QFileOpenEvent*>(event);
    const QUrl url = openEvent->url();
    if (!url.isEmpty() && url.scheme() == m_scheme) {
        const ProtocolCommand command = parseUrl(url.toString());
        if (!command.action.isEmpty()) {
            LOG_INFO("Protocol", QStringLiteral("Received URL via file open event: %1").arg(command.action));
            if (m_ready)
                emit commandReceived(command);
            else
                m_pendingCommands.append(command);
            return true;
        }
    }
    const QString file = openEvent->file();
    if (!file.isEmpty() && isFilePath(file)) {
        LOG_INFO("Protocol", QStringLiteral("Received file open event: %1").arg(file));
        if (m_ready)
            emit fileOpenRequested(file);
        else
            m_pendingFiles.append(file);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SingleInstanceProtocolHandler::setReady()
{
    m_ready = true;
    const QList<ProtocolCommand> commands = std::exchange(m_pendingCommands, {});
    for (const ProtocolCommand& command : commands)
        emit commandReceived(command);
    const QStringList files = std::exchange(m_pendingFiles, {});
    for (const QString& file : files)
        emit fileOpenRequested(file);
}
