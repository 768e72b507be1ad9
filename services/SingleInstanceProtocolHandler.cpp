#include "services/SingleInstanceProtocolHandler.h"

#include "core/FilePaths.h"
#include "core/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
// The running instance answers from a thread that does nothing else; it may still be finishing
// its start-up.
constexpr int kAcknowledgeTimeoutMs = 5000;

} // namespace

// The files handed over that wait to be answered, counted where the listener's thread admits
// them and where the GUI thread answers them.
struct SingleInstanceProtocolHandler::FileSlots
{
    std::atomic<int> taken = 0;
    std::atomic<int> limit = std::numeric_limits<int>::max();

    bool take()
    {
        int now = taken.load();
        do {
            if (now >= limit.load())
                return false;
        } while (!taken.compare_exchange_weak(now, now + 1));
        return true;
    }
    void giveBack()
    {
        int now = taken.load();
        while (now > 0 && !taken.compare_exchange_weak(now, now - 1)) {}
    }
};

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& scheme,
                                                             QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_scheme(scheme)
    , m_fileSlots(std::make_shared<FileSlots>())
{
    qRegisterMetaType<ProtocolCommand>();

    QString urlCandidate;
    QStringList files;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        // The desktop entry takes URLs (%U): a launcher names a local file as a file: URL, and
        // a file: URL without a host names a file relative to the launch's folder.
        if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (url.isLocalFile())
                argument = url.toLocalFile();
        }
        if (isSchemeUrl(argument)) {
            if (parseUrl(argument).action.isEmpty())
                LOG_WARN("Protocol", QStringLiteral("Ignoring \"%1\": a link of %2 names its command after \"%2://\"")
                                         .arg(argument, m_scheme));
            else
                urlCandidate = argument;
        } else if (isFilePath(argument) && QFileInfo::exists(argument) && !isRegularFile(argument)) {
            // A FIFO or a device would block the reader for ever.
            LOG_WARN("Protocol", QStringLiteral("Ignoring %1: it is no regular file").arg(argument));
        } else if (isFilePath(argument)) {
            // The running instance has another working folder: hand over the absolute path.
            files.append(normalizeFilePath(argument));
        }
    }
    for (const QString& file : std::as_const(files))
        LOG_DEBUG("Protocol", QStringLiteral("File path from argv: %1").arg(file));

    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        // Without a private folder there is no safe place for the socket: run alone.
        LOG_ERROR("Protocol", QStringLiteral("No private folder for the single-instance socket; "
                                             "running without hand-over"));
        m_primary = true;
        return;
    }
    m_socketPath = folder + QLatin1Char('/') + m_serverName;

    // The messages of a later launch, in order: its link, or each of its files, or nothing (a
    // request to come forward).
    const QStringList messages = !urlCandidate.isEmpty() ? QStringList{urlCandidate}
                                 : !files.isEmpty()      ? files
                                                         : QStringList{QString()};
    const HandOver first = handOver(messages.first());
    if (first != HandOver::Unreachable) {
        // A link of the scheme is a later launch's one command: the files given with it are not
        // handed over, and each is said.
        if (!urlCandidate.isEmpty()) {
            for (const QString& file : std::as_const(files))
                LOG_WARN(
                    "Protocol",
                    QStringLiteral("Not handing over %1: the link given with it is handed over instead").arg(file));
        }
        bool allTaken = first == HandOver::Taken;
        for (qsizetype i = 1; i < messages.size(); ++i) {
            const HandOver next = handOver(messages.at(i));
            if (next == HandOver::Unreachable)
                LOG_ERROR("Protocol",
                          QStringLiteral("The running instance has gone; \"%1\" was not opened").arg(messages.at(i)));
            allTaken = next == HandOver::Taken && allTaken;
        }
        m_handOverFailed = !allTaken;
        if (allTaken)
            LOG_INFO("Protocol", QStringLiteral("Forwarded to running instance and exiting"));
        return;
    }

    m_primary = true;
    listen();
    if (!urlCandidate.isEmpty()) {
        const ProtocolCommand command = parseUrl(urlCandidate);
        if (!command.action.isEmpty())
            m_pendingCommands.append(command);
    }
    // A first launch may queue both its link and its files.
    m_pendingFiles = files;
    LOG_INFO("Protocol", QStringLiteral("Primary instance started"));
}

// One message to the running instance, on a connection of its own; Unreachable when no instance
// answers the connection (for the first message: this launch is then the primary one).
SingleInstanceProtocolHandler::HandOver SingleInstanceProtocolHandler::handOver(const QString& message)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        // The running instance went between two messages.
        LOG_DEBUG("Protocol", QStringLiteral("No running instance answers: %1").arg(socket.errorString()));
        return HandOver::Unreachable;
    }
    const QByteArray payload = message.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame += payload;
    socket.write(frame);
    socket.flush();
    bool delivered = true;
    while (delivered && socket.bytesToWrite() > 0)
        delivered = socket.waitForBytesWritten(kWriteTimeoutMs);
    const QByteArray answer =
        delivered && socket.waitForReadyRead(kAcknowledgeTimeoutMs) ? socket.read(1) : QByteArray();
    socket.abort();
    if (answer == QByteArray(1, SingleInstanceListener::kAcknowledgement))
        return HandOver::Taken;
    if (answer == QByteArray(1, SingleInstanceListener::kRefusal)) {
        LOG_ERROR("Protocol", QStringLiteral("The running instance did not open \"%1\": it is still opening the files "
                                             "it was given")
                                  .arg(message));
        return HandOver::Refused;
    }
    LOG_ERROR("Protocol", QStringLiteral("Hand-over to the running instance failed (%1); \"%2\" was not opened")
                              .arg(socket.errorString(), message));
    return HandOver::Failed;
}

SingleInstanceProtocolHandler::~SingleInstanceProtocolHandler()
{
    if (m_listenerThread) {
        m_listenerThread->quit();
        m_listenerThread->wait();
    }
}

void SingleInstanceProtocolHandler::shieldFileArguments(int argc, char** argv)
{
    // The application object keeps the argument vector for the whole run.
    static std::vector<std::string> shielded;
    shielded.reserve(size_t(argc));
    for (int i = 1; i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        if (!argument.startsWith(u'-') || !isFilePath(argument) || !isRegularFile(argument))
            continue;
        shielded.push_back("./" + std::string(argv[i]));
        argv[i] = shielded.back().data();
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
    // A file handed over takes its place as it is read, on the listener's thread: the later
    // launch hears at once whether it will be opened, however busy the GUI thread is.
    auto admission = [fileSlots = m_fileSlots](const QString& text) { return !isFilePath(text) || fileSlots->take(); };
    auto* listener = new SingleInstanceListener(m_socketPath, admission);
    listener->moveToThread(m_listenerThread);
    connect(m_listenerThread, &QThread::finished, listener, &QObject::deleteLater);
    connect(listener, &SingleInstanceListener::messageReceived, this, &SingleInstanceProtocolHandler::handleMessage);
    connect(listener, &SingleInstanceListener::messageRefused, this, &SingleInstanceProtocolHandler::refuseFile);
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
            m_fileSlots->giveBack();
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

bool SingleInstanceProtocolHandler::isFilePath(const QString& text)
{
    return isDocumentFile(text) || isSupportedImageFile(text);
}

// The scheme of a URL is case-insensitive: "QUILLORA://capture" is a link of ours too.
bool SingleInstanceProtocolHandler::isSchemeUrl(const QString& text) const
{
    const qsizetype colon = text.indexOf(u':');
    return colon == m_scheme.size() && text.left(colon).compare(m_scheme, Qt::CaseInsensitive) == 0;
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
            offerFile(file);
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
        offerFile(file);
}

void SingleInstanceProtocolHandler::offerFile(const QString& file)
{
    if (m_fileSlots->take())
        emit fileOpenRequested(file);
    else
        refuseFile(file);
}

void SingleInstanceProtocolHandler::refuseFile(const QString& file)
{
    LOG_WARN("Protocol", QStringLiteral("Not opening %1: %2 files handed over wait to be opened")
                             .arg(file)
                             .arg(m_fileSlots->taken.load()));
    emit fileRefused(file);
}

void SingleInstanceProtocolHandler::setFileLimit(int limit)
{
    m_fileSlots->limit = limit;
}

void SingleInstanceProtocolHandler::fileAnswered()
{
    m_fileSlots->giveBack();
}
