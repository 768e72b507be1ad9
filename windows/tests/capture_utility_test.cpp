// The overlay's cursors on a real display: their drawn sizes and hot spots at several pixel
// ratios, one override cursor however often they switch, and the capture input session that
// follows them.
#include "platform/linux/CaptureSession.h"
#include "windows/CaptureUtility.h"
#include <QWindow> // before the session header, which needs the whole type

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTest>

class CaptureUtilityTest : public QObject
{
    Q_OBJECT

private slots:
    void cursorsAreDrawnAtTheRatio_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<int>("crosshairSide");
        QTest::addColumn<int>("cameraSide");
        QTest::addColumn<int>("cameraHotSpot");
        QTest::newRow("1") << 1.0 << 20 << 24 << 12;
        QTest::newRow("1.1") << 1.1 << 22 << 26 << 12;
        QTest::newRow("1.25") << 1.25 << 25 << 30 << 12;
        QTest::newRow("2") << 2.0 << 40 << 48 << 12;
    }

    void cursorsAreDrawnAtTheRatio()
    {
        QFETCH(double, dpr);
        QFETCH(int, crosshairSide);
        QFETCH(int, cameraSide);
        QFETCH(int, cameraHotSpot);
        CaptureUtility* utility = CaptureUtility::instance();
        const QPixmap crosshair = utility->generateCrosshairCursor(dpr);
        QCOMPARE(crosshair.size(), QSize(crosshairSide, crosshairSide));
        QCOMPARE(crosshair.devicePixelRatio(), dpr);
        const QPixmap camera = utility->generateCameraCursor(dpr);
        QCOMPARE(camera.size(), QSize(cameraSide, cameraSide));
        utility->setCameraCursor(dpr);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(cameraHotSpot, cameraHotSpot));
        utility->restoreDefaultCursor();
        QVERIFY(!QGuiApplication::overrideCursor());

        // The crosshair's arms are drawn (above the centre), its corners stay clear.
        const QImage image = crosshair.toImage();
        int arm = 0;
        for (int y = int(2 * dpr); y <= int(4 * dpr); ++y)
            for (int x = int(9 * dpr); x <= int(11 * dpr); ++x)
                arm = std::max(arm, qAlpha(image.pixel(x, y)));
        QVERIFY2(arm > 200, qPrintable(QString::number(arm)));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(camera.toImage().pixelColor(0, 0).alpha(), 0);
    }

    // Crosshair, camera, restore: one push, one replacement, one pop; the session runs exactly
    // while a selection cursor is shown. Restoring twice, or before any cursor, does nothing.
    void oneOverrideCursorAndTheInputSession()
    {
        CaptureUtility* utility = CaptureUtility::instance();
        utility->restoreDefaultCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        QRasterWindow overlay;
        overlay.setFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
        overlay.setGeometry(0, 0, 400, 300);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 10000));

        utility->setCrosshairCursor(1.0, &overlay);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(10, 10));
        QVERIFY(CaptureSession::current());
        utility->setCameraCursor(1.0, &overlay);
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(12, 12));
        utility->restoreDefaultCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        QTRY_VERIFY(!CaptureSession::current());
        utility->restoreDefaultCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!utility->restoreKeyboardFocus(nullptr));
    }
};

QTEST_MAIN(CaptureUtilityTest)
#include "capture_utility_test.moc"
