// The real executable's start on a display with a tray host: the tray icon is drawn before the
// splash and the other windows load, a capture asked for at once (before they have loaded)
// still opens and saves, and the idle process holds no graphics renderer (the splash is drawn
// by a process of its own, the windows made ahead get their graphics as they first show).
#include "app/tests/RunningQuillora.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TrayFirstEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void trayIsDrawnBeforeTheOtherWindows();
    void captureAtOnceAfterLaunch();
    void idleHoldsNoGraphicsRenderer();

private:
    QTemporaryDir m_root;
    QString m_saves;
};

void TrayFirstEndToEndTest::init()
{
    m_saves = m_root.filePath(QStringLiteral("captures-%1").arg(QTest::currentTestFunction()));
    QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
    settings.clear();
    settings.setValue(QStringLiteral("legal/accepted"), true);
    settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
    settings.setValue(QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit"));
    settings.setValue(QStringLiteral("capture/saveDirectory"), m_saves);
    settings.sync();
}

void TrayFirstEndToEndTest::trayIsDrawnBeforeTheOtherWindows()
{
    const QImage emptySlot = traySlot();
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Tray icon drawn")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(traySlot() != emptySlot, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Root windows loaded")), 30000);
    QVERIFY2(app.log.indexOf(QStringLiteral("Tray icon drawn")) < app.log.indexOf(QStringLiteral("Root windows loaded")),
             qPrintable(app.log));
    // The splash still comes, after the icon, and goes once the windows are there.
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), 30000);
    QVERIFY(!app.logged(QStringLiteral("was not drawn in time")));
}

void TrayFirstEndToEndTest::captureAtOnceAfterLaunch()
{
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), 30000);
    XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")});
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved:")), 60000);
    QVERIFY(app.logged(QStringLiteral("Root windows loaded")));
    QCOMPARE(QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(), 1);
    QCOMPARE(app.process.state(), QProcess::Running);
}

void TrayFirstEndToEndTest::idleHoldsNoGraphicsRenderer()
{
    const QImage emptyMiddle = screenMiddle();
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    // The splash is on the screen, drawn by its own process, and goes.
    QTRY_VERIFY_WITH_TIMEOUT(screenMiddle() != emptyMiddle, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(screenMiddle() == emptyMiddle, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Created PreviewFolder window instance")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Capture stream primed and released")), 30000);
    QCOMPARE(rendererMappings(app.process.processId()), QStringList());

    // The first capture after that idle still opens and saves.
    XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")});
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved:")), 60000);
    QCOMPARE(QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(), 1);
    QCOMPARE(app.process.state(), QProcess::Running);
}

QTEST_MAIN(TrayFirstEndToEndTest)
#include "tray_first_e2e_test.moc"
