// Loading the graphics driver ahead of the first window: nothing is loaded before it is asked
// for, the driver is in the process once the pool thread is done (and whoever waits for it hears
// so on the GUI thread), and a window drawn with the graphics stack afterwards draws. The
// driver's code and read-only data given back while the process rests leave the process resident
// with less, and windows draw with it again.
#include "platform/sys/GraphicsDriver.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

// Whether a GLX vendor library (the driver the dispatcher loads for a display) is mapped.
bool driverMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libGLX_");
}

// The resident kibibytes of the process's mappings of the software renderer's compiler and
// renderer with the permissions given ("r-xp": their code; "r--p": their read-only data), only
// those of which the process holds no copy of its own.
qint64 residentDriverKiB(const QByteArray& permissions)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    qint64 resident = 0;
    bool driver = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(0).contains('-'))
            driver = fields.at(1) == permissions
                     && (fields.at(5).contains("/libLLVM") || fields.at(5).contains("/libgallium"));
        else if (driver && fields.size() >= 2 && fields.at(0) == "Rss:")
            resident = fields.at(1).toLongLong();
        else if (driver && fields.size() >= 2 && fields.at(0) == "Anonymous:" && fields.at(1) == "0")
            total += resident;
    }
    return total;
}

// A window drawn with the graphics stack shows its colour.
void verifyAWindowDraws(const QColor& colour)
{
    QQuickWindow window;
    window.setColor(colour);
    window.resize(200, 120);
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    QTRY_VERIFY_WITH_TIMEOUT(swapped.count() > 0, 30000);
    QCOMPARE(window.grabWindow().pixelColor(100, 60), colour);
}

} // namespace

class GraphicsDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void theDriverLoadsWhenAskedAndWindowsDrawWithIt()
    {
        QVERIFY(!driverMapped());
        QCOMPARE(sys::returnGraphicsDriverCode(), 0);
        QObject context;
        int heard = 0;
        sys::startLoadingGraphicsDriver(&context, [&heard] {
            QVERIFY(QThread::isMainThread());
            ++heard;
        });
        sys::startLoadingGraphicsDriver();
        // One that is gone before the load is done is not called: the load reports back through
        // the event loop, which has not run yet.
        bool goneCalled = false;
        auto gone = std::make_unique<QObject>();
        sys::startLoadingGraphicsDriver(gone.get(), [&goneCalled] { goneCalled = true; });
        gone.reset();
        QTRY_COMPARE_WITH_TIMEOUT(heard, 1, 60000);
        QVERIFY(!goneCalled);
        QVERIFY(driverMapped());
        // Asked again once it is there: at once.
        sys::startLoadingGraphicsDriver(&context, [&heard] { ++heard; });
        QCOMPARE(heard, 2);

        verifyAWindowDraws(Qt::darkCyan);
        const qint64 codeBefore = residentDriverKiB("r-xp");
        const qint64 dataBefore = residentDriverKiB("r--p");
        QVERIFY2(codeBefore > 0, "the software renderer's code is not resident after a frame");
        QVERIFY2(dataBefore > 0, "the software renderer's read-only data is not resident after a frame");
        QVERIFY(sys::returnGraphicsDriverCode() > 0);
        const qint64 codeAfter = residentDriverKiB("r-xp");
        const qint64 dataAfter = residentDriverKiB("r--p");
        QVERIFY2(codeAfter < codeBefore / 2,
                 qPrintable(QStringLiteral("code: %1 KiB resident before, %2 after").arg(codeBefore).arg(codeAfter)));
        QVERIFY2(
            dataAfter < dataBefore / 2,
            qPrintable(
                QStringLiteral("read-only data: %1 KiB resident before, %2 after").arg(dataBefore).arg(dataAfter)));
        verifyAWindowDraws(Qt::darkMagenta);
    }
};

QTEST_MAIN(GraphicsDriverTest)
#include "graphics_driver_test.moc"
