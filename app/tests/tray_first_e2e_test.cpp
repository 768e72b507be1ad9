// The real executable's start on a display with a tray host: the splash shows first, the tray
// icon is drawn before the other windows load, a capture asked for at once (before they have
// loaded) still opens and saves, and the idle process holds the graphics renderer only as files
// (its code goes back once the process rests, after the splash has drawn); the splash leaves
// programs of the capture overlay's first frame in the shader cache, which the first capture's
// overlay reads, and nothing of the overlay is mapped before it.
#include "app/tests/RunningQuillora.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The tray host's one slot, where the icon is drawn.
const QRect kTraySlot(0, 0, 24, 24);

QImage traySlot()
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, kTraySlot.x(), kTraySlot.y(), kTraySlot.width(), kTraySlot.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The middle of the screen, where the splash stands.
QImage screenMiddle()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect middle(screen.center() - QPoint(20, 20), QSize(40, 40));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, middle.x(), middle.y(), middle.width(), middle.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The software renderer's libraries among a process's mappings.
QStringList rendererMappings(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if ((line.contains("libgallium") || line.contains("libLLVM") || line.contains("_dri.so"))
            && !found.contains(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1))))
            found << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    }
    return found;
}

// The resident kibibytes of the code (the executable mappings) of the files whose path holds one
// of `names` in the process, and how much of it is mapped.
std::pair<qint64, qint64> codeKiB(qint64 pid, const QList<QByteArray>& names)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return {-1, -1};
    qint64 resident = 0, mapped = 0;
    bool code = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(0).contains('-')) {
            code = fields.at(1) == "r-xp" && std::any_of(names.cbegin(), names.cend(), [&](const QByteArray& name) {
                return fields.at(5).contains(name);
            });
        } else if (code && fields.size() >= 2 && fields.at(0) == "Size:") {
            mapped += fields.at(1).toLongLong();
        } else if (code && fields.size() >= 2 && fields.at(0) == "Rss:") {
            resident += fields.at(1).toLongLong();
        }
    }
    return {resident, mapped};
}

// Waits until the start has rested and verifies that the renderer, loaded for the capture
// overlay, holds its code only as files: at most a tenth of it resident.
void verifyTheRestingRendererHoldsItsCodeAsFiles(RunningQuillora& app)
{
    QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Graphics driver code released")),
                              qPrintable(app.log.right(3000)), RunningQuillora::kStartTimeoutMs);
    QVERIFY(!rendererMappings(app.process.processId()).isEmpty());
    const auto [resident, mapped] = codeKiB(app.process.processId(), {"libgallium", "libLLVM"});
    QVERIFY2(mapped > 0 && resident * 10 <= mapped,
             qPrintable(QStringLiteral("%1 KiB of the renderer's %2 KiB of code resident").arg(resident).arg(mapped)));
}

QStringList programCacheFiles()
{
    QStringList files;
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    for (const QString& folder : cache.entryList({QStringLiteral("qtshadercache-*")}, QDir::Dirs))
        files << QDir(cache.filePath(folder)).entryList(QDir::Files);
    return files;
}

} // namespace

class TrayFirstEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void trayIsDrawnAfterTheRootWindowsLoad();
    void captureAtOnceAfterLaunch();
    void idleHoldsTheRendererOnlyAsFiles();
    void splashLeavesTheOverlaysProgramsCached();

private:
    QTemporaryDir m_root;
    QString m_saves;
};

void TrayFirstEndToEndTest::init()
{
    m_saves = m_root.filePath(QStringLiteral("captures-%1").arg(QTest::currentTestFunction()));
    writeFreshSettings({
        {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit")},
        {QStringLiteral("capture/saveDirectory"), m_saves},
    });
}

void TrayFirstEndToEndTest::trayIsDrawnAfterTheRootWindowsLoad()
{
    const QImage emptySlot = traySlot();
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Tray icon drawn")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(traySlot() != emptySlot, 10000);
    // Docked with its picture, not empty and then drawn again.
    QVERIFY2(!app.logged(QStringLiteral("No Icon set")), qPrintable(app.log));
    // The root windows are all loaded right after the splash, before the event loop draws the
    // icon.
    QVERIFY2(app.logged(QStringLiteral("Root windows loaded")), qPrintable(app.log));
    QVERIFY2(app.log.indexOf(QStringLiteral("Root windows loaded"))
                 < app.log.indexOf(QStringLiteral("Tray icon drawn")),
             qPrintable(app.log));
    // The splash, there from the start, goes once the windows are there.
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    QVERIFY(!app.logged(QStringLiteral("was not drawn in time")));
}

void TrayFirstEndToEndTest::captureAtOnceAfterLaunch()
{
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")});
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully to: ")), 60000);
    QVERIFY(app.logged(QStringLiteral("Root windows loaded")));
    QCOMPARE(QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(), 1);
    QCOMPARE(app.process.state(), QProcess::Running);
}

void TrayFirstEndToEndTest::idleHoldsTheRendererOnlyAsFiles()
{
    const QImage emptyMiddle = screenMiddle();
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    // The splash is on the screen, and goes.
    QTRY_VERIFY_WITH_TIMEOUT(screenMiddle() != emptyMiddle, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(screenMiddle() == emptyMiddle, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Created PreviewFolder window instance")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Capture stream primed and released")), 30000);
    verifyTheRestingRendererHoldsItsCodeAsFiles(app);
    if (QTest::currentTestFailed())
        return;
    // With nothing on the screen, the code that loading the interface ran through is held only
    // as files too: the executable's own and the interface toolkit's.
    QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Code and read-only data released")),
                              qPrintable(app.log.right(3000)), RunningQuillora::kStartTimeoutMs);
    const auto [resident, mapped] =
        codeKiB(app.process.processId(), {QFile::encodeName(RunningQuillora::binary()), "libQt6Quick.so"});
    QVERIFY2(mapped > 0 && resident * 10 <= mapped,
             qPrintable(QStringLiteral("%1 KiB of the interface's %2 KiB of code resident").arg(resident).arg(mapped)));

    // The first capture after that idle still opens and saves.
    XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")});
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully to: ")), 60000);
    QCOMPARE(QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(), 1);
    QCOMPARE(app.process.state(), QProcess::Running);
}

void TrayFirstEndToEndTest::splashLeavesTheOverlaysProgramsCached()
{
    // A new user's caches: the earlier starts filled them.
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    const QStringList caches{QStringLiteral("qtshadercache-*"), QStringLiteral("mesa_shader_cache*")};
    for (const QString& folder : cache.entryList(caches, QDir::Dirs))
        QVERIFY(QDir(cache.filePath(folder)).removeRecursively());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program cache says which programs it saves and which it reads back.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.opengl.diskcache.debug=true"));
    // The capture session says when it holds the keyboard, which Escape needs.
    environment.insert(QStringLiteral("QUILLORA_CAPTURE_CURSOR_TRACE"), QStringLiteral("1"));
    RunningQuillora app({}, QStringLiteral("DEBUG"), environment);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    QVERIFY2(!programCacheFiles().isEmpty(), qPrintable(app.log));
    // The splash drew them; the process, which loads the renderer for the overlay once it rests,
    // holds the renderer's code only as files.
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Capture stream primed and released")), 30000);
    verifyTheRestingRendererHoldsItsCodeAsFiles(app);
    if (QTest::currentTestFailed())
        return;

    // Nothing of the overlay is mapped before the first capture.
    QVERIFY2(XDesktop::visibleWindows(QStringLiteral("__quillora_capture__")).isEmpty(),
             qPrintable(app.log.right(3000)));

    // The overlay draws with programs the splash left in the cache.
    const qsizetype shown = app.log.size();
    XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")});
    // The window manager has no part in showing it: it draws as soon as the server maps it.
    const QString overlay = XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_capture__"), 60000);
    QVERIFY2(!overlay.isEmpty(), qPrintable(app.log));
    QVERIFY(XDesktop::isOverrideRedirect(overlay));
    QTRY_VERIFY2_WITH_TIMEOUT(app.logged({})
                                  && app.log.indexOf(QStringLiteral("Program binary received from cache"), shown) >= 0,
                              qPrintable(app.log.mid(shown)), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(app.logged({})
                                  && app.log.indexOf(QStringLiteral("capture-session keyboard-held"), shown) >= 0,
                              qPrintable(app.log.mid(shown)), 30000);
    XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Window visibility changed: false")), 30000);
}

QTEST_MAIN(TrayFirstEndToEndTest)
#include "tray_first_e2e_test.moc"
