#include "services/SingleInstanceProtocolHandler.h"

#include "core/FilePaths.h"
#include "core/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
// The running instance answers from a thread that does nothing else; it may still be finishing
// its start-up.
constexpr int kAcknowledgeTimeoutMs = 5000;

} // namespace

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& scheme,
                                                             QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_scheme(scheme)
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
            delivered = socket.waitForReadyRead(kAcknowledgeTimeoutMs)
                        && socket.read(1) == QByteArray(1, SingleInstanceListener::kAcknowledgement);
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
    if (m_listenerThread) {
        m_listenerThread->quit();
        m_listenerThread->wait();
    }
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
                                 .arg(QDir::tempPath())
                                 .arg(getuid())
                                 .arg(fallback));
    return fallback;
}

void SingleInstanceProtocolHandler::listen()
{
    m_listenerThread = new QThread(this);
    m_listenerThread->setObjectName(QStringLiteral("Single instance"));
    auto* listener = new SingleInstanceListener(m_socketPath);
    listener->moveToThread(m_listenerThread);
    connect(m_listenerThread, &QThread::finished, listener, &QObject::deleteLater);
    connect(listener, &SingleInstanceListener::messageReceived, this, &SingleInstanceProtocolHandler::handleMessage);
    m_listenerThread->start();
    // Listening before the constructor returns: a launch right after this one finds us.
    QMetaObject::invokeMethod(listener, &SingleInstanceListener::listen, Qt::BlockingQueuedConnection);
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
            LOG_WARN("Protocol",
                     QStringLiteral("Second instance sent a path that is no existing file: %1; raising").arg(text));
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
