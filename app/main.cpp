#include "app/AfterCaptureFlow.h"
#include "app/Application.h"
#include "app/CrashHandlers.h"
#include "app/InterfaceFonts.h"
#include "app/QuitSignals.h"
#include "core/BuildInfo.h"
#include "core/FilePaths.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/format/DocumentSerializer.h"
#include "platform/CrossPlatformManager.h"
#include "platform/HotkeyConflict.h"
#include "platform/HotkeySequence.h"
#include "platform/linux/PermissionProbe.h"
#include "services/AnalyticsService.h"
#include "services/CertificateAuthorities.h"
#include "services/MachineFingerprint.h"
#include "services/SingleInstanceProtocolHandler.h"
#include "windows/WindowGeometry.h"

#include <QApplication>
#include <QDir>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QScopeGuard>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstring>

Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)
Q_IMPORT_QML_PLUGIN(Bramblecove_RivePlugin)

namespace {

// Qt Quick sizes each window's texture atlas to the window: one covering a 3840x2160 screen (the
// capture overlay) gets a 4096x4096 atlas, 64 MiB that a software renderer keeps resident, though
// an atlas only packs small images and larger ones get textures of their own either way. A value
// set in the environment is kept.
void boundTextureAtlases()
{
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "1024");
    }
}

// Qt Quick picks its render loop as the first window is made, and on X11 it first asks the GLX
// driver whether it renders from a thread: that loads the driver (the software renderer and its
// compiler, some 70 MiB resident) before any window shows, so the idle tray process would hold
// it. Without the question the loop is the threaded one, which is what the drivers here answer
// anyway; the driver then loads as the first window shows. A value set in the environment, and
// a render loop chosen there, are kept.
void deferGraphicsDriverLoad()
{
    if (!qEnvironmentVariableIsSet("QT_OPENGL_NO_SANITY_CHECK"))
        qputenv("QT_OPENGL_NO_SANITY_CHECK", "1");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kCheckPermissionFlag) == 0)
        return linuxCheckPermissionInThisProcess(argv[2]);

    boundTextureAtlases();
    deferGraphicsDriverLoad();
    SingleInstanceProtocolHandler::shieldFileArguments(argc, argv);
    QApplication app(argc, argv);
    installSuperKeyName();
    WindowGeometry::instance();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("quillora"));
    QApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QApplication::setApplicationVersion(BuildInfo::version());
    // The desktop entry that launches us (app/desktop), named to the desktop by every window.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.bramblecove.Quillora"));

    SingleInstanceProtocolHandler gate(QStringLiteral("com.bramblecove.quillora"), QStringLiteral("quillora"));
    if (!gate.isPrimary())
        return gate.handOverFailed() ? 1 : 0;
    app.installEventFilter(&gate);
    // From here a later launch is answered, so a signal to end is taken from here too: it quits
    // once the event loop runs (the application names what the quit saves as it starts).
    installQuitOnTerminationSignals({});

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);

    Logger::setLevelFromEnvironment();
    LOG_INFO("Main",
             QStringLiteral("Starting %1 v%2 (built on %3)")
                 .arg(QApplication::applicationName(), BuildInfo::version(), QStringLiteral(QUILLORA_BUILD_DATE)));
    loadInterfaceFonts();
    LOG_INFO("Main", QStringLiteral("Machine ID: %1").arg(MachineFingerprint::get()));

    AnnotationFactory::initialize();
    SettingsManager::instance()->pinUpdateChannelToBuild();
    // Saves killed before their rename left temporary archives in the save folder or in the
    // folders a refused capture falls back to: complete ones become documents again before the
    // history lists the folder, the rest go.
    for (const QString& folder : AfterCaptureFlow::saveFolderChain(*SettingsManager::instance()))
        DocumentSerializer::recoverInterruptedSaves(folder);
    // Captures that no folder took when the last process quit were kept in the temporary folder.
    DocumentSerializer::recoverKeptCaptures(SettingsManager::instance()->saveDirectory());
    // So were edits that no save took: they go where they belong now.
    const QList<DocumentSerializer::KeptEdit> keptEdits = DocumentSerializer::recoverKeptEdits();
    // Frames, menu icons and export files of processes that were killed.
    sweepTemporaryFoldersOfEndedProcesses();
    qRegisterMetaType<HotkeyConflict>("HotkeyConflict");

    // The extra authorities are trusted before the analytics service's first request goes out.
    CertificateAuthorities::trustCertificateFile();
    Application application(createAnalyticsService());
    // Before the splash takes its first events: a file handed over meanwhile finds its way.
    application.serveLaterLaunches(&gate);
    application.loadInterface();
    application.start();
    application.tellAboutKeptEdits(keptEdits);

    // Uninstalled before the application's analytics service goes.
    installCrashHandlers(application.analytics());
    const auto crashHandlers = qScopeGuard(uninstallCrashHandlers);

    QTimer::singleShot(0, &app, [] {
        LOG_INFO("Main", QStringLiteral("Event loop running"));
        noteEventLoopRunning();
    });
    // What this launch was given opens once the event loop runs: the tray, the windows and the
    // answer to the desktop come while it is read, and a signal to end is taken meanwhile.
    QTimer::singleShot(0, &gate, &SingleInstanceProtocolHandler::setReady);
    return QApplication::exec();
}
