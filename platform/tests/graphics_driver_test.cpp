// Loading the graphics driver ahead of the first window: nothing is loaded before it is asked
// for, the driver is in the process once the pool thread is done, and a window drawn with the
// graphics stack afterwards draws.
#include "platform/sys/GraphicsDriver.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

// Whether a GLX vendor library (the driver the dispatcher loads for a display) is mapped.
bool driverMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libGLX_");
}

} // namespace

class GraphicsDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void theDriverLoadsWhenAskedAndWindowsDrawWithIt()
    {
        QVERIFY(!driverMapped());
        sys::startLoadingGraphicsDriver();
        sys::startLoadingGraphicsDriver();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QVERIFY(driverMapped());

        QQuickWindow window;
        window.setColor(Qt::darkCyan);
        window.resize(200, 120);
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(swapped.count() > 0, 30000);
        QCOMPARE(window.grabWindow().pixelColor(100, 60), QColor(Qt::darkCyan));
    }
};

QTEST_MAIN(GraphicsDriverTest)
#include "graphics_driver_test.moc"
