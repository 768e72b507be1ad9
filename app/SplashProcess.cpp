#include "app/SplashProcess.h"

#include "core/ChildProcess.h"
#include "core/Logger.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/CaptureExclusions.h"
#include "windows/DepthlessSurface.h"

#include <QCoreApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kSplashQml = QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Splash.qml");
// How long a splash process that was told to go may take to end before it is made to.
constexpr int kEndWaitMs = 2000;
// How much lower the splash process's scheduling priority is than the application's.
constexpr int kNiceness = 10;

} // namespace

SplashProcess::SplashProcess(QObject* parent)
    : QObject(parent)
{
}

SplashProcess::~SplashProcess()
{
    if (m_windowId != 0)
        sys::CaptureExclusions::setOwnWindowId(m_windowId, false);
    if (!m_process)
        return;
    // The splash ends with its input; one that is still fading out is left to finish on its own
    // and the process object goes once it has. The application's end waits for it: after the
    // event loop no deadline fires, and a process object destroyed with its process running
    // leaves that process behind.
    m_process->disconnect(this);
    m_process->closeWriteChannel();
    if (m_process->state() != QProcess::NotRunning && QThread::currentThread()->loopLevel() == 0)
        endChildProcess(m_process, kEndWaitMs);
    if (m_process->state() == QProcess::NotRunning) {
        delete m_process;
        return;
    }
    QProcess* process = m_process;
    process->setParent(QCoreApplication::instance());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
            [process] { endChildProcess(process, kEndWaitMs); });
    QTimer* deadline = new QTimer(process);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, process, &QProcess::kill);
    deadline->start(kEndWaitMs);
}

void SplashProcess::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    if (ready)
        send("ready\n");
}

void SplashProcess::showCentered()
{
    if (m_process || m_finished)
        return;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SplashProcess::readReplies);
    connect(m_process, &QProcess::finished, this, [this] {
        readReplies();
        if (!m_finished)
            LOG_WARN("Main", QStringLiteral("The splash ended before it was dismissed"));
        finish();
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        LOG_WARN("Main", QStringLiteral("The splash could not be started: %1").arg(m_process->errorString()));
        finish();
    });
    // It starts as the tray's icon is drawn: at a lower priority, so that on a busy machine the
    // tray host and the display get their turn before the splash's renderer.
    m_process->setChildProcessModifier([] {
        if (::nice(kNiceness) == -1) {
            // The splash runs at the same priority then.
        }
    });
    m_process->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSplashFlag)});
    if (m_ready)
        send("ready\n");
}

void SplashProcess::dismiss()
{
    send("dismiss\n");
}

void SplashProcess::send(const QByteArray& line)
{
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->write(line);
}

void SplashProcess::readReplies()
{
    if (!m_process)
        return;
    m_replies += m_process->readAllStandardOutput();
    qsizetype end = -1;
    while ((end = m_replies.indexOf('\n')) >= 0) {
        const QByteArray line = m_replies.left(end).trimmed();
        m_replies.remove(0, end + 1);
        if (line.startsWith("window ")) {
            bool ok = false;
            const quint64 id = line.mid(7).toULongLong(&ok);
            if (ok && id != 0 && m_windowId == 0) {
                m_windowId = id;
                sys::CaptureExclusions::setOwnWindowId(id, true);
            }
        } else if (line == "dismissed") {
            finish();
        }
    }
}

void SplashProcess::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_windowId != 0) {
        sys::CaptureExclusions::setOwnWindowId(m_windowId, false);
        m_windowId = 0;
    }
    emit dismissed();
}

// --- the splash process ----------------------------------------------------------------------

namespace {

void reply(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int runSplashProcess()
{
    // A reply after the application has gone ends nothing but the write.
    std::signal(SIGPIPE, SIG_IGN);
    QQmlApplicationEngine engine;
    engine.load(QUrl(kSplashQml));
    QObject* root = engine.rootObjects().value(0);
    auto* window = qobject_cast<QWindow*>(root);
    if (!window)
        return 1;
    QObject::connect(root, SIGNAL(dismissed()), QCoreApplication::instance(), SLOT(quit()));
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { reply("dismissed\n"); });

    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, root, [&input, &commands, root] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // The application is gone or has no more use for the splash.
            commands.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        input.append(buffer, got);
        qsizetype end = -1;
        while ((end = input.indexOf('\n')) >= 0) {
            const QByteArray line = input.left(end).trimmed();
            input.remove(0, end + 1);
            if (line == "ready")
                root->setProperty("ready", true);
            else if (line == "dismiss")
                QMetaObject::invokeMethod(root, "dismiss");
        }
    });

    // Made as the capture overlay's window is (with an alpha channel, without depth or stencil),
    // so that the overlay's panel the splash draws beneath its card, from its second frame on, is
    // drawn as the overlay draws it: the shader caches then hold the programs the overlay's first
    // frames use.
    if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
        drawWithoutDepthOrStencil(quick);
        QObject::connect(quick, &QQuickWindow::frameSwapped, root, [root] {
            root->setProperty("drawsOverlayPanel", true);
        }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    QMetaObject::invokeMethod(root, "showCentered");
    // Above the other windows, as the application's overlays are, and left out of its captures
    // by the application once it knows the window.
    linuxExcludeWindowFromCapture(window, false);
    reply("window " + QByteArray::number(quint64(window->winId())) + '\n');
    return QCoreApplication::exec();
}
