// Writes the shaders Qt Quick 3D generates for the onboarding stage's materials, as the
// collection file its run-time shader cache reads:
//
//   quillora-stage-shaders OUTPUT.qsbc
//
// The onboarding window is loaded with the application's services (real and idle) and its staged
// start-up is run until the scene is ready, which builds every material's shaders for each pass
// and framing; the renderer then writes them to its cache file, which is copied to OUTPUT. It runs
// at build time, on the offscreen platform with the null graphics backend: the shaders are
// generated and baked for every shading language whatever the graphics stack, so the file serves
// any machine, and a first start loads them instead of generating them.

#include "qt/qml/com/bramblecove/components/tests/QmlTestSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.qsbc\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    // Home, settings and caches of its own: the builder's are left alone.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    for (const char* folder : {"home", "config", "data", "cache"})
        QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
    qputenv("HOME", QFile::encodeName(home.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "rhi");
    qputenv("QSG_RHI_BACKEND", "null");
    qputenv("QUILLORA_LOG_LEVEL", "ERROR");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QCoreApplication::setApplicationName(QStringLiteral("quillora-stage-shaders"));
    prepareInterfaceModule();

    int status = 1;
    {
        TestQmlServices services;
        QQmlEngine engine;
        services.provideTo(engine);
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Onboarding.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) {
            std::fprintf(stderr, "the onboarding window did not load: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        window->show();
        QObject* startup = window->findChild<QObject*>(QStringLiteral("onboardingStartup"));
        if (!startup) {
            std::fprintf(stderr, "the onboarding window has no staged start-up\n");
            return 1;
        }
        if (!QTest::qWaitFor([startup] { return startup->property("ready").toBool(); }, 300000)) {
            std::fprintf(stderr, "the scene never became ready (phase %s)\n",
                         qPrintable(startup->property("phase").toString()));
            return 1;
        }
        status = 0;
        // The renderer writes its cache as the window's scene graph ends.
    }
    const QString written =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("q3dshadercache-%1/q3dshadercache.qsbc").arg(QSysInfo::buildAbi()));
    QFile::remove(output);
    if (status != 0 || !QFile::copy(written, output)) {
        std::fprintf(stderr, "no shader collection was written at %s\n", qPrintable(written));
        return 1;
    }
    return 0;
}
